// On-screen controls over the player's screen, for touch and mouse alike, as
// the touch-input package gives them to the game: a virtual stick
// (Horizontal, Vertical), a look drag anywhere else (Mouse X, Mouse Y), the
// wheel or a pinch (Mouse ScrollWheel), and fire and reload for the weapon
// in hand. Each axis is sent only when its value changes.
"use strict";

const [touchLayer, stick, knob, fireButton, reloadButton, touchToggle] =
  ["touch-controls", "touch-stick", "touch-knob", "touch-fire", "touch-reload", "touch-toggle"]
    .map((id) => document.getElementById(id));
// Screen pixels of drag in one send that make a full turn of the look axes.
const lookSpan = 40;
// How long an axis that moves by steps (look, scroll) holds its value.
const stepHold = 80;
const sentAxes = new Map();
let weaponPath = "";
// The free camera of the camera pane takes the drags and the wheel instead.
const flyingFree = () => document.getElementById("camera-choice").value === "free";

function setAxis(name, value) {
  const rounded = Math.round(Math.max(-1, Math.min(1, value)) * 100) / 100;
  if (sentAxes.get(name) === rounded) return;
  sentAxes.set(name, rounded);
  send({ do: "axis", name, value: rounded });
}

// An axis that a drag or a wheel nudges: held for a moment, then back to 0.
const resting = new Map();
function nudgeAxis(name, value) {
  setAxis(name, value);
  clearTimeout(resting.get(name));
  resting.set(name, setTimeout(() => setAxis(name, 0), stepHold));
}

// The stick: the knob follows the pointer within the base's circle.
let stickPointer = null;
function moveStick(event) {
  const base = stick.getBoundingClientRect();
  const radius = base.width / 2;
  let x = (event.clientX - base.left - radius) / radius;
  let y = (event.clientY - base.top - radius) / radius;
  const length = Math.hypot(x, y);
  if (length > 1) { x /= length; y /= length; }
  knob.style.transform = `translate(${x * radius * 0.6}px, ${y * radius * 0.6}px)`;
  setAxis("Horizontal", x);
  setAxis("Vertical", -y);
}
stick.addEventListener("pointerdown", (event) => {
  event.stopPropagation();
  stickPointer = event.pointerId;
  stick.setPointerCapture(event.pointerId);
  moveStick(event);
});
stick.addEventListener("pointermove", (event) => { if (event.pointerId === stickPointer) moveStick(event); });
const releaseStick = (event) => {
  if (event.pointerId !== stickPointer) return;
  stickPointer = null;
  knob.style.transform = "";
  setAxis("Horizontal", 0);
  setAxis("Vertical", 0);
};
stick.addEventListener("pointerup", releaseStick);
stick.addEventListener("pointercancel", releaseStick);

// The look drag, and a pinch of two pointers for the scroll wheel.
const lookPointers = new Map();  // pointer id -> last point
let pinchSpan = null;
function span() {
  const [a, b] = [...lookPointers.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
}
touchLayer.addEventListener("pointerdown", (event) => {
  if (event.target !== touchLayer || flyingFree()) return;
  touchLayer.setPointerCapture(event.pointerId);
  lookPointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  pinchSpan = lookPointers.size === 2 ? span() : null;
});
touchLayer.addEventListener("pointermove", (event) => {
  const last = lookPointers.get(event.pointerId);
  if (!last) return;
  const dx = event.clientX - last.x;
  const dy = event.clientY - last.y;
  lookPointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
  if (lookPointers.size === 2) {
    const now = span();
    nudgeAxis("Mouse ScrollWheel", (now - pinchSpan) / 100);
    pinchSpan = now;
  } else {
    nudgeAxis("Mouse X", dx / lookSpan);
    nudgeAxis("Mouse Y", -dy / lookSpan);
  }
});
const releaseLook = (event) => {
  lookPointers.delete(event.pointerId);
  pinchSpan = null;
};
touchLayer.addEventListener("pointerup", releaseLook);
touchLayer.addEventListener("pointercancel", releaseLook);
touchLayer.addEventListener("wheel", (event) => {
  if (flyingFree()) return;
  event.preventDefault();
  nudgeAxis("Mouse ScrollWheel", event.deltaY < 0 ? 0.1 : -0.1);
}, { passive: false });

// Fire while held, at the pace the weapon allows; reload on a press.
let firing = null;
function weaponCall(method) {
  if (weaponPath) send({ do: "call", target: `${weaponPath}#Weapon.${method}` });
}
fireButton.addEventListener("pointerdown", (event) => {
  event.stopPropagation();
  weaponCall("fire");
  clearInterval(firing);
  firing = setInterval(() => weaponCall("fire"), 100);
});
for (const name of ["pointerup", "pointercancel", "pointerleave"])
  fireButton.addEventListener(name, () => { clearInterval(firing); firing = null; });
reloadButton.addEventListener("pointerdown", (event) => {
  event.stopPropagation();
  weaponCall("reload");
});

touchToggle.addEventListener("change", () => { touchLayer.hidden = !touchToggle.checked; });
document.addEventListener("outrider-state", (event) => {
  weaponPath = event.detail.weapon_path || "";
  fireButton.hidden = reloadButton.hidden = !weaponPath;
});
