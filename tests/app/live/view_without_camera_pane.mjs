// Drives the live view's page of a build without three.js: the camera pane
// gives way to its note, while the screen pane lays out and presses the
// main menu's buttons and the map draws the scene.
// Usage: node view_without_camera_pane.mjs BROWSER ADDRESS
import { check, checkScreenRects, launch } from "./browser.mjs";

const [browserPath, address] = process.argv.slice(2);
const note = "This build has no camera pane: the npm registry could not be reached when it was built.";

const browser = await launch(browserPath);
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(address, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.scene === "MainMenu", { timeout: 15000 });

  const library = await page.evaluate(async () =>
    (await fetch(`three.js?token=${document.body.dataset.token}`)).status);
  check(library === 404, `a build without the registry serves three.js (${library})`);
  await page.waitForFunction((wanted) => document.getElementById("camera-note").textContent === wanted,
    { timeout: 5000 }, note).catch(() => { throw new Error("the camera pane does not say why it is missing"); });
  const pane = await page.evaluate(() => ({
    unavailable: document.getElementById("camera-pane").classList.contains("unavailable"),
    canvas: document.getElementById("camera-canvas") !== null,
  }));
  check(pane.unavailable && !pane.canvas, `the camera pane is drawn without its library: ${JSON.stringify(pane)}`);

  await page.waitForSelector("#screen-layer button[data-path='/Canvas/Armory']", { timeout: 5000 });
  await checkScreenRects(page, { "/Canvas/Armory": [1280, 275, 520, 130], "/Canvas/Exit": [40, 30, 200, 90] });
  // The map draws what the stream sends: the scene's objects as dots.
  const dots = await page.evaluate(() => {
    const map = document.getElementById("map");
    const pixels = map.getContext("2d").getImageData(0, 0, map.width, map.height).data;
    let drawn = 0;
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i] > 0) drawn += 1;
    return drawn;
  });
  check(dots > 0, "the map draws nothing");

  await page.click("#screen-layer button[data-path='/Canvas/Armory']");
  await page.waitForFunction(() => document.body.dataset.scene === "Inventory", { timeout: 15000 })
    .catch(() => { throw new Error("clicking Armory on the screen pane did not load the armory"); });
  check(errors.length === 0, `the page failed: ${errors.join(" | ")}`);
  await page.click("#quit");
} finally {
  await browser.close();
}
