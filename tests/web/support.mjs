// What the browser tests share: the site served on 127.0.0.1, Debian's chromium started headless
// with a profile of its own, and a player that touches the canvas where a control is drawn and
// reads the game's state through the page's window.saravento.
import { spawn, execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = process.env.SARAVENTO_SITE || path.join(root, "build/Web/site");

// The site on a free port of 127.0.0.1, served by the same server as scripts/web.
export async function serve(folder = site) {
  const server = spawn("python3", [path.join(root, "scripts/browser/serve.py"), folder, "0"],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const line = text.split("\n")[0];
      if (text.includes("\n")) resolve(line.trim());
    });
    server.on("exit", (code) => reject(new Error(`the site server stopped (${code})`)));
  });
  return { url, close: () => server.kill() };
}

// Chromium found on PATH, or named by CHROMIUM.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (scripts/install-deps web installs Debian's)");
}

// A headless chromium with an empty profile, which close() deletes.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), "saravento-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                // A page in the background keeps its pace: the tests watch several at once.
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                "--autoplay-policy=no-user-gesture-required"];
  // The sandbox cannot start as root (CI); a player's browser keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           userDataDir: profile });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `test` (given the page's dump) until it returns something truthy; fails after `ms`.
export async function until(what, test, ms = 30000, every = 100, explain = null) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await sleep(every);
  }
  throw new Error(`waited ${ms} ms for ${what}` + (explain ? `: ${await explain()}` : ""));
}

export class Player {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("pageerror", (error) => this.errors.push(error.message));
  }

  // Opens the game at `url` in a viewport of the size given, and waits for the menu.
  static async open(browser, url, { width = 1280, height = 720, scale = 1 } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true,
                             isMobile: false, isLandscape: width >= height });
    const player = new Player(page);
    await page.goto(url);
    await player.menu();
    return player;
  }

  async menu() {
    await until("the game's first frame", () => this.page.evaluate(() => window.saravento?.ready));
    await until("the menu", async () => (await this.dump()).scene === 2 &&
                                         (await this.where("Canvas_Menu/TablePanel/BtnColorGame"))?.reached,
                30000);
  }

  dump() { return this.page.evaluate(() => window.saravento.dump()); }

  // Resolves once the game has played `count` more frames.
  frames(count) { return this.page.evaluate((n) => window.saravento.afterFrames(n), count); }

  // What a failed wait saw: the state, the controls one could press, and a picture of the page
  // in build/Web/test-failures.
  async explain() {
    const d = await this.dump();
    const pressable = Object.entries(d.buttons).filter(([, b]) => b.interactable).map(([k]) => k);
    const folder = path.join(root, "build/Web/test-failures");
    mkdirSync(folder, { recursive: true });
    const picture = path.join(folder, `${Date.now()}.png`);
    await this.page.screenshot({ path: picture });
    return JSON.stringify({ scene: d.scene, gameState: d.gameState, money: d.money, pressable,
                            picture, errors: this.errors });
  }
  where(path) { return this.page.evaluate((p) => window.saravento.where(p), path); }

  // The page point (CSS pixels) at fractions fx, fy of the control's drawn rect.
  async pointIn(path, fx = 0.5, fy = 0.5) {
    // Shown, reachable, and still: a panel sliding in would move away from the finger.
    let last = null;
    const r = await until(`${path} to be shown, reachable and still`, async () => {
      const w = await this.where(path);
      const still = w && w.reached && last && ["x", "y", "w", "h"].every((k) => w[k] === last[k]);
      last = w;
      return still ? w : null;
    }, 15000, 50);
    const box = await this.page.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return { x: b.left, y: b.top, w: b.width, h: b.height };
    });
    return { x: box.x + (r.x + r.w * fx) * box.w, y: box.y + (r.y + r.h * fy) * box.h };
  }

  // A finger's tap at the middle of the control (Input.dispatchTouchEvent).
  async tap(path) {
    const p = await this.pointIn(path);
    await this.page.touchscreen.tap(p.x, p.y);
    // A whole frame takes the touch before the next one.
    await this.frames(2);
  }

  // Taps the control when it is on the screen within `ms` (a guide shown once, say).
  async tapIfShown(path, ms = 1500) {
    try {
      await until(path, async () => (await this.where(path))?.reached, ms);
    } catch {
      return false;
    }
    await this.tap(path);
    return true;
  }

  // A finger pressed on the slider at fraction `from` of its width, dragged to `to` in a few
  // moves, and lifted.
  async drag(path, from, to, steps = 8) {
    const a = await this.pointIn(path, from);
    const b = await this.pointIn(path, to);
    await this.page.touchscreen.touchStart(a.x, a.y);
    await this.frames(1);
    for (let i = 1; i <= steps; ++i) {
      await this.page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / steps, a.y);
      await this.frames(1);
    }
    await this.page.touchscreen.touchEnd();
    await this.frames(2);
  }
}

