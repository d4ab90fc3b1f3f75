// What the browser tests share: puppeteer-core from NODE_PATH, headless
// chromium launched for a container, and a check that fails the test.
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(path.join(process.env.NODE_PATH, "index.js"));
const puppeteer = require("puppeteer-core");

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

export function launch(browserPath) {
  return puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
  });
}

// Checks that the screen pane shows each button where its RectTransform puts
// it on the run's 1920x1080 screen: path -> [left, top, width, height] from
// the top left, in screen pixels.
export async function checkScreenRects(page, expected) {
  const found = await page.evaluate((wanted) => {
    const box = document.getElementById("screen-box").getBoundingClientRect();
    return wanted.map((path) => {
      const button = document.querySelector(`#screen-layer button[data-path='${path}']`);
      if (!button) return null;
      const at = button.getBoundingClientRect();
      return [at.left - box.left, at.top - box.top, at.width, at.height].map((v) => (v * 1920) / box.width);
    });
  }, Object.keys(expected));
  Object.entries(expected).forEach(([path, rect], i) => {
    check(found[i] && found[i].every((v, k) => Math.abs(v - rect[k]) < 3),
      `the screen pane shows ${path} at ${found[i] && found[i].map(Math.round)}, its RectTransform says ${rect}`);
  });
}
