// Opens a balance report's page in headless chromium.
// Usage: node report_in_browser.mjs BROWSER REPORT_HTML SCREENSHOT
import { check, launch } from "../live/browser.mjs";
import { pathToFileURL } from "node:url";

const [browserPath, report, screenshot] = process.argv.slice(2);

const browser = await launch(browserPath);
try {
  const page = await browser.newPage();
  const address = pathToFileURL(report).href;
  const refused = [];
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (request.url() === address) return request.continue();
    refused.push(request.url());
    return request.abort();
  });
  await page.setViewport({ width: 1400, height: 900 });
  await page.goto(address, { waitUntil: "load" });
  check(refused.length === 0, `the page asked for more than itself: ${refused.join(", ")}`);

  const plots = await page.$$eval("figure", (figures) =>
    figures.map((figure) => {
      const svg = figure.querySelector("svg.plot");
      const marks = svg ? [...svg.querySelectorAll("polyline, polygon, rect")].filter((mark) => {
        const box = mark.getBBox();
        return box.width > 0 || box.height > 0;
      }) : [];
      const box = svg ? svg.getBoundingClientRect() : { width: 0, height: 0 };
      return { title: figure.querySelector("figcaption")?.textContent ?? "", svgs: figure.querySelectorAll("svg").length,
               marks: marks.length, width: box.width, height: box.height };
    }));
  // Per profile: two balances, two affordability plots and two histograms.
  check(plots.length === 12, `expected 12 plots, got ${plots.length}: ${plots.map((p) => p.title).join(" | ")}`);
  for (const plot of plots) {
    check(plot.svgs === 1, `"${plot.title}" has ${plot.svgs} SVG elements`);
    check(plot.width > 100 && plot.height > 100, `"${plot.title}" is drawn ${plot.width}x${plot.height}`);
    check(plot.marks > 0, `"${plot.title}" draws nothing`);
  }
  const bands = plots.filter((p) => p.title.includes("commando coins over time"));
  check(bands.length === 2 && bands.every((p) => p.marks >= 3), "the balance plots lack their bands and median");
  const afford = plots.find((p) => p.title === "casual: when each weapon is first affordable");
  check(afford && afford.marks >= 7, "the casual player's weapons are not each a curve");

  const columns = await page.$$eval("table thead th", (cells) => cells.map((c) => c.textContent));
  check(columns.includes("casual") && columns.includes("grinder"), `the table's columns: ${columns.join(", ")}`);
  const ads = await page.$$eval("table tbody tr", (rows) =>
    rows.filter((r) => r.firstElementChild.textContent === "ads_per_minute").length);
  check(ads === 1, "the table has no ads_per_minute row");
  await page.screenshot({ path: screenshot, fullPage: false });
} finally {
  await browser.close();
}
