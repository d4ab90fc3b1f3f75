// The camera pane: the scene in 3D through one of its cameras, from the
// pieces the server sends (each piece's look once, then only the poses that
// moved). The content has no art, so colliders are drawn as their shapes in
// their renderer's material colour, or in the map's legend colour (colourOf
// and tagColours of view.js) when they have none.
//
// The engine's frame is left-handed (+z forward); three.js's is right-handed.
// Mirroring z maps one onto the other: a point (x, y, z) becomes (x, y, -z), a
// rotation (x, y, z, w) becomes (-x, -y, z, w), and an engine camera looking
// along its +z is a three.js camera looking along its -z.
const token = document.body.dataset.token;
const pane = document.getElementById("camera-pane");
const holder = document.getElementById("camera-view");
const screenBox = document.getElementById("screen-box");
const chooser = document.getElementById("camera-choice");
const triggers = document.getElementById("camera-triggers");

let THREE = null;
try {
  THREE = await import(`./three.js?token=${encodeURIComponent(token)}`);
} catch {
  pane.classList.add("unavailable");
  document.getElementById("camera-note").textContent =
    "This build has no camera pane: the npm registry could not be reached when it was built.";
}

// Most lights of each kind lit at once, the nearest to the camera first: a
// fixed set keeps the shaders from being rebuilt as lights come and go.
const litAtOnce = { directional: 1, spot: 4, point: 4 };
// Light in the engine is a strength with a reach; three.js lights fall off
// with the square of the distance, so a light gives as much at a quarter of
// its range as the engine's does next to it.
const falloff = (range) => (range * range) / 16;
const sunStrength = 2.5;
const ambientShare = 0.35;
const ambientFloor = 0.02;
const surroundings = 0.55;
const sky = [0.45, 0.6, 0.8];
// The most points of a trail: a second's worth at the game's frame rate and more.
const trailPoints = 256;

const pieces = new Map();  // id -> { look, node, pose }
// "main", "free", or a camera's path; ?camera=PATH starts with that one.
let followed = new URLSearchParams(location.search).get("camera") || "main";
let free = null;           // the free camera: { position, yaw, pitch }

function applyPieces(message) {
  if (message.whole) for (const id of [...pieces.keys()]) remove(id);
  for (const [id, look] of message.looks) {
    const old = pieces.get(id);
    if (old) scene.remove(old.node);
    const piece = { look, node: make(look), pose: old ? old.pose : null, trail: [] };
    pieces.set(id, piece);
    scene.add(piece.node);
  }
  for (const [id, x, y, z, qx, qy, qz, qw] of message.poses) {
    const piece = pieces.get(id);
    if (!piece) continue;
    piece.pose = { position: new THREE.Vector3(x, y, -z), rotation: new THREE.Quaternion(-qx, -qy, qz, qw) };
    place(piece, message.time);
  }
  for (const id of message.gone) remove(id);
  chooseLights();
  listCameras();
}

function remove(id) {
  const piece = pieces.get(id);
  if (!piece) return;
  scene.remove(piece.node);
  piece.node.traverse((node) => { if (node.geometry) node.geometry.dispose(); if (node.material) node.material.dispose(); });
  pieces.delete(id);
}

function colour(look) {
  if (look.color) return new THREE.Color(...look.color);
  return new THREE.Color(colourOf({ tag: look.tag, layer: look.layer, path: look.path }));
}

function surface(look) {
  const material = new THREE.MeshLambertMaterial({ color: colour(look) });
  if (look.emission) material.emissive = new THREE.Color(...look.emission);
  if (look.trigger) Object.assign(material, { transparent: true, opacity: 0.12, depthWrite: false });
  if (look.kind === "mesh") material.side = THREE.DoubleSide;
  return material;
}

