// The page around the game: the data folder on IndexedDB, sound started by the first touch,
// full screen, the exported progress, the offline cache, and a small window.saravento for
// the tests and the benchmark page.
"use strict";

const DATA = "/data";
const canvas = document.getElementById("canvas");
const status = document.getElementById("status");

// Promises waiting for a frame: [frame number, resolve].
const frameWaiters = [];

const saravento = {
  ready: false,        // the game's first frame is on the screen
  firstFrameAt: null,  // ms since the page started loading
  frame: 0,            // the last frame on the screen
  // Resolves once `count` more frames are on the screen (a touch is taken by the next one), in
  // the pause after the last: what it reads then is what the screen shows.
  afterFrames(count = 1) {
    return new Promise((resolve) => frameWaiters.push([saravento.frame + count, resolve]));
  },
  // The exports are called straight, not through ccall: between frames the game's main is
  // asleep (asyncify), and ccall would take the call for one that went to sleep too.
  dump() { return JSON.parse(UTF8ToString(Module._saravento_dump())); },
  where(path) {
    const size = lengthBytesUTF8(path) + 1;
    const text = Module._malloc(size);
    try {
      stringToUTF8(path, text, size);
      return JSON.parse(UTF8ToString(Module._saravento_where(text)));
    } finally {
      Module._free(text);
    }
  },
  // The work of each frame since the last call, in ms.
  frameTimes() { return JSON.parse(UTF8ToString(Module._saravento_frame_times())); },
  // The data folder's files, as the game wrote them (name -> bytes).
  files() {
    const out = {};
    for (const name of FS.readdir(DATA)) {
      if (name === "." || name === "..") continue;
      const path = DATA + "/" + name;
      if (FS.isFile(FS.stat(path).mode)) out[name] = FS.readFile(path);
    }
    return out;
  },
};
window.saravento = saravento;

// ?seed=N plays from that seed; ?script=TEXT plays a test script first, in a game of its own
// kept in memory (the player's saved game is not opened).
const asked = new URLSearchParams(location.search);
const pageArguments = [];
if (asked.has("seed")) pageArguments.push("--seed", asked.get("seed"));
if (asked.has("script")) pageArguments.push("--script", "/tmp/page-script.txt");

var Module = {
  canvas,
  arguments: pageArguments,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  setStatus: (text) => { status.textContent = text; },
  preRun: [() => {
    if (asked.has("script")) FS.writeFile("/tmp/page-script.txt", asked.get("script"));
    // The player's folder lives in IndexedDB; it is read back before the game starts.
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency("data folder");
    FS.syncfs(true, (error) => {
      if (error) console.warn("saravento: the saved data could not be read back:", error);
      removeRunDependency("data folder");
    });
  }],
  onFrame(frame) {
    saravento.frame = frame;
    for (let i = frameWaiters.length - 1; i >= 0; --i) {
      if (frameWaiters[i][0] <= frame) frameWaiters.splice(i, 1)[0][1]();
    }
  },
  onFirstFrame() {
    saravento.firstFrameAt = performance.now();
    saravento.ready = true;
    status.textContent = "";
  },
};

// Browsers start sound only after a gesture: the first touch, click or key resumes it.
function resumeSound() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state === "suspended") context.resume();
}
for (const kind of ["pointerdown", "touchend", "keydown"])
  window.addEventListener(kind, resumeSound, { capture: true, passive: true });

// A finger's press should not scroll, zoom or bring up the page's own menus.
canvas.addEventListener("touchmove", (event) => event.preventDefault(), { passive: false });

document.getElementById("fullscreen").addEventListener("click", () => {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
  canvas.focus();
});

document.getElementById("export").addEventListener("click", () => {
  const list = document.getElementById("exported-files");
  list.replaceChildren();
  for (const [name, bytes] of Object.entries(saravento.files())) {
    if (name.endsWith(".tmp")) continue;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = name;
    link.textContent = name;
    const item = document.createElement("li");
    item.append(link, ` (${bytes.length} bytes)`);
    list.append(item);
  }
  document.getElementById("exported").showModal();
});

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("sw.js").catch((error) =>
    console.warn("saravento: no offline copy:", error));
}
