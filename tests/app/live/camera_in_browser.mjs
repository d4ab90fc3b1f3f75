// Drives the live view's camera pane in headless chromium with software
// WebGL, over views already running: ADDRESSES is "SCENE=ADDRESS,…".
// Usage: node camera_in_browser.mjs BROWSER ADDRESSES REPORT
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH, "index.js"));
const puppeteer = require("puppeteer-core");
const [browserPath, addressList, report] = process.argv.slice(2);
const addresses = Object.fromEntries(addressList.split(",").map((pair) => pair.split(/=(.*)/s).slice(0, 2)));
// The paint of the vehicle each run drives (the store's default choice).
const paint = [0.2, 0.6, 0.55];

function check(condition, message) {
  if (!condition) throw new Error(message);
}

const browser = await puppeteer.launch({
  executablePath: browserPath,
  headless: true,
  args: ["--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
});

async function open(scene) {
  const page = await browser.newPage();
  page.on("pageerror", (error) => console.error(`${scene}: ${error.message}`));
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(addresses[scene], { waitUntil: "load" });
  await page.waitForFunction((wanted) => document.body.dataset.scene === wanted, { timeout: 15000 }, scene);
  await page.waitForSelector("#camera-canvas", { timeout: 15000 });
  return page;
}

const command = (page, body) => page.evaluate(async (sent) => {
  const response = await fetch("command", { method: "POST", headers: { "X-Outrider-Token": document.body.dataset.token },
    body: JSON.stringify(sent) });
  return response.status;
}, body);

// Pauses the game and gives the pane time to draw the frame it stopped at.
async function still(page) {
  check(await command(page, { do: "pause", value: true }) === 200, "the game would not pause");
  await new Promise((resolve) => setTimeout(resolve, 1500));
}

// The pane's pixels, and where the game's main camera shows the player.
const look = (page) => page.evaluate(async () => {
  const canvas = document.getElementById("camera-canvas");
  const copy = document.createElement("canvas");
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext("2d");
  context.drawImage(canvas, 0, 0);
  const pixels = Array.from(context.getImageData(0, 0, copy.width, copy.height).data);
  const state = await (await fetch(`state?token=${document.body.dataset.token}`)).json();
  return { width: copy.width, height: copy.height, pixels, player: state.player_on_screen };
});

function pixel(shot, x, y) {
  const at = 4 * (Math.round(y) * shot.width + Math.round(x));
  return shot.pixels.slice(at, at + 3);
}

function brightness(rgb) { return (rgb[0] + rgb[1] + rgb[2]) / 3; }

function meanBrightness(shot) {
  let sum = 0;
  for (let i = 0; i < shot.pixels.length; i += 4) sum += brightness(shot.pixels.slice(i, i + 3));
  return sum / (shot.pixels.length / 4);
}

// How near two colours are in hue, whatever the light: 1 is the same.
function likeness(a, b) {
  const dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  return dot / (Math.hypot(...a) * Math.hypot(...b) || 1);
}

const figures = {};

// The page's frame rate over three seconds, by requestAnimationFrame: the
// animation frames the browser gave, the frames the camera pane drew in them
// (it draws only when something changed), and the machine's load meanwhile.
const frameRate = async (page) => {
  const before = os.loadavg()[0];
  const rates = await page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById("camera-canvas");
    let frames = 0;
    const start = performance.now();
    const drawnAtStart = canvas ? canvas.drawnFrames : 0;
    const count = () => {
      frames += 1;
      const seconds = (performance.now() - start) / 1000;
      if (seconds < 3) requestAnimationFrame(count);
      else resolve({ fps: frames / seconds, drawn: canvas ? (canvas.drawnFrames - drawnAtStart) / seconds : 0 });
    };
    requestAnimationFrame(count);
  }));
  return { ...rates, load_average: (before + os.loadavg()[0]) / 2 };
};

// Pauses or resumes the games of the test other than the one measured, so
// that a figure is the page's and its own game's under the machine's load.
const finished = new Set();
async function pauseOthers(measured, value) {
  for (const [scene, address] of Object.entries(addresses)) {
    if (scene === measured || finished.has(scene)) continue;
    const url = new URL(address);
    const response = await fetch(new URL("command", url), { method: "POST",
      headers: { "X-Outrider-Token": url.searchParams.get("token") }, body: JSON.stringify({ do: "pause", value }) });
    check(response.status === 200, `${scene} would not ${value ? "pause" : "resume"}: ${response.status}`);
  }
}

async function measure(scene, page) {
  await pauseOthers(scene, true);
  try {
    return await frameRate(page);
  } finally {
    await pauseOthers(scene, false);
  }
}

const traced = (page, pattern) => page.waitForFunction((wanted) => [...document.querySelectorAll("#lines li")]
  .some((line) => new RegExp(wanted).test(line.textContent)), { timeout: 5000 }, pattern)
  .catch(() => { throw new Error(`the trace never showed /${pattern}/`); });

