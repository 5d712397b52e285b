// What the browser keeps: a reload finds the coins, stars, choices, missions and trophies of the
// round before; a tab closed as its win's verdict shows keeps the win; the files in IndexedDB are
// the desktop's (the save files decipher with openssl, the store is SQLite with its protected
// entries); and after one visit the game starts with no network.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { diceShown, launch, Player, root, serve, sitAt, stake, TABLES, throwAndWait, until } from
  "./support.mjs";

const RIVOD = TABLES[0];
const EVERY_COLOUR = ["BtnGreen", "BtnRed", "BtnBlue", "BtnYellow", "BtnPink", "BtnWhite"];
// The trophies screen's first rows, in its order: the Rivod Ozoz's colours.
const FIRST_ROWS = ["BERDE", "PULA", "ASUL", "DILAW"];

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

// A Rivod Ozoz round with 10 coins on every colour, so it always wins something (and so counts
// for the missions and the trophies); `watch` may stand in for the wait for the verdict.
async function winningRound(player, options) {
  await sitAt(player, RIVOD);
  for (const option of EVERY_COLOUR) await stake(player, RIVOD, option, "Chip10");
  return throwAndWait(player, RIVOD, options);
}

// The data folder as the page holds it: name -> Buffer.
async function dataFiles(page) {
  const encoded = await page.evaluate(() => {
    const out = {};
    for (const [name, bytes] of Object.entries(window.saravento.files())) {
      let text = "";
      for (const b of bytes) text += String.fromCharCode(b);
      out[name] = btoa(text);
    }
    return out;
  });
  return Object.fromEntries(Object.entries(encoded).map(([k, v]) => [k, Buffer.from(v, "base64")]));
}

// The save files' key text, as the browser build was configured.
function saveKey() {
  const cache = readFileSync(path.join(root, "build/Web/CMakeCache.txt"), "utf8");
  return cache.match(/^JSON_ENCRPYTED_KEY:STRING=(.*)$/m)[1];
}

