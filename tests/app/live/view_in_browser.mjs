// Drives the live view's page in headless chromium.
// Usage: node view_in_browser.mjs BROWSER ADDRESS SCREENSHOT
import { check, launch } from "./browser.mjs";

const [browserPath, address, screenshot] = process.argv.slice(2);

const browser = await launch(browserPath);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(address, { waitUntil: "load" });

  const labels = async () => page.$$eval("#panels .ui-button", (buttons) => buttons.map((b) => b.textContent));
  await page.waitForFunction(() => document.body.dataset.scene === "MainMenu", { timeout: 15000 });
  await page.waitForSelector("#panels .ui-button");
  const menu = await labels();
  for (const wanted of ["Green Ruins", "Middle East", "Armory"])
    check(menu.includes(wanted), `the main menu lists no "${wanted}" button: ${menu.join(", ")}`);
  await page.waitForFunction(() => document.querySelectorAll("#lines li").length > 0, { timeout: 5000 });

  await page.click("#panels .ui-button[data-path='/Canvas/Armory']");
  await page.waitForFunction(() => document.body.dataset.scene === "Inventory", { timeout: 15000 });
  const inventory = await labels();
  check(inventory.includes("Play"), `the armory lists no "Play" button: ${inventory.join(", ")}`);

  await page.type("#filter", "scene.");
  const shown = await page.$$eval("#lines li", (lines) => lines.filter((l) => !l.hidden).map((l) => l.textContent));
  check(shown.length > 0 && shown.every((line) => / scene\./.test(line)), `the filter shows: ${shown.join(" | ")}`);

  // The page's own requests carry the token; without it the server refuses.
  const refused = await page.evaluate(async () => {
    const response = await fetch("command", { method: "POST", body: JSON.stringify({ do: "pause", value: true }) });
    return response.status;
  });
  check(refused === 403, `a command without the token got ${refused}`);

  await page.screenshot({ path: screenshot });
  await page.click("#quit");
} finally {
  await browser.close();
}
