// A round at each table, played by touch in headless chromium: two stakes (one by dragging the
// bet slider, one with a chip), the power dragged, THROW or SPIN, and the balance checked
// against what the verdict says came up. Each table plays at a screen of its own, so the taps
// are seen to land where the finger is at a phone's size and pixel density, on a laptop's and
// on a full HD one; a phone held upright is asked to turn.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { diceShown, launch, Player, serve, signedCoins, sitAt, stake, TABLES, throwAndWait } from
  "./support.mjs";

let server;
let chromium;
before(async () => {
  server = await serve();
  chromium = await launch();
});
after(async () => {
  await chromium?.close();
  server?.close();
});

// A phone of 390 x 844 turned sideways, at three device pixels to the CSS pixel.
const SCREENS = [{ width: 844, height: 390, scale: 3 }, { width: 1920, height: 1080, scale: 1 },
                 { width: 1280, height: 720, scale: 2 }];

TABLES.forEach((table, i) => {
  const screen = SCREENS[i];
  test(`a round of ${table.name} by touch at ${screen.width}x${screen.height} pays what came up`, async () => {
    const context = await chromium.browser.createBrowserContext();
    const player = await Player.open(context, server.url, screen);
    try {
      // Drawn at the device's pixels (two at most to a CSS pixel): the canvas holds that many.
      const ratio = Math.min(2, screen.scale);
      const pixels = await player.page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(pixels, [screen.width * ratio, screen.height * ratio]);
      await sitAt(player, table);
      const start = await player.dump();
      const [first, second] = table.options;
      const stakes = new Map([[first[1], await stake(player, table, first[0], "slider")],
                              [second[1], await stake(player, table, second[0], "Chip100")]]);
      assert.equal(stakes.get(second[1]), 100, "the 100 chip stakes 100");
      assert.ok(stakes.get(first[1]) > 0, "dragging the bet slider stakes something");
      const done = await throwAndWait(player, table);

      const staked = [...stakes.values()].reduce((a, b) => a + b, 0);
      const net = done.money - start.money;
      const headline = done.texts[`${table.canvas}/Verdict/VerdictPanel/Headline`];
      assert.equal(signedCoins(headline), net, "the headline says what the wallet did");
      if (table.dice) {
        const counts = diceShown(done, table);
        const dice = [...counts.values()].reduce((a, b) => a + b, 0);
        assert.equal(dice, 3, `three dice came up: ${JSON.stringify([...counts])}`);
        let paid = 0;
        for (const [word, amount] of stakes) {
          const count = counts.get(word) || 0;
          if (count > 0) paid += amount * (count + 1);
        }
        assert.equal(net, paid - staked, `paid ${paid} on ${staked} for ${JSON.stringify([...counts])}`);
      } else {
        const paid = net + staked;
        const winners = [0, ...[...stakes.values()].map((s) => 5 * s)];
        assert.ok(winners.includes(paid), `the wheel paid ${paid}, not 5 times a stake or nothing`);
        const kind = done.texts[`${table.canvas}/Verdict/VerdictPanel/Kind`];
        if (paid > 0) assert.match(kind, new RegExp(`P\\. ${paid.toLocaleString("en")} on P\\. ${staked.toLocaleString("en")}`));
      }
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });
});

test("a phone held upright is asked to turn, and sideways is not", async () => {
  const context = await chromium.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const asked = async (width, height) => {
      await page.setViewport({ width, height, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                               isLandscape: width > height });
      return page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    };
    await page.goto(server.url);
    assert.equal(await asked(390, 844), true);
    assert.equal(await asked(844, 390), false);
  } finally {
    await context.close();
  }
});