// The README's command for a save file.
function decipher(bytes) {
  const folder = mkdtempSync(path.join(tmpdir(), "saravento-save-"));
  try {
    const file = path.join(folder, "save.dat");
    writeFileSync(file, bytes);
    return execFileSync("openssl", ["enc", "-d", "-aes-256-cbc", "-in", file,
                                    "-K", Buffer.from(saveKey()).toString("hex"),
                                    "-iv", Buffer.from("7302958164072953").toString("hex")],
                        { encoding: "utf8" });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The store's tables: which keys are enciphered and which plain.
function storeKeys(bytes) {
  const folder = mkdtempSync(path.join(tmpdir(), "saravento-store-"));
  try {
    const file = path.join(folder, "settings.db");
    writeFileSync(file, bytes);
    const script = "import json, sqlite3, sys\n" +
      "db = sqlite3.connect(sys.argv[1])\n" +
      "print(json.dumps({t: [r[0] for r in db.execute('SELECT key FROM ' + t)]" +
      " for t in ('protected_entries', 'plain_entries')}))\n";
    return JSON.parse(execFileSync("python3", ["-c", script, file], { encoding: "utf8" }));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function trophyPercents(player) {
  await player.tap("Canvas_Menu/BtnTrophies");
  const rows = await until("the trophies screen", async () => {
    const texts = (await player.dump()).texts;
    const shown = FIRST_ROWS.map((_, i) => texts[`Canvas_Trophies/Rows/TrophyRow${i}/Percent`]);
    return shown.every((p) => p !== undefined) ? shown : null;
  });
  await player.tap("Canvas_Trophies/BtnBack");
  return rows;
}

test("a reload keeps the coins, stars, choices, missions and trophies", async () => {
  const context = await chromium.browser.createBrowserContext();
  try {
    const player = await Player.open(context, server.url);
    await player.tap("Canvas_Menu/BtnSymbols");
    await player.tap("Canvas_Menu/BtnMusic");
    const done = await winningRound(player);
    const shown = diceShown(done, RIVOD);
    const saved = await dataFiles(player.page);

    await player.page.reload();
    await player.menu();
    const back = await player.dump();
    assert.equal(back.money, done.money);
    assert.equal(back.stars, done.stars);
    assert.equal(back.texts["Canvas_Menu/BtnSymbols/Label"], "ON");
    assert.equal(back.texts["Canvas_Menu/BtnMusic/Label"], "MUSIC OFF");

    const files = await dataFiles(player.page);
    for (const name of ["Trophies Object.dat", "Mission Object - Rivod Ozoz.dat"]) {
      assert.ok(saved[name]?.length > 0, `${name} was written by the win`);
      assert.ok(files[name]?.equals(saved[name]), `${name} came back from IndexedDB as it was`);
    }
    // Each die showing a colour counts one toward its trophy's first tier of 10.
    const expected = FIRST_ROWS.map((word) => `${(shown.get(word) || 0) * 10}%`);
    assert.deepEqual(await trophyPercents(player), expected, `dice shown: ${JSON.stringify([...shown])}`);

    const trophies = JSON.parse(decipher(files["Trophies Object.dat"]));
    assert.ok(typeof trophies === "object" && trophies !== null);
    JSON.parse(decipher(files["Mission Object - Rivod Ozoz.dat"]));
    const keys = storeKeys(files["settings.db"]);
    assert.ok(keys.protected_entries.includes("MONEY"), "the coins are an enciphered entry");
    assert.ok(!keys.plain_entries.includes("MONEY"));
    assert.deepEqual(player.errors, []);
  } finally {
    await context.close();
  }
});

test("a tab closed on the frame its win's verdict shows keeps the win", async () => {
  const context = await chromium.browser.createBrowserContext();
  try {
    const player = await Player.open(context, server.url);
    const headline = `${RIVOD.canvas}/Verdict/VerdictPanel/Headline`;
    // Read in the page after every frame shown; the tab closes on the first that shows the
    // verdict.
    const done = await winningRound(player, { exact: true });
    await player.page.close();

    const again = await Player.open(context, server.url);
    const back = await again.dump();
    assert.equal(back.money, done.money, `the verdict said ${done.texts[headline]}`);
    assert.equal(back.stars, done.stars);
    assert.ok((await dataFiles(again.page))["Trophies Object.dat"]?.length > 0);
  } finally {
    await context.close();
  }
});

test("after one visit the game starts with no network", async () => {
  const own = await serve();
  const context = await chromium.browser.createBrowserContext();
  try {
    const player = await Player.open(context, own.url);
    await until("the offline copy", () => player.page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      const cache = await caches.open("saravento");
      return registration.active && navigator.serviceWorker.controller &&
             (await cache.match("saravento.wasm")) !== undefined;
    }));
    own.close();
    await player.page.setOfflineMode(true);
    await player.page.reload();
    await player.menu();
    assert.equal((await player.dump()).scene, 2);
  } finally {
    await context.close();
    own.close();
  }
});

// The gold pixels of a picture of a tool button (its mark on its dark ground).
function markPixels(page, png) {
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const drawn = new OffscreenCanvas(image.width, image.height).getContext("2d");
    drawn.drawImage(image, 0, 0);
    const { data: px } = drawn.getImageData(0, 0, image.width, image.height);
    let gold = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] > 180 && px[i + 1] > 130 && px[i + 2] < 120) ++gold;
    return gold;
  }, png);
}

test("the page's tools show their own marks, and export lists the files the game keeps", async () => {
  const context = await chromium.browser.createBrowserContext();
  try {
    const player = await Player.open(context, server.url);
    const page = player.page;
    const pictures = [];
    for (const id of ["fullscreen", "export"]) {
      const button = await page.$(`#${id}`);
      await button.hover();
      const png = await button.screenshot({ encoding: "base64" });
      // A letter the page's fonts lack is drawn as the same empty box on both buttons.
      const gold = await markPixels(page, png);
      assert.ok(gold > 40, `#${id} shows a mark (${gold} gold pixels)`);
      pictures.push(png);
    }
    assert.notEqual(pictures[0], pictures[1], "the two tools look different");

    await winningRound(player);
    const kept = await dataFiles(page);
    await page.click("#export");
    const listed = await page.$$eval("#exported-files li", (items) => items.map((item) =>
      [item.querySelector("a").download, Number(item.textContent.match(/\((\d+) bytes\)/)[1])]));
    const expected = Object.entries(kept).filter(([name]) => !name.endsWith(".tmp"))
      .map(([name, bytes]) => [name, bytes.length]);
    assert.deepEqual(listed.sort(), expected.sort());
    assert.ok(listed.some(([name]) => name === "Trophies Object.dat"));
    assert.ok(listed.some(([name]) => name === "settings.db"));
    assert.ok(await page.$eval("#exported", (d) => d.open));
    assert.deepEqual(player.errors, []);
  } finally {
    await context.close();
  }
});