// The three tables as a player finds them: the menu's buttons, the table's canvas, the help and
// the guide shown at a first visit, and two options to stake on (button, the verdict's word).
export const TABLES = [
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
export function signedCoins(text) {
  const amount = Number(text.replace(/[^0-9]/g, ""));
  return text.trim().startsWith("-") ? -amount : amount;
}

// Stakes on the option by touch; returns the coins it took from the wallet.
export async function stake(player, table, option, how) {
  const board = `${table.canvas}/BetBoard`;
  const before = (await player.dump()).money;
  await player.tap(`${table.canvas}/${option}`);
  await player.pointIn(`${board}/BtnConfirm`);
  if (how === "slider") await player.drag(`${board}/BetSlider`, 0.02, 0.12);
  else await player.tap(`${board}/${how}`);
  const field = (await player.dump()).texts[`${board}/AmountField/Text`];
  await player.tap(`${board}/BtnConfirm`);
  const taken = before - (await until("the stake to leave the wallet", async () => {
    const money = (await player.dump()).money;
    return money < before ? money : null;
  }, 5000));
  assert.equal(String(taken), field, `${option}: the wallet gave what the bet board showed`);
  return taken;
}


// Opens the table in Play from the menu, past its help and guide.
export async function sitAt(player, table) {
  await player.tap(table.button);
  await player.tap(table.play);
  await player.tapIfShown(table.info);
  await player.tapIfShown(table.guide);
  assert.equal((await player.dump()).gameMode, "Play");
}

// The power dragged and THROW (or SPIN) tapped; resolves with the state once the verdict shows.
// A dice table sends back the dice that came to rest tilted or off the board and waits, THROW
// lit again, for the player to throw them again: so does the player here, up to a few times.
// `exact` watches from inside the page, so the state returned is that of the very frame the
// verdict first shows (a test that closes the tab on that frame). `drag: false` leaves the power
// as it stands.
export async function throwAndWait(player, table, { exact = false, drag = true } = {}) {
  if (drag) await player.drag(`${table.canvas}/PowerSlider`, 0.1, 0.8);
  const spin = `${table.canvas}/BtnSpin`;
  const headline = `${table.canvas}/Verdict/VerdictPanel/Headline`;
  const explain = () => player.explain();
  // The verdict ({ done }), dice sent back with THROW lit again ({ sentBack }), or null while
  // the round plays; read in the page, and after each frame for up to `ms` of them, so that a
  // watch over frames returns the very frame the verdict first shows.
  const look = (ms) => player.page.evaluate(async (h, s, ms) => {
    for (const end = performance.now() + ms; ;) {
      const d = window.saravento.dump();
      if (d.gameState === "Complete" && d.texts[h]) return { done: d };
      if (d.gameState === "Waiting" && d.buttons[s]?.interactable) return { sentBack: true };
      if (performance.now() >= end) return null;
      await window.saravento.afterFrames(1);
    }
  }, headline, spin, ms);
  for (let throws = 1; ; ++throws) {
    await player.tap(spin);
    // A throw taken puts THROW out of reach until the round settles or sends dice back.
    await until(`throw ${throws} to be taken`, async () =>
      !(await player.dump()).buttons[spin]?.interactable, 5000, 50, explain);
    const outcome = await until(`the verdict after throw ${throws}`,
                                () => look(exact ? 40000 : 0), 40000, exact ? 0 : 200, explain);
    if (outcome.done) return outcome.done;
    assert.ok(table.dice, `${table.name} came back to waiting after a spin`);
    assert.ok(throws < 5, `${table.name} sent dice back ${throws} times in a row`);
  }
}

// What a dice table's verdict says came up: word -> dice ("PULA" or "PULA x2" on a chip).
export function diceShown(state, table) {
  const counts = new Map();
  for (let i = 1; i <= 3; ++i) {
    const word = state.texts[`${table.canvas}/Verdict/VerdictPanel/Chip${i}/Word`];
    if (!word) continue;
    const [name, times] = word.split(" x");
    counts.set(name, Number(times || 1));
  }
  return counts;
}
