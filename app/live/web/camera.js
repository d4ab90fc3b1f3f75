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

// Most lights of each kind lit at once, the nearest to the camera first (see
// chooseLights): software rendering pays for every light on every pixel.
// Two spots are a car's head lights.
const litAtOnce = { directional: 1, spot: 2, point: 2 };
// Light in the engine is a strength with a reach; three.js lights fall off
// with the square of the distance, so a light gives as much at a quarter of
// its range as the engine's does next to it.
const falloff = (range) => (range * range) / 16;
// Nothing is lit beyond twice the range.
const lightReach = (range) => range * 2;
const sunStrength = 2.5;
const ambientShare = 0.35;
const ambientFloor = 0.02;
const surroundings = 0.55;
const sky = [0.45, 0.6, 0.8];
// The most points of a trail: a second's worth at the game's frame rate and more.
const trailPoints = 256;

const pieces = new Map();  // id -> { look, node, pose, trail }
const lamps = new Map();   // path -> the piece of that object's light
const cameraPieces = [];
// "main", "free", or a camera's path; ?camera=PATH starts with that one.
let followed = new URLSearchParams(location.search).get("camera") || "main";
let free = null;           // the free camera: { position, yaw, pitch }
// Set by whatever changes the picture; the next animation frame draws it.
let changed = true;

function applyPieces(message) {
  if (message.whole) {
    for (const id of [...pieces.keys()]) remove(id);
    forgetMaterials();
  }
  for (const [id, look] of message.looks) {
    const known = pieces.get(id);
    const piece = known || { look, node: null, pose: null, trail: [] };
    if (!known) pieces.set(id, piece);
    // A lamp or a camera is drawn the same whatever its look (a light that
    // flashes changes its look often): it keeps its node, and its place in
    // the lists (the camera menu keeps its order) while its path stays.
    const kept = piece.node && piece.look.kind === look.kind && (look.kind === "light" || look.kind === "camera");
    const relisted = !kept || piece.look.path !== look.path;
    if (known && relisted) unlist(piece);
    if (piece.node && !kept) discard(piece.node);
    piece.look = look;
    if (!kept) {
      piece.node = make(look);
      // Poses come only as they move: the matrix is made when one does.
      piece.node.matrixAutoUpdate = false;
      scene.add(piece.node);
    }
    if (relisted) list(piece);
    if (piece.pose) place(piece, message.time);
  }
  for (const [id, x, y, z, qx, qy, qz, qw] of message.poses) {
    const piece = pieces.get(id);
    if (!piece) continue;
    if (!piece.pose) piece.pose = { position: new THREE.Vector3(), rotation: new THREE.Quaternion() };
    piece.pose.position.set(x, y, -z);
    piece.pose.rotation.set(-qx, -qy, qz, qw);
    place(piece, message.time);
  }
  for (const id of message.gone) remove(id);
  if (message.looks.length || message.gone.length) listCameras();
  changed = true;
}

// The pieces each pass looks for, kept apart from the rest.
function list(piece) {
  if (piece.look.kind === "light") lamps.set(piece.look.path, piece);
  if (piece.look.kind === "camera") cameraPieces.push(piece);
}

function unlist(piece) {
  if (lamps.get(piece.look.path) === piece) lamps.delete(piece.look.path);
  const at = cameraPieces.indexOf(piece);
  if (at >= 0) cameraPieces.splice(at, 1);
}

function remove(id) {
  const piece = pieces.get(id);
  if (!piece) return;
  unlist(piece);
  discard(piece.node);
  pieces.delete(id);
}

// Materials are mostly shared (see surface); the shapes are the piece's own.
function discard(node) {
  scene.remove(node);
  if (node.geometry) node.geometry.dispose();
  if (node.userData.ownMaterial) node.material.dispose();
}

function colour(look) {
  if (look.color) return new THREE.Color(...look.color);
  return new THREE.Color(colourOf({ tag: look.tag, layer: look.layer, path: look.path }));
}

// One material for each look that draws alike: a scene has few colours, and
// a material shared is set up once per frame instead of once per piece.
const materials = new Map();

function shared(key, build) {
  let material = materials.get(key);
  if (!material) materials.set(key, material = build());
  return material;
}

function forgetMaterials() {
  for (const material of materials.values()) material.dispose();
  materials.clear();
}