function geometry(look) {
  switch (look.kind) {
    case "box": return new THREE.BoxGeometry(...look.size);
    case "sphere": return new THREE.SphereGeometry(look.radius, 20, 14);
    case "capsule": {
      const made = new THREE.CapsuleGeometry(look.radius, Math.max(0, look.height - 2 * look.radius), 6, 16);
      if (look.axis === "x") made.rotateZ(Math.PI / 2);
      if (look.axis === "z") made.rotateX(Math.PI / 2);
      return made;
    }
    case "mesh": {
      const made = new THREE.BufferGeometry();
      const mirrored = look.vertices.map((value, i) => (i % 3 === 2 ? -value : value));
      made.setAttribute("position", new THREE.Float32BufferAttribute(mirrored, 3));
      made.setIndex(look.indices);
      made.computeVertexNormals();
      return made;
    }
    case "wheel": {
      const made = new THREE.CylinderGeometry(look.radius, look.radius, look.radius * 0.6, 18);
      made.rotateZ(Math.PI / 2);
      return made;
    }
    default: return null;
  }
}

function make(look) {
  if (look.kind === "light") {
    // The lamp itself, seen as a bright dot while it shines.
    const lamp = new THREE.Mesh(new THREE.SphereGeometry(0.12, 10, 8), new THREE.MeshBasicMaterial());
    lamp.userData.light = true;
    return lamp;
  }
  if (look.kind === "trail") {
    const points = new THREE.BufferGeometry();
    points.setAttribute("position", new THREE.BufferAttribute(new Float32Array(3 * trailPoints), 3));
    points.setDrawRange(0, 0);
    const line = new THREE.Line(points, new THREE.LineBasicMaterial({ color: 0xffffff }));
    line.frustumCulled = false;
    return line;
  }
  if (look.kind === "camera") return new THREE.Object3D();
  const made = new THREE.Mesh(geometry(look), look.kind === "wheel"
    ? new THREE.MeshLambertMaterial({ color: 0x202224 }) : surface(look));
  made.userData.trigger = Boolean(look.trigger);
  made.visible = !look.trigger || triggers.checked;
  return made;
}

function place(piece, time) {
  const { node, look, pose } = piece;
  if (look.kind === "trail") {
    // The points the object passed in the trail's time, oldest first.
    if (look.emitting) piece.trail.push({ time, at: pose.position.clone() });
    while (piece.trail.length && (piece.trail[0].time < time - look.time || piece.trail.length > trailPoints))
      piece.trail.shift();
    const positions = node.geometry.attributes.position;
    piece.trail.forEach((point, i) => positions.setXYZ(i, point.at.x, point.at.y, point.at.z));
    positions.needsUpdate = true;
    node.geometry.setDrawRange(0, piece.trail.length);
    const lamp = [...pieces.values()].find((other) => other.look.kind === "light" && other.look.path === look.path);
    if (lamp) node.material.color.setRGB(...lamp.look.light);
    return;
  }
  node.position.copy(pose.position);
  node.quaternion.copy(pose.rotation);
  if (look.kind === "light") {
    const strength = Math.min(1, look.intensity);
    node.material.color.setRGB(look.light[0] * strength, look.light[1] * strength, look.light[2] * strength);
    node.visible = look.intensity > 0 && look.type !== "directional";
  }
}

// --- lights --------------------------------------------------------------------

function forwardOf(pose) { return new THREE.Vector3(0, 0, -1).applyQuaternion(pose.rotation); }

function makeLights(scene) {
  const made = { ambient: new THREE.AmbientLight(0xffffff, 0), directional: [], spot: [], point: [] };
  scene.add(made.ambient);
  for (let i = 0; i < litAtOnce.directional; ++i) made.directional.push(new THREE.DirectionalLight(0xffffff, 0));
  for (let i = 0; i < litAtOnce.spot; ++i) made.spot.push(new THREE.SpotLight(0xffffff, 0));
  for (let i = 0; i < litAtOnce.point; ++i) made.point.push(new THREE.PointLight(0xffffff, 0));
  for (const light of [...made.directional, ...made.spot, ...made.point]) {
    scene.add(light);
    if (light.target) scene.add(light.target);
  }
  return made;
}

