// The live view: draws what the server streams and sends the page's commands.
// Every text from the game goes in as textContent, never as markup.
"use strict";

const token = document.body.dataset.token;
const canvas = document.getElementById("map");
const context = canvas.getContext("2d");
const hover = document.getElementById("hover");
const lines = document.getElementById("lines");
const filter = document.getElementById("filter");
const exclude = document.getElementById("exclude");
const keptLines = 3000;

let state = null;
let camera = { x: 0, z: 0, scale: 8 };  // world point at the centre, pixels per metre
let pointer = null;                       // canvas pixels, while over the map
let dragging = null;

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

async function send(command) {
  const response = await fetch("command", {
    method: "POST",
    headers: { "Content-Type": "application/json", "X-Outrider-Token": token },
    body: JSON.stringify(command),
  });
  if (!response.ok) {
    const answer = await response.json().catch(() => ({ error: response.statusText }));
    document.getElementById("status").textContent = answer.error;
  }
}

// --- the scene from above -------------------------------------------------

function toScreen(x, z) {
  return [canvas.width / 2 + (x - camera.x) * camera.scale, canvas.height / 2 - (z - camera.z) * camera.scale];
}

function toWorld(px, py) {
  return [camera.x + (px - canvas.width / 2) / camera.scale, camera.z - (py - canvas.height / 2) / camera.scale];
}

function player() {
  return state && state.objects.find((object) => object.tag === "Player");
}

const tagColours = {
  Player: "#5fe35f", Enemy: "#ff5a5a", Flesh: "#ff9a4a", MainCamera: "#f0e060", TrafficCar: "#5aa0ff",
};

function colourOf(object) {
  if (tagColours[object.tag]) return tagColours[object.tag];
  if (tagColours[object.layer]) return tagColours[object.layer];
  if (/coin|collect/i.test(object.path)) return "#ffd23c";
  if (/waypoint|spawn/i.test(object.path)) return "#c080ff";
  return "#9aa4ae";
}

function drawShape(shape, colour) {
  context.beginPath();
  if (shape.corners) {
    shape.corners.forEach(([x, z], i) => {
      const [px, py] = toScreen(x, z);
      if (i === 0) context.moveTo(px, py); else context.lineTo(px, py);
    });
    context.closePath();
  } else {
    const [px, py] = toScreen(shape.center[0], shape.center[2]);
    context.arc(px, py, Math.max(1, shape.radius * camera.scale), 0, 2 * Math.PI);
  }
  context.setLineDash(shape.trigger ? [4, 3] : []);
  if (shape.static && !shape.trigger) {
    context.fillStyle = "#2a3139";
    context.fill();
    context.strokeStyle = "#46505c";
  } else {
    context.strokeStyle = shape.trigger ? "#4fbf7f" : colour;
  }
  context.stroke();
  context.setLineDash([]);
}

function arrow(from, direction, length, colour) {
  const [px, py] = toScreen(from[0], from[2]);
  const [qx, qy] = toScreen(from[0] + direction[0] * length, from[2] + direction[2] * length);
  context.strokeStyle = colour;
  context.beginPath();
  context.moveTo(px, py);
  context.lineTo(qx, qy);
  context.stroke();
}

function hovered() {
  if (!state || !pointer) return null;
  let best = null;
  let bestDistance = 12;
  for (const object of state.objects) {
    const [px, py] = toScreen(object.position[0], object.position[2]);
    const distance = Math.hypot(px - pointer[0], py - pointer[1]);
    if (distance < bestDistance) { best = object; bestDistance = distance; }
  }
  return best;
}