function surface(look) {
  const tint = colour(look);
  const key = JSON.stringify([look.kind === "mesh", Boolean(look.trigger), tint.getHex(), look.emission]);
  return shared(key, () => {
    // Triggers are faint lines: seen through, never sorted or blended.
    if (look.trigger) return new THREE.MeshBasicMaterial({ color: tint.multiplyScalar(0.6), wireframe: true });
    const material = new THREE.MeshLambertMaterial({ color: tint });
    if (look.emission) material.emissive = new THREE.Color(...look.emission);
    if (look.kind === "mesh") material.side = THREE.DoubleSide;
    return material;
  });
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
    lamp.userData.ownMaterial = true;
    return lamp;
  }
  if (look.kind === "trail") {
    const points = new THREE.BufferGeometry();
    points.setAttribute("position", new THREE.BufferAttribute(new Float32Array(3 * trailPoints), 3));
    points.setDrawRange(0, 0);
    const line = new THREE.Line(points, new THREE.LineBasicMaterial({ color: 0xffffff }));
    line.userData.ownMaterial = true;
    line.frustumCulled = false;
    return line;
  }
  if (look.kind === "camera") return new THREE.Object3D();
  const made = new THREE.Mesh(geometry(look), look.kind === "wheel"
    ? shared("wheel", () => new THREE.MeshLambertMaterial({ color: 0x202224 })) : surface(look));
  made.userData.trigger = Boolean(look.trigger);
  made.visible = !look.trigger || triggers.checked;
  return made;
}

function place(piece, time) {
  const { node, look, pose } = piece;
  if (look.kind === "trail") {
    // The points the object passed in the trail's time, oldest first.
    if (look.emitting) piece.trail.push({ time, x: pose.position.x, y: pose.position.y, z: pose.position.z });
    let old = 0;
    while (old < piece.trail.length && (piece.trail[old].time < time - look.time ||
      piece.trail.length - old > trailPoints)) old += 1;
    if (old) piece.trail.splice(0, old);
    const positions = node.geometry.attributes.position;
    piece.trail.forEach((point, i) => positions.setXYZ(i, point.x, point.y, point.z));
    positions.needsUpdate = true;
    node.geometry.setDrawRange(0, piece.trail.length);
    const lamp = lamps.get(look.path);
    if (lamp) node.material.color.setRGB(...lamp.look.light);
    return;
  }
  node.position.copy(pose.position);
  node.quaternion.copy(pose.rotation);
  node.updateMatrix();
  if (look.kind === "light") {
    const strength = Math.min(1, look.intensity);
    node.material.color.setRGB(look.light[0] * strength, look.light[1] * strength, look.light[2] * strength);
    node.visible = look.intensity > 0 && look.type !== "directional";
  }
}

// --- lights --------------------------------------------------------------------

// What choosing the lights works in, made once (see the end).
let scratch = null;
const candidates = { directional: [], spot: [], point: [] };

function forwardOf(pose) { return scratch.forward.set(0, 0, -1).applyQuaternion(pose.rotation); }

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
  // What every lamp of a kind shares, set once: the sun shines at the
  // origin from its direction, lamps fade with the square of the distance
  // and spots have soft edges.
  for (const sun of made.directional) sun.target.updateMatrixWorld();
  for (const lamp of [...made.spot, ...made.point]) lamp.decay = 2;
  for (const spot of made.spot) spot.penumbra = 0.4;
  return made;
}

// Whether a lamp's light reaches anything the camera sees (the sun always does).
function reachesView(piece) {
  if (piece.look.type === "directional") return true;
  scratch.sphere.set(piece.pose.position, lightReach(piece.look.range));
  return scratch.frustum.intersectsSphere(scratch.sphere);
}

// Each light shining into the view takes a slot of its kind, the nearest to
// the camera first. A slot left empty is switched off altogether, so that
// the shaders light only what shines. three.js keeps each set of shaders it
// built, so a number of lights seen before costs nothing to go back to.
function chooseLights() {
  const eye = view.position;
  scratch.frustum.setFromProjectionMatrix(
    scratch.matrix.multiplyMatrices(view.projectionMatrix, view.matrixWorldInverse));
  for (const kind in candidates) candidates[kind].length = 0;
  let outdoors = false;
  let daylight = 0;
  for (const piece of lamps.values()) {
    const { look } = piece;
    if (look.type === "directional") outdoors = true;
    if (!piece.pose || look.intensity <= 0 || !reachesView(piece)) continue;
    candidates[look.type].push(piece);
    if (look.type === "directional") daylight += look.intensity;
  }
  const ambient = scratch.ambient.setRGB(0, 0, 0);
  const nearer = (a, b) => a.pose.position.distanceToSquared(eye) - b.pose.position.distanceToSquared(eye);
  for (const kind in candidates) {
    const wanted = candidates[kind].sort(nearer);
    lights[kind].forEach((light, i) => {
      const piece = wanted[i];
      light.visible = Boolean(piece);
      if (!piece) return;
      const { look, pose } = piece;
      light.color.setRGB(...look.light);
      if (kind === "directional") {
        light.intensity = look.intensity * sunStrength;
        light.position.copy(forwardOf(pose)).multiplyScalar(-100);
        ambient.r += look.light[0] * look.intensity * ambientShare;
        ambient.g += look.light[1] * look.intensity * ambientShare;
        ambient.b += look.light[2] * look.intensity * ambientShare;
      } else {
        light.intensity = look.intensity * falloff(look.range);
        light.distance = lightReach(look.range);
        light.position.copy(pose.position);
        if (kind === "spot") {
          light.angle = THREE.MathUtils.degToRad(look.angle) / 2;
          light.target.position.copy(forwardOf(pose)).multiplyScalar(10).add(pose.position);
          light.target.updateMatrixWorld();
        }
      }
    });
  }
  // A scene with no sun or moon of its own (an interior, a menu) is lit by
  // the engine's default surroundings, as its designer sees it.
  const floor = outdoors ? ambientFloor : surroundings;
  lights.ambient.color.setRGB(ambient.r + floor, ambient.g + floor, ambient.b + floor);
  lights.ambient.intensity = 1;
  // The sky is as bright as the sun or moon that lights it, the night far darker.
  const sunlit = outdoors ? Math.min(1, daylight) : 0.5;
  scene.background.setRGB(sky[0] * sunlit * sunlit, sky[1] * sunlit * sunlit, sky[2] * sunlit * sunlit);
}

