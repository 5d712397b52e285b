// A round at each table, played by touch in headless chromium: two stakes (one by dragging the
// bet slider, one with a chip), the power dragged, THROW or SPIN, and the balance checked
// against what the verdict says came up.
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

for (const table of TABLES) {
  test(`a round of ${table.name} by touch pays what came up`, async () => {
    const context = await chromium.browser.createBrowserContext();
    const player = await Player.open(context, server.url);
    try {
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
}