function draw() {
  const width = canvas.clientWidth;
  const height = canvas.clientHeight;
  if (canvas.width !== width || canvas.height !== height) { canvas.width = width; canvas.height = height; }
  context.clearRect(0, 0, width, height);
  if (!state) return;
  const followed = player();
  if (document.getElementById("follow").checked && followed) {
    camera.x = followed.position[0];
    camera.z = followed.position[2];
  }
  grid();
  for (const object of state.objects) for (const shape of object.shapes) drawShape(shape, colourOf(object));
  // Over the ground it lies on.
  context.strokeStyle = "#3f7fbf";
  context.beginPath();
  for (const [x1, z1, x2, z2] of state.navigation) {
    const [px, py] = toScreen(x1, z1);
    const [qx, qy] = toScreen(x2, z2);
    context.moveTo(px, py);
    context.lineTo(qx, qy);
  }
  context.stroke();
  const target = hovered();
  const labels = [];
  for (const object of state.objects) {
    const colour = colourOf(object);
    const [px, py] = toScreen(object.position[0], object.position[2]);
    if (object.destination) {
      // The walk on the mesh when known, else straight to the destination.
      const corners = object.route || [object.destination];
      context.setLineDash([3, 3]);
      context.strokeStyle = object === target ? "#ffffff" : "#c080ff";
      context.beginPath();
      context.moveTo(px, py);
      for (const corner of corners) context.lineTo(...toScreen(corner[0], corner[2]));
      context.stroke();
      context.setLineDash([]);
    }
    context.fillStyle = colour;
    context.beginPath();
    context.arc(px, py, object.tag === "Untagged" ? 2.5 : 4.5, 0, 2 * Math.PI);
    context.fill();
    if (object.tag === "Player") arrow(object.position, object.forward, 3, colour);
    if (object.camera) arrow(object.position, object.forward, 6, tagColours.MainCamera);
    if (object.tag !== "Untagged" || object === target) labels.push({ object, px, py });
  }
  placeLabels(labels, target);
  showHover(target);
}

// Names on the map never overlap: each tries the corners around its dot,
// the hovered object and the player first, and one with no free corner is
// left out. The placed boxes are kept on the canvas for the page's tests.
function placeLabels(labels, target) {
  const rank = ({ object }) => (object === target ? 0 : object.tag === "Player" ? 1 : 2);
  labels.sort((a, b) => rank(a) - rank(b));
  const placed = [];
  const overlaps = (box) => placed.some((other) => box.left < other.right && other.left < box.right
    && box.top < other.bottom && other.top < box.bottom);
  context.fillStyle = "#c8d0d8";
  for (const { object, px, py } of labels) {
    const name = object.path.split("/").pop();
    const width = context.measureText(name).width;
    const height = 12;
    for (const [dx, dy] of [[6, -6], [6, height + 4], [-6 - width, -6], [-6 - width, height + 4]]) {
      const box = { left: px + dx, right: px + dx + width, top: py + dy - height + 2, bottom: py + dy + 2, name };
      if (overlaps(box)) continue;
      placed.push(box);
      context.fillText(name, px + dx, py + dy);
      break;
    }
  }
  canvas.dataset.labels = JSON.stringify(placed);
}

function grid() {
  const step = camera.scale > 4 ? 10 : 100;
  const [left, top] = toWorld(0, 0);
  const [right, bottom] = toWorld(canvas.width, canvas.height);
  context.strokeStyle = "#1b2026";
  context.beginPath();
  for (let x = Math.floor(left / step) * step; x <= right; x += step) {
    const [px] = toScreen(x, 0);
    context.moveTo(px, 0); context.lineTo(px, canvas.height);
  }
  for (let z = Math.floor(bottom / step) * step; z <= top; z += step) {
    const [, py] = toScreen(0, z);
    context.moveTo(0, py); context.lineTo(canvas.width, py);
  }
  context.stroke();
}

function showHover(object) {
  if (!object || dragging) { hover.hidden = true; return; }
  const p = object.position.map((v) => v.toFixed(2)).join(", ");
  let text = `${object.path}\ntag ${object.tag} · layer ${object.layer}\nat ${p}\n${object.components.join(", ")}`;
  if (object.destination) text += `\ngoing to ${object.destination.map((v) => v.toFixed(1)).join(", ")}`;
  hover.textContent = text;
  hover.style.left = `${pointer[0] + 14}px`;
  hover.style.top = `${pointer[1] + 40}px`;
  hover.hidden = false;
}

canvas.addEventListener("wheel", (event) => {
  event.preventDefault();
  camera.scale = Math.min(200, Math.max(0.2, camera.scale * (event.deltaY < 0 ? 1.2 : 1 / 1.2)));
  draw();
}, { passive: false });
canvas.addEventListener("mousedown", (event) => {
  dragging = { x: event.offsetX, y: event.offsetY };
  document.getElementById("follow").checked = false;
});
window.addEventListener("mouseup", () => { dragging = null; });
canvas.addEventListener("mousemove", (event) => {
  pointer = [event.offsetX, event.offsetY];
  if (dragging) {
    camera.x -= (event.offsetX - dragging.x) / camera.scale;
    camera.z += (event.offsetY - dragging.y) / camera.scale;
    dragging = { x: event.offsetX, y: event.offsetY };
  }
  draw();
});
canvas.addEventListener("mouseleave", () => { pointer = null; draw(); });

// --- the screen, the player, the preferences --------------------------------