// --- cameras -------------------------------------------------------------------

function listCameras() {
  const wanted = ["main", ...cameraPieces.map((piece) => piece.look.path), "free"];
  if (wanted.join("\n") === [...chooser.options].map((option) => option.value).join("\n")) return;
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
  if (followed === "main") return cameraPieces.find((piece) => piece.look.main) || cameraPieces[0];
  return cameraPieces.find((piece) => piece.look.path === followed);
}

function aim() {
  // The screen box has the shape of the run's --screen (screen.js keeps it).
  view.aspect = shape.width / Math.max(1, shape.height);
  if (followed === "free" && free) {
    view.position.copy(free.position);
    view.quaternion.setFromEuler(scratch.euler.set(free.pitch, free.yaw, 0, "YXZ"));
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
  view.updateMatrixWorld();
  const fov = String(view.fov);
  if (pane.dataset.fov !== fov) pane.dataset.fov = fov;
}

chooser.addEventListener("change", () => {
  followed = chooser.value;
  if (followed === "free") {
    const euler = new THREE.Euler().setFromQuaternion(view.quaternion, "YXZ");
    free = { position: view.position.clone(), yaw: euler.y, pitch: euler.x };
  }
  changed = true;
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
  changed = true;
});
holder.addEventListener("wheel", (event) => {
  if (followed !== "free" || !free) return;
  event.preventDefault();
  free.position.addScaledVector(new THREE.Vector3(0, 0, -1).applyQuaternion(view.quaternion), -event.deltaY * 0.02);
  changed = true;
}, { passive: false });

triggers.addEventListener("change", () => {
  for (const piece of pieces.values()) if (piece.node.userData.trigger) piece.node.visible = triggers.checked;
  changed = true;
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
// The player's screen as the page lays it out (see screen.css), in pixels.
const shape = { width: 0, height: 0 };

// An animation frame draws only when something changed since the last one
// (a pose, a look, the camera, the pane's size); a paused game or a still
// menu costs nothing. The frames drawn are counted on the canvas for the
// page's tests.
function frame() {
  if (changed && shape.width && shape.height) {
    changed = false;
    aim();
    chooseLights();
    renderer.render(scene, view);
    renderer.domElement.drawnFrames += 1;
  }
  requestAnimationFrame(frame);
}

if (THREE) {
  renderer = new THREE.WebGLRenderer({ antialias: false, preserveDrawingBuffer: true });
  renderer.setPixelRatio(1);
  screenBox.prepend(renderer.domElement);
  renderer.domElement.id = "camera-canvas";
  renderer.domElement.drawnFrames = 0;
  scene = new THREE.Scene();
  scene.background = new THREE.Color(0x000000);
  view = new THREE.PerspectiveCamera(60, 16 / 9, 0.3, 1000);
  scratch = { forward: new THREE.Vector3(), sphere: new THREE.Sphere(), frustum: new THREE.Frustum(),
    matrix: new THREE.Matrix4(), ambient: new THREE.Color(), euler: new THREE.Euler() };
  lights = makeLights(scene);
  showLegend();
  // The drawing fills the player's screen, which the page keeps at its shape.
  new ResizeObserver(() => {
    shape.width = screenBox.clientWidth;
    shape.height = screenBox.clientHeight;
    if (shape.width && shape.height) renderer.setSize(shape.width, shape.height);
    changed = true;
  }).observe(screenBox);
  if (new URLSearchParams(location.search).get("pane")) {
    // A picture of one moment: the world as it is, at once.
    applyPieces(await (await fetch(`pieces?token=${encodeURIComponent(token)}`)).json());
  } else {
    const stream = new EventSource(`events?token=${encodeURIComponent(token)}`);
    stream.addEventListener("pieces", (message) => applyPieces(JSON.parse(message.data)));
  }
  requestAnimationFrame(frame);
}
