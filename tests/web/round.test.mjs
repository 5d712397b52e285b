// A round at each table, played by touch in headless chromium: two stakes (one by dragging the
// bet slider, one with a chip), the power dragged, THROW or SPIN, and the balance checked
// against what the verdict says came up.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launch, Player, serve, until } from "./support.mjs";

const TABLES = [
  { name: "Rivod Ozoz", button: "Canvas_Menu/TablePanel/BtnColorGame",
    play: "Canvas_Menu/ModeColorGame/BtnPlay", canvas: "ColorGameCanvas",
    info: "ColorGameInfoCanvas/Card/BtnClose", guide: "ColorGameCanvasGuide/Card/BtnGotIt",
    options: [["BtnRed", "PULA"], ["BtnBlue", "ASUL"]], dice: true },
  { name: "Pasi", button: "Canvas_Menu/TablePanel/BtnPasiGame",
    play: "Canvas_Menu/ModePasi/BtnPlay", canvas: "PasiCanvas",
    info: "PasiInfoCanvas/Card/BtnClose", guide: "PasiCanvasGuide/Card/BtnGotIt",
    options: [["BtnKwatro", "KWATRO"], ["BtnSais", "SAIS"]], dice: true },
  { name: "Roleta", button: "Canvas_Menu/TablePanel/BtnRoletaGame",
    play: "Canvas_Menu/ModeRoleta/BtnPlay", canvas: "RoletaCanvas",
    info: "RoletaInfoCanvas/Card/BtnClose", guide: "RoletaCanvasGuide/Card/BtnGotIt",
    options: [["BtnRed", "PULA"], ["BtnBlue", "ASUL"]], dice: false },
];


// "+P. 1,050" -> 1050, "-P. 250" -> -250
function signedCoins(text) {
  const amount = Number(text.replace(/[^0-9]/g, ""));
  return text.trim().startsWith("-") ? -amount : amount;
}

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

// Stakes on the option by touch; returns the coins it took from the wallet.
async function stake(player, table, option, how) {
  const board = `${table.canvas}/BetBoard`;
  const before = (await player.dump()).money;
  await player.tap(`${table.canvas}/${option}`);
  await player.pointIn(`${board}/BtnConfirm`);
  if (how === "slider") await player.drag(`${board}/BetSlider`, 0.02, 0.12);
  else await player.tap(`${board}/Chip100`);
  const field = (await player.dump()).texts[`${board}/AmountField/Text`];
  await player.tap(`${board}/BtnConfirm`);
  const taken = before - (await until("the stake to leave the wallet", async () => {
    const money = (await player.dump()).money;
    return money < before ? money : null;
  }, 5000));
  assert.equal(String(taken), field, `${option}: the wallet gave what the bet board showed`);
  return taken;
}

for (const table of TABLES) {
  test(`a round of ${table.name} by touch pays what came up`, async () => {
    const context = await chromium.browser.createBrowserContext();
    const player = await Player.open(context, server.url);
    try {
      await player.tap(table.button);
      await player.tap(table.play);
      await player.tapIfShown(table.info);
      await player.tapIfShown(table.guide);
      const start = await player.dump();
      assert.equal(start.gameMode, "Play");
      const [first, second] = table.options;
      const stakes = new Map([[first[1], await stake(player, table, first[0], "slider")],
                              [second[1], await stake(player, table, second[0], "chip")]]);
      assert.equal(stakes.get(second[1]), 100, "the 100 chip stakes 100");
      assert.ok(stakes.get(first[1]) > 0, "dragging the bet slider stakes something");

      await player.drag(`${table.canvas}/PowerSlider`, 0.1, 0.8);
      await player.tap(`${table.canvas}/BtnSpin`);
      const headlinePath = `${table.canvas}/Verdict/VerdictPanel/Headline`;
      const done = await until("the verdict", async () => {
        const d = await player.dump();
        return d.gameState === "Complete" && d.texts[headlinePath] ? d : null;
      }, 40000, 200);

      const staked = [...stakes.values()].reduce((a, b) => a + b, 0);
      const net = done.money - start.money;
      assert.equal(signedCoins(done.texts[headlinePath]), net, "the headline says what the wallet did");
      if (table.dice) {
        // Each chip is a face that came up, "PULA" or "PULA x2".
        const counts = new Map();
        for (let i = 1; i <= 3; ++i) {
          const word = done.texts[`${table.canvas}/Verdict/VerdictPanel/Chip${i}/Word`];
          if (!word) continue;
          const [name, times] = word.split(" x");
          counts.set(name, Number(times || 1));
        }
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
        if (paid > 0) assert.match(kind, new RegExp(`P\\. ${paid.toLocaleString("en")} on P\\. ${staked}`));
      }
      assert.deepEqual(player.errors, []);
    } finally {
      await context.close();
    }
  });
}