function chooseLights() {
  const eye = view.position;
  const shining = [...pieces.values()].filter((piece) => piece.look.kind === "light" && piece.pose &&
    piece.look.intensity > 0);
  const ambient = new THREE.Color(0, 0, 0);
  for (const kind of ["directional", "spot", "point"]) {
    const wanted = shining.filter((piece) => piece.look.type === kind)
      .sort((a, b) => a.pose.position.distanceTo(eye) - b.pose.position.distanceTo(eye));
    lights[kind].forEach((light, i) => {
      const piece = wanted[i];
      if (!piece) { light.intensity = 0; return; }
      const { look, pose } = piece;
      light.color.setRGB(...look.light);
      if (kind === "directional") {
        light.intensity = look.intensity * sunStrength;
        light.target.position.set(0, 0, 0);
        light.position.copy(forwardOf(pose).multiplyScalar(-100));
        ambient.add(new THREE.Color(...look.light).multiplyScalar(look.intensity * ambientShare));
      } else {
        light.intensity = look.intensity * falloff(look.range);
        light.distance = look.range * 2;
        light.decay = 2;
        light.position.copy(pose.position);
        if (kind === "spot") {
          light.angle = THREE.MathUtils.degToRad(look.angle) / 2;
          light.penumbra = 0.4;
          light.target.position.copy(pose.position).add(forwardOf(pose).multiplyScalar(10));
        }
      }
      light.target?.updateMatrixWorld();
    });
  }
  // A scene with no sun or moon of its own (an interior, a menu) is lit by
  // the engine's default surroundings, as its designer sees it.
  const outdoors = [...pieces.values()].some((piece) => piece.look.kind === "light" &&
    piece.look.type === "directional");
  const floor = outdoors ? ambientFloor : surroundings;
  lights.ambient.color.setRGB(ambient.r + floor, ambient.g + floor, ambient.b + floor);
  lights.ambient.intensity = 1;
  // The sky is as bright as the sun or moon that lights it, the night far darker.
  const daylight = outdoors ? Math.min(1, shining.filter((piece) => piece.look.type === "directional")
    .reduce((sum, piece) => sum + piece.look.intensity, 0)) : 0.5;
  scene.background.setRGB(...sky.map((part) => part * daylight * daylight));
}

// --- cameras -------------------------------------------------------------------

function cameras() {
  return [...pieces.values()].filter((piece) => piece.look.kind === "camera");
}

function listCameras() {
  const wanted = ["main", ...cameras().map((piece) => piece.look.path), "free"];
  const shown = [...chooser.options].map((option) => option.value);
  if (JSON.stringify(wanted) === JSON.stringify(shown)) return;
  chooser.replaceChildren(...wanted.map((value) => {
    const option = document.createElement("option");
    option.value = value;
    option.textContent = value === "main" ? "Main camera" : value === "free" ? "Free camera" : value;
    return option;
  }));
  if (!wanted.includes(followed)) followed = "main";
  chooser.value = followed;
}

function followedCamera() {
  const all = cameras();
  if (followed === "main") return all.find((piece) => piece.look.main) || all[0];
  return all.find((piece) => piece.look.path === followed);
}

function aim() {
  // The screen box has the shape of the run's --screen (screen.js keeps it).
  view.aspect = screenBox.clientWidth / Math.max(1, screenBox.clientHeight);
  if (followed === "free" && free) {
    view.position.copy(free.position);
    view.quaternion.setFromEuler(new THREE.Euler(free.pitch, free.yaw, 0, "YXZ"));
  } else {
    const camera = followedCamera();
    if (camera && camera.pose) {
      view.position.copy(camera.pose.position);
      view.quaternion.copy(camera.pose.rotation);
      view.fov = camera.look.fov;
      view.near = camera.look.near;
      view.far = camera.look.far;
    }
  }
  view.updateProjectionMatrix();
  pane.dataset.fov = String(view.fov);
}

