// Drives the live view's page in headless chromium: its panel list and its
// screen pane, laid out as on the phone.
// Usage: node view_in_browser.mjs BROWSER ADDRESS SCREENSHOT
import { check, checkScreenRects, launch } from "./browser.mjs";

const [browserPath, address, screenshot] = process.argv.slice(2);

const browser = await launch(browserPath);
try {
  const page = await browser.newPage();
  // Nothing the page loads fails: no missing favicon, no refused request.
  const failures = [];
  page.on("console", (message) => { if (message.type() === "error") failures.push(message.text()); });
  page.on("response", (response) => { if (response.status() >= 400) failures.push(`${response.status()} ${response.url()}`); });
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(address, { waitUntil: "load" });

  const labels = async () => page.$$eval("#panels .ui-button", (buttons) => buttons.map((b) => b.textContent));
  await page.waitForFunction(() => document.body.dataset.scene === "MainMenu", { timeout: 15000 });
  await page.waitForSelector("#panels .ui-button");
  const menu = await labels();
  for (const wanted of ["Green Ruins", "Middle East", "Armory"])
    check(menu.includes(wanted), `the main menu lists no "${wanted}" button: ${menu.join(", ")}`);
  await page.waitForFunction(() => document.querySelectorAll("#lines li").length > 0, { timeout: 5000 });

  await page.waitForSelector("#screen-layer button[data-path='/Canvas/Armory']");
  await checkScreenRects(page, {
    "/Canvas/Armory": [1280, 275, 520, 130],
    "/Canvas/VehicleMode": [1280, 435, 520, 130],
    "/Canvas/Exit": [40, 30, 200, 90],
    "/Canvas/Missions/GreenRuins": [120, 180, 760, 150],
  });

  await page.click("#screen-layer button[data-path='/Canvas/Armory']");
  await page.waitForFunction(() => document.body.dataset.scene === "Inventory", { timeout: 15000 });
  const inventory = await labels();
  check(inventory.includes("Play"), `the armory lists no "Play" button: ${inventory.join(", ")}`);
  await page.waitForSelector("#screen-layer button[data-path='/Canvas/Next']");
  await checkScreenRects(page, {
    "/Canvas/Next": [1700, 440, 160, 200],
    "/Canvas/Previous": [60, 440, 160, 200],
    "/Canvas/Back": [40, 30, 200, 90],
  });

  check(failures.length === 0, `the page's load failed: ${failures.join(" | ")}`);
  const labelled = await page.$eval("#map", (map) => map.dataset.labels);
  check(labelled !== undefined, "the map keeps no record of the labels it placed");
  const placed = JSON.parse(labelled || "[]");
  const crossing = placed.filter((a, i) => placed.some((b, k) => k > i && a.left < b.right && b.left < a.right
    && a.top < b.bottom && b.top < a.bottom));
  check(crossing.length === 0, `labels on the map overlap: ${crossing.map((box) => box.name).join(", ")}`);
  // The scene's first info line may come a moment after the page is shown
  // (later still in the sanitizer builds), so wait for it.
  const levels = await page.waitForSelector("#lines li.log-info", { timeout: 15000 }).then(() => true, () => false);
  check(levels, "info log lines have a colour of their own");
  await page.type("#filter", "scene.,log");
  await page.type("#exclude", "log.info");
  const shown = await page.$$eval("#lines li", (lines) => lines.filter((l) => !l.hidden).map((l) => l.textContent));
  check(shown.length > 0 && shown.every((line) => / scene\./.test(line) || / log level=(warning|error)/.test(line)),
    `the filter shows: ${shown.join(" | ")}`);
  check(shown.some((line) => / scene\./.test(line)), `the filter hides the scene lines: ${shown.join(" | ")}`);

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
