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