// Panels are rebuilt only when what they hold changes, and their texts and
// buttons are updated in place otherwise: a button replaced under the
// pointer between press and release would swallow the click.
let shownPanels = new Map();  // path -> { shape, box }

function panelShape(panel) {
  return JSON.stringify([panel.texts.map((t) => t.path), panel.images, panel.gauges.map((g) => g.path),
    panel.buttons.map((b) => b.path)]);
}

function buildPanel(panel) {
  const box = element("div", "panel");
  box.append(element("div", "path", panel.path));
  for (const text of panel.texts) {
    const line = element("div", "text");
    line.title = text.path;
    box.append(line);
  }
  for (const image of panel.images) box.append(element("div", "image", `image ${image}`));
  for (const gauge of panel.gauges) {
    const line = element("div", "gauge");
    line.title = gauge.path;
    box.append(line);
  }
  for (const button of panel.buttons) {
    const press = element("button", "ui-button");
    press.type = "button";
    press.dataset.path = button.path;
    press.title = button.path;
    press.addEventListener("click", () => send({ do: "press", path: button.path }));
    box.append(press);
  }
  return box;
}

function fillPanel(box, panel) {
  box.querySelectorAll(".text").forEach((line, i) => {
    if (line.textContent !== panel.texts[i].label) line.textContent = panel.texts[i].label;
  });
  box.querySelectorAll(".gauge").forEach((line, i) => {
    if (line.textContent !== panel.gauges[i].label) line.textContent = panel.gauges[i].label;
  });
  box.querySelectorAll(".ui-button").forEach((press, i) => {
    if (press.textContent !== panel.buttons[i].label) press.textContent = panel.buttons[i].label;
    press.disabled = !panel.buttons[i].interactable;
  });
}

function showPanels() {
  const panels = document.getElementById("panels");
  const next = new Map();
  for (const panel of state.panels) {
    const shape = panelShape(panel);
    const old = shownPanels.get(panel.path);
    const box = old && old.shape === shape ? old.box : buildPanel(panel);
    fillPanel(box, panel);
    next.set(panel.path, { shape, box });
  }
  const boxes = [...next.values()].map((shown) => shown.box);
  if (boxes.length !== panels.childElementCount || boxes.some((box, i) => panels.children[i] !== box))
    panels.replaceChildren(...boxes);
  shownPanels = next;
}

// Rebuilt only when something in them changed: the page redraws what it touches.
let shownPlayer = "";

function showPlayer() {
  const rows = [["coins", state.coins], ["vehicle coins", state.vehicle_coins]];
  if (state.hit_points !== undefined) rows.push(["hit points", Math.round(state.hit_points)]);
  if (state.weapon !== undefined) rows.push(["weapon", state.weapon]);
  if (state.player_speed !== undefined) rows.push(["speed", `${(state.player_speed * 3.6).toFixed(0)} km/h`]);
  const prefRows = state.prefs.map((pref) => [pref.key, pref.int ? pref.value : JSON.stringify(pref.value)]);
  const shown = JSON.stringify([rows, prefRows]);
  if (shown === shownPlayer) return;
  shownPlayer = shown;
  const list = document.getElementById("player");
  list.replaceChildren();
  for (const [name, value] of rows) list.append(element("dt", "", name), element("dd", "", String(value)));
  const prefs = document.getElementById("prefs");
  prefs.replaceChildren();
  for (const [key, value] of prefRows) {
    const row = element("tr");
    row.append(element("td", "", key), element("td", "", String(value)));
    prefs.append(row);
  }
}

function showHeader() {
  document.getElementById("scene").textContent = state.scene || "(loading)";
  document.getElementById("clock").textContent = `frame ${state.frame} · ${state.time.toFixed(2)} s · ` +
    `time scale ${+state.time_scale.toFixed(3)}`;
  document.getElementById("status").textContent = [state.over ? "the game has ended" : state.paused ? "paused" : "",
    state.recording ? `recording into ${state.recording}` : "", state.problem].filter(Boolean).join(" · ");
  document.getElementById("record").textContent = state.recording ? "Stop recording" : "Record";
  document.getElementById("pause").textContent = state.paused ? "Resume" : "Pause";
  document.getElementById("autopilot").checked = state.autopilot;
  const speed = document.getElementById("speed");
  if (document.activeElement !== speed) speed.value = String(state.speed);
}

// --- the trace ---------------------------------------------------------------

function traceText(event) {
  const fields = Object.entries(event).filter(([key]) => !["n", "frame", "time", "event"].includes(key))
    .map(([key, value]) => `${key}=${typeof value === "string" ? value : JSON.stringify(value)}`);
  return `[${event.time.toFixed(3).padStart(9)} #${event.frame}] ${event.event} ${fields.join(" ")}`;
}

