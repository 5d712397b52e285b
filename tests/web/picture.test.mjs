// The browser draws what the desktop draws: a scripted Rivod Ozoz round (the same script and
// seed) shot by chromium and by the desktop program's --screenshot, at 1280 x 720. At most 1 % of
// the pixels may differ by more than 8 levels in a channel, and the frame must show the verdict,
// the dice and the balance.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launch, root, serve, until } from "./support.mjs";

const SCRIPT = path.join(root, "docs/scripts/rivod.txt");
const SEED = "6";
const desktop = path.join(root, "build/Release/saravento");

let server;
let chromium;
let folder;
before(async () => {
  server = await serve();
  chromium = await launch();
  folder = mkdtempSync(path.join(tmpdir(), "saravento-picture-"));
});
after(async () => {
  await chromium?.close();
  server?.close();
  rmSync(folder, { recursive: true, force: true });
});

// Pixels of the two PNGs (same size) whose largest channel difference is over `levels`, and
// how many colours the first holds, counted in a page.
async function compare(page, a, b, levels) {
  return page.evaluate(async (a, b, levels) => {
    const load = async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await load(a), await load(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { size: [x.width, x.height, y.width, y.height] };
    let differing = 0;
    const colours = new Set();
    for (let i = 0; i < x.data.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(x.data[i + c] - y.data[i + c]));
      if (most > levels) ++differing;
      if (colours.size < 5000) colours.add((x.data[i] << 16) | (x.data[i + 1] << 8) | x.data[i + 2]);
    }
    return { differing, pixels: x.width * x.height, colours: colours.size };
  }, a, b, levels);
}

test("the browser's picture of a scripted round is the desktop's", async (t) => {
  const script = readFileSync(SCRIPT, "utf8");
  const shot = path.join(folder, "desktop.png");
  execFileSync(desktop, ["--screenshot", shot, "--script", SCRIPT, "--seed", SEED,
                         "--data-dir", path.join(folder, "data"), "--windowed", "1280x720"],
               { stdio: ["ignore", "ignore", "inherit"] });

  const context = await chromium.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    const query = new URLSearchParams({ seed: SEED, script });
    await page.goto(`${server.url}?${query}`);
    await until("the scripted round's first frame", () => page.evaluate(() => window.saravento?.ready));
    const state = await page.evaluate(() => window.saravento.dump());
    const verdict = "ColorGameCanvas/Verdict/VerdictPanel";
    assert.equal(state.gameState, "Complete");
    assert.match(state.texts[`${verdict}/Headline`], /^[+-]P\. /);
    assert.ok(state.texts[`${verdict}/Chip1/Word`], "the dice that came up are on the verdict");
    assert.match(state.texts["ColorGameCanvas/CoinText"], /P\. [0-9,]+/);

    await page.evaluate(() => { document.getElementById("tools").hidden = true; });
    const browser = await page.screenshot({ encoding: "base64", type: "png" });
    const result = await compare(page, browser, readFileSync(shot).toString("base64"), 8);
    assert.equal(result.size, undefined, `sizes differ: ${result.size}`);
    assert.ok(result.colours > 500, `a frame of a table, not a blank one (${result.colours} colours)`);
    const share = result.differing / result.pixels;
    t.diagnostic(`${result.differing} of ${result.pixels} pixels differ by more than 8 levels`);
    if (share > 0.01) {
      const kept = path.join(root, "build/Web/test-failures");
      mkdirSync(kept, { recursive: true });
      writeFileSync(path.join(kept, "picture-browser.png"), Buffer.from(browser, "base64"));
      copyFileSync(shot, path.join(kept, "picture-desktop.png"));
    }
    assert.ok(share <= 0.01, `${(share * 100).toFixed(2)} % of the pixels differ by more than 8 levels`);
  } finally {
    await context.close();
  }
});