chooser.addEventListener("change", () => {
  followed = chooser.value;
  if (followed === "free") {
    const euler = new THREE.Euler().setFromQuaternion(view.quaternion, "YXZ");
    free = { position: view.position.clone(), yaw: euler.y, pitch: euler.x };
  }
});

// The free camera: drag to look, wheel to fly along the view, shift-drag to slide.
let flying = null;
holder.addEventListener("mousedown", (event) => {
  if (followed === "free") flying = { x: event.clientX, y: event.clientY, slide: event.shiftKey };
});
window.addEventListener("mouseup", () => { flying = null; });
window.addEventListener("mousemove", (event) => {
  if (!flying || !free) return;
  const dx = event.clientX - flying.x;
  const dy = event.clientY - flying.y;
  flying.x = event.clientX;
  flying.y = event.clientY;
  if (flying.slide) {
    const right = new THREE.Vector3(1, 0, 0).applyQuaternion(view.quaternion);
    const up = new THREE.Vector3(0, 1, 0).applyQuaternion(view.quaternion);
    free.position.addScaledVector(right, -dx * 0.05).addScaledVector(up, dy * 0.05);
  } else {
    free.yaw -= dx * 0.005;
    free.pitch = Math.max(-1.5, Math.min(1.5, free.pitch - dy * 0.005));
  }
});
holder.addEventListener("wheel", (event) => {
  if (followed !== "free" || !free) return;
  event.preventDefault();
  free.position.addScaledVector(new THREE.Vector3(0, 0, -1).applyQuaternion(view.quaternion), -event.deltaY * 0.02);
}, { passive: false });

triggers.addEventListener("change", () => {
  for (const piece of pieces.values()) if (piece.node.userData.trigger) piece.node.visible = triggers.checked;
});

function showLegend() {
  const legend = document.getElementById("camera-legend");
  const entries = [...Object.entries(tagColours), ["coin", colourOf({ path: "coin" })],
    ["waypoint, spawn", colourOf({ path: "waypoint" })], ["other", colourOf({ path: "" })]];
  legend.replaceChildren(...entries.map(([name, value]) => {
    const entry = document.createElement("span");
    entry.className = "swatch";
    entry.style.setProperty("--swatch", value);
    entry.textContent = name;
    return entry;
  }));
}

// --- drawing -------------------------------------------------------------------

let renderer = null;
let scene = null;
let view = null;
let lights = null;

// The drawing fills the player's screen, which the page keeps at its shape.
function fit() {
  const width = screenBox.clientWidth;
  const height = screenBox.clientHeight;
  const canvas = renderer.domElement;
  if (width && height && (canvas.width !== width || canvas.height !== height)) renderer.setSize(width, height);
}

function frame() {
  fit();
  aim();
  renderer.render(scene, view);
  requestAnimationFrame(frame);
}

if (THREE) {
  renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  screenBox.prepend(renderer.domElement);
  renderer.domElement.id = "camera-canvas";
  scene = new THREE.Scene();
  scene.background = new THREE.Color(0x000000);
  view = new THREE.PerspectiveCamera(60, 16 / 9, 0.3, 1000);
  lights = makeLights(scene);
  showLegend();
  if (new URLSearchParams(location.search).get("pane")) {
    // A picture of one moment: the world as it is, at once.
    applyPieces(await (await fetch(`pieces?token=${encodeURIComponent(token)}`)).json());
  } else {
    const stream = new EventSource(`events?token=${encodeURIComponent(token)}`);
    stream.addEventListener("pieces", (message) => applyPieces(JSON.parse(message.data)));
  }
  requestAnimationFrame(frame);
}