// "scene.,pref" as its prefixes; a log line goes by "log.LEVEL", so that
// "log.info" names the info lines and "log" all of them.
function prefixes(input) {
  return input.value.split(",").map((part) => part.trim()).filter((part) => part !== "");
}

function shown(line) {
  const only = prefixes(filter);
  const name = line.dataset.event;
  return (only.length === 0 || only.some((prefix) => name.startsWith(prefix)))
    && !prefixes(exclude).some((prefix) => name.startsWith(prefix));
}

function addTrace(events) {
  const follow = lines.scrollTop + lines.clientHeight >= lines.scrollHeight - 4;
  for (const event of events) {
    const line = element("li", "", traceText(event));
    line.dataset.event = event.event === "log" ? `log.${event.level}` : event.event;
    if (event.event === "log") line.classList.add(`log-${event.level}`);
    line.hidden = !shown(line);
    lines.append(line);
  }
  while (lines.childElementCount > keptLines) lines.firstElementChild.remove();
  if (follow) lines.scrollTop = lines.scrollHeight;
}

for (const input of [filter, exclude])
  input.addEventListener("input", () => { for (const line of lines.children) line.hidden = !shown(line); });

// --- controls and the live stream --------------------------------------------

document.getElementById("pause").addEventListener("click", () => send({ do: "pause", value: !state.paused }));
document.getElementById("step").addEventListener("click", () => send({ do: "step" }));
document.getElementById("speed").addEventListener("change", (event) =>
  send({ do: "speed", value: Number(event.target.value) }));
document.getElementById("autopilot").addEventListener("change", (event) =>
  send({ do: "autopilot", value: event.target.checked }));
document.getElementById("restart").addEventListener("click", () => send({ do: "restart" }));
document.getElementById("record").addEventListener("click", () => send({ do: "record" }));
document.getElementById("quit").addEventListener("click", () => send({ do: "quit" }));

// The keyboard, as in the terminal; here keys are let go when released.
const stickKeys = {
  w: ["Vertical", 1], s: ["Vertical", -1], a: ["Horizontal", -1], d: ["Horizontal", 1],
  ArrowUp: ["Mouse Y", 1], ArrowDown: ["Mouse Y", -1], ArrowLeft: ["Mouse X", -1], ArrowRight: ["Mouse X", 1],
};
const held = new Set();
window.addEventListener("keydown", (event) => {
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement || event.repeat) return;
  const stick = stickKeys[event.key];
  if (stick) {
    event.preventDefault();
    held.add(event.key);
    send({ do: "axis", name: stick[0], value: stick[1] });
  } else if ((event.key === " " || event.key === "r") && state && state.weapon_path) {
    event.preventDefault();
    send({ do: "call", target: `${state.weapon_path}#Weapon.${event.key === " " ? "fire" : "reload"}` });
  }
});
window.addEventListener("keyup", (event) => {
  const stick = stickKeys[event.key];
  if (stick && held.delete(event.key)) send({ do: "axis", name: stick[0], value: 0 });
});

// With ?pane=camera|map|screen the page is a picture of one moment (what
// `outrider shot` takes): that pane alone, from the scene as it is.
const shotPane = new URLSearchParams(location.search).get("pane");

function applyUpdate(update) {
  // A recording starts the game over: its trace starts afresh.
  if (state && update.state.frame < state.frame) lines.replaceChildren();
  const sceneChanged = !state || state.scene !== update.state.scene;
  state = update.state;
  document.body.dataset.scene = state.scene;
  // For the panes of their own files (the screen).
  document.dispatchEvent(new CustomEvent("outrider-state", { detail: state }));
  if (sceneChanged && !document.getElementById("follow").checked) camera = { x: 0, z: 0, scale: camera.scale };
  showHeader();
  showPanels();
  showPlayer();
  addTrace(update.trace);
  draw();
}

if (shotPane) {
  document.body.classList.add("shot", `shot-${shotPane}`);
  fetch(`state?token=${encodeURIComponent(token)}`).then((response) => response.json())
    .then((shown) => applyUpdate({ state: shown, trace: [] }));
} else {
  const stream = new EventSource(`events?token=${encodeURIComponent(token)}`);
  stream.addEventListener("update", (message) => applyUpdate(JSON.parse(message.data)));
  stream.addEventListener("error", () => {
    document.getElementById("status").textContent = "disconnected: the game has ended or the server stopped";
  });
}
window.addEventListener("resize", draw);