// A mission during its first wave, played with the on-screen controls.
async function mission() {
  const page = await open("MiddleEast");
  await traced(page, "Spawning Wave");
  figures.mission = await measure("MiddleEast", page);
  const stick = await (await page.$("#touch-stick")).boundingBox();
  const [x, y] = [stick.x + stick.width / 2, stick.y + stick.height / 2];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y - stick.height, { steps: 4 });
  await traced(page, "axis name=Vertical value=1$");
  await page.mouse.up();
  await traced(page, "axis name=Vertical value=0$");

  const screen = await (await page.$("#screen-box")).boundingBox();
  const [cx, cy] = [screen.x + screen.width / 2, screen.y + screen.height / 2];
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.mouse.move(cx + 30, cy, { steps: 3 });
  await traced(page, "axis name=Mouse X value=0\\.[1-9]");
  await page.mouse.up();
  await page.mouse.wheel({ deltaY: -100 });
  await traced(page, "axis name=Mouse ScrollWheel value=0\\.1$");

  const rounds = () => page.evaluate(async () => {
    const state = await (await fetch(`state?token=${document.body.dataset.token}`)).json();
    return Number(/ (\d+)\//.exec(state.weapon)[1]);
  });
  const before = await rounds();
  await page.click("#touch-fire");
  await page.waitForFunction(async (full) => {
    const state = await (await fetch(`state?token=${document.body.dataset.token}`)).json();
    return Number(/ (\d+)\//.exec(state.weapon)[1]) < full;
  }, { timeout: 5000 }, before).catch(() => { throw new Error(`the fire button fired nothing (${before} rounds)`); });
  await command(page, { do: "quit" });
  finished.add("MiddleEast");
  await page.close();
}
try {
  figures.cpus = os.cpus().length;
  // First, while the player still stands: the wave comes at five seconds.
  await mission();
  const shots = {};
  for (const scene of ["FreeRoam", "Town_Highway", "Arena", "Town_Highway_Night"]) {
    const page = await open(scene);
    await new Promise((resolve) => setTimeout(resolve, 2500));
    if (scene === "Town_Highway") figures.highway = await measure(scene, page);
    if (scene === "Town_Highway_Night") figures.night_highway = await measure(scene, page);
    await still(page);
    const shot = await look(page);
    shots[scene] = shot;
    check(shot.player && shot.player[2] > 0, `${scene}: the main camera does not see the player`);
    const x = shot.player[0] * shot.width;
    const y = (1 - shot.player[1]) * shot.height;
    const seen = pixel(shot, x, y);
    check(likeness(seen, paint) > 0.97 && brightness(seen) > 8,
      `${scene}: the player's vehicle is not drawn where the game's camera projects it: rgb ${seen} at ${x}, ${y}`);

    if (scene === "Town_Highway") {
      // The chase camera widens with speed: the pane's field of view is the
      // last one the game's trace recorded, not the scene's 50.
      const fov = await page.evaluate(() => {
        const changes = [...document.querySelectorAll("#lines li")].map((line) => line.textContent)
          .filter((text) => / camera path=\/Chase\/Camera field_of_view=/.test(text));
        return { traced: changes.length ? Number(changes.at(-1).split("field_of_view=")[1]) : null,
          pane: Number(document.getElementById("camera-pane").dataset.fov) };
      });
      figures.fov = fov;
      check(fov.traced !== null && fov.traced !== 50, `the chase camera's field of view never changed: ${fov.traced}`);
      check(Math.abs(fov.pane - fov.traced) < 0.06,
        `the camera pane's field of view ${fov.pane} is not the chase camera's ${fov.traced}`);
    }
    await command(page, { do: "quit" });
    finished.add(scene);
    await page.close();
  }
  // What the browser gives an empty page under the same load: headless
  // chromium paces animation frames at the display rate it pretends to have.
  const blank = await browser.newPage();
  figures.blank_page = await frameRate(blank);
  await blank.close();
  const day = meanBrightness(shots.Town_Highway);
  const night = meanBrightness(shots.Town_Highway_Night);
  figures.day = day;
  figures.night = night;
  check(night < day / 2, `the night highway (mean ${night.toFixed(1)}) is not well below the day (${day.toFixed(1)})`);
  // The head lights: bright spots on the road between the car and the top of the pane.
  const shot = shots.Town_Highway_Night;
  const carRow = (1 - shot.player[1]) * shot.height;
  let lit = 0;
  for (let y = 0; y < carRow; ++y)
    for (let x = 0; x < shot.width; ++x) if (brightness(pixel(shot, x, y)) > Math.max(150, 2.5 * night)) lit += 1;
  figures.lit = lit;
  check(lit > 200, `the night highway shows no bright head light spots in front of the car (${lit} bright pixels)`);
} finally {
  await browser.close();
  fs.writeFileSync(report, JSON.stringify(figures, null, 1) + "\n");
}
