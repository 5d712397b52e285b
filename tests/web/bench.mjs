// The browser build's figures (a benchmark, not a test): node tests/web/bench.mjs [RUNS]
// after scripts/build Web. In headless chromium on this machine, from 127.0.0.1:
// - the page opened to the splash's first frame (median of RUNS fresh visits);
// - what a first visit downloads, raw and gzipped;
// - the work of each frame at 1280 x 720 during a Rivod Ozoz throw (median and p99).
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { launch, Player, serve, site, sitAt, stake, TABLES, throwAndWait, until } from
  "./support.mjs";

const runs = Number(process.argv[2] || 5);
const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const server = await serve();
const chromium = await launch();
try {
  // First frames and transfer, each from a fresh profile (nothing cached, no service worker).
  const firsts = [];
  let transferred = 0;
  for (let i = 0; i < runs; ++i) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    let bytes = 0;
    const client = await page.createCDPSession();
    await client.send("Network.enable");
    client.on("Network.loadingFinished", (e) => { bytes += e.encodedDataLength; });
    await page.goto(server.url);
    firsts.push(await until("the first frame", () => page.evaluate(() => window.saravento?.firstFrameAt)));
    // Every file of the first visit, the service worker's copies included, has arrived.
    await page.waitForNetworkIdle({ idleTime: 300 });
    transferred = bytes;
    await context.close();
  }

  const files = readdirSync(site).filter((f) => statSync(path.join(site, f)).isFile());
  let raw = 0;
  let gzip = 0;
  for (const f of files) {
    const data = readFileSync(path.join(site, f));
    raw += data.length;
    gzip += gzipSync(data, { level: 9 }).length;
  }

  // A throw at 1280 x 720: the frames from THROW to the verdict.
  const context = await chromium.browser.createBrowserContext();
  const player = await Player.open(context, server.url);
  const table = TABLES[0];
  await sitAt(player, table);
  await stake(player, table, "BtnRed", "Chip100");
  await player.drag(`${table.canvas}/PowerSlider`, 0.1, 0.8);
  await player.page.evaluate(() => window.saravento.frameTimes());
  await throwAndWait(player, table, { drag: false });
  const frames = await player.page.evaluate(() => window.saravento.frameTimes());
  await context.close();

  const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
  console.log(`page opened to the first frame: median ${quantile(firsts, 0.5).toFixed(0)} ms ` +
              `(${firsts.map((t) => t.toFixed(0)).join(", ")} ms over ${runs} fresh visits)`);
  console.log(`first visit downloads ${mb(transferred)} as served; the site is ${mb(raw)} raw, ` +
              `${mb(gzip)} gzipped (${files.length} files)`);
  console.log(`frame work during a throw at 1280x720: median ${quantile(frames, 0.5).toFixed(2)} ms, ` +
              `p99 ${quantile(frames, 0.99).toFixed(2)} ms, max ${Math.max(...frames).toFixed(2)} ms ` +
              `over ${frames.length} frames`);
} finally {
  await chromium.close();
  server.close();
}
