// saravento in a browser: the desktop program's window, drawing and sound (SDL2's browser
// backend puts them in the page's canvas and Web Audio), with the data folder on IndexedDB.
// The page (web/saravento-page.js) mounts and loads /data before main runs. An fsync of a save
// file or of the settings store marks the folder to be kept: at the frame's end, before the
// frame is shown, the page waits until IndexedDB holds the folder (one transaction for every
// file the frame wrote), so nothing the player has seen settled is lost when the tab closes.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/local_clock.h"
#include "platform/local_notifications.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
#include "platform/sharing.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "platform/url_opener.h"
#include "renderer.h"
#include "screenshot.h"
#include "sdl_audio_backend.h"
#include "session/escape_key.h"
#include "session/game_session.h"
#include "session/key_router.h"
#include "session/script_runner.h"
#include "url_notice.h"
#include "window.h"

extern "C" void saravento_keep_sdl_helpers();

namespace {

EM_JS(int, OpenInNewTab, (const char* address), {
    const opened = window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
    return opened === null ? 0 : 1;
});

// Canvas pixels (R, G, B, A in memory) into the canvas, as they are: the ImageData is a view
// of the wasm memory, made anew each frame (memory growth moves the buffer).
EM_JS(void, PutCanvasPixels, (const void* pixels, int width, int height), {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    if (!Module.frameContext || Module.frameContext.canvas !== canvas)
        Module.frameContext = canvas.getContext("2d");
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.frameContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

// The frame (ARGB8888: B, G, R, A in memory) in the canvas's order, opaque. The loop is plain
// so that the compiler does it four pixels at a time (wasm SIMD).
void PutFrame(const SDL_Surface& frame) {
    static std::vector<std::uint32_t> canvasPixels;
    const int width = frame.w, height = frame.h;
    canvasPixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t* out = canvasPixels.data();
    for (int y = 0; y < height; ++y) {
        const void* start = static_cast<const unsigned char*>(frame.pixels) +
                            static_cast<std::ptrdiff_t>(y) * frame.pitch;
        const auto* row = static_cast<const std::uint32_t*>(start);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            *out++ = 0xff000000u | (p & 0x0000ff00u) | ((p & 0xffu) << 16) | ((p >> 16) & 0xffu);
        }
    }
    PutCanvasPixels(canvasPixels.data(), width, height);
}

EM_JS(void, TellPageFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, TellPageFrameShown, (int frame), {
    if (Module.onFrame) Module.onFrame(frame);
});

// The rest of the frame's time to the browser; a frame that took all of it still lets the page
// take its touches and draw (a message, not a timer: nested timers wait 4 ms at least).
EM_ASYNC_JS(void, GiveBrowserItsTurn, (int ms), {
    await new Promise((resolve) => {
        if (ms > 0) {
            setTimeout(resolve, ms);
            return;
        }
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
    });
});

// The data folder copied to IndexedDB (the window's loop waits for it between frames).
EM_ASYNC_JS(int, KeepDataFolder, (), {
    return await new Promise((resolve) => FS.syncfs(false, (error) => {
        if (error) console.warn("saravento: the data folder could not be kept:", error);
        resolve(error ? 0 : 1);
    }));
});

// Only web addresses leave the page, in a new tab that cannot reach back into this one.
class BrowserUrlOpener : public rt::UrlOpener {
public:
    bool Open(const std::string& address) override {
        if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) return false;
        return OpenInNewTab(address.c_str()) != 0;
    }
};

app::GameSession* session = nullptr;

// The work of each frame in ms (events, logic, physics, drawing, and the present into the
// canvas), from the window's wake-up after its pause to the frame on the canvas; the benchmark
// page reads them. The
// window's pauses are SDL_Delay, wrapped at link time (--wrap=SDL_Delay).
std::vector<double> frameWork;
double awake = 0;
constexpr std::size_t kMostFrames = 36000;
// What the page's state reader would print; it prints nothing.
std::ostringstream unused;

// An fsync since the folder was last kept.
bool keepWanted = false;
// The frame drawn and not yet shown (the window's offscreen picture, whole until the next frame).
const SDL_Surface* drawnFrame = nullptr;
// Set at a frame's end: the SDL_Delay that follows is the window's pause between frames.
bool betweenFrames = false;
int framesPlayed = 0;
int framesPut = 0;

}  // namespace

// Between frames: the data folder kept if the frame wrote to it, then the frame shown, then the
// browser's turn (touches, drawing, the tests' questions) for the rest of the frame's time.
// SDL's own pauses (its simulated vsync) return at once: the window's pause is the page's pace.
extern "C" void __wrap_SDL_Delay(Uint32 ms) noexcept {
    if (!betweenFrames) return;
    betweenFrames = false;
    double kept = 0;
    if (keepWanted) {
        keepWanted = false;
        const double start = emscripten_get_now();
        KeepDataFolder();
        kept = emscripten_get_now() - start;
    }
    if (drawnFrame) {
        PutFrame(*drawnFrame);
        drawnFrame = nullptr;
        if (++framesPut == 1) TellPageFirstFrame();
    }
    // The wait for IndexedDB is the browser's, not the frame's: the page is free meanwhile.
    if (framesPlayed > 1 && frameWork.size() < kMostFrames)
        frameWork.push_back(emscripten_get_now() - awake - kept);
    TellPageFrameShown(framesPlayed);
    GiveBrowserItsTurn(static_cast<int>(ms));
    awake = emscripten_get_now();
}

// On a disk the game's fsync waits for the file; here the folder is kept before the frame shows.
extern "C" int __wrap_fsync(int fd) noexcept {
    if (fcntl(fd, F_GETFD) == -1) return -1;
    keepWanted = true;
    return 0;
}

// The frame times since the last call, as a JSON array of ms.
extern "C" EMSCRIPTEN_KEEPALIVE const char* saravento_frame_times() {
    static std::string text;
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < frameWork.size(); ++i) out << (i ? "," : "") << frameWork[i];
    out << ']';
    frameWork.clear();
    text = out.str();
    return text.c_str();
}

// A page starts no programs: the desktop's openers (xdg-open, notify-send) are not there, and
// the runtime takes that as it takes a missing one.
extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
    return ENOSYS;
}

// For the page and its tests: the state the headless runner's `dump` prints, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* saravento_dump() {
    static std::string text;
    if (!session) return "{}";
    app::ScriptRunner reader(session->Runtime(), unused, unused);
    text = reader.Dump().dump();
    return text.c_str();
}

// Where the control at `path` is, as fractions of the canvas (x, y, width, height, and
// whether a tap at its centre reaches it), or "null" when there is none; the tests tap there.
extern "C" EMSCRIPTEN_KEEPALIVE const char* saravento_where(const char* path) {
    static std::string text;
    text = "null";
    if (!session) return text.c_str();
    rt::Runtime& runtime = session->Runtime();
    rt::SceneObject* object = runtime.Find(path);
    auto* element = object ? object->GetComponent<rt::UIElement>() : nullptr;
    // The frame is drawn at the canvas's own pixels.
    int ow = 0, oh = 0;
    emscripten_get_canvas_element_size("#canvas", &ow, &oh);
    if (!element || ow <= 0 || oh <= 0) return text.c_str();
    const rt::Rect r = element->ScreenRect();
    const SDL_FRect px = app::FitReference(ow, oh).ToPixels(r);
    auto* selectable = object->GetComponent<rt::Selectable>();
    const bool reached =
        selectable && rt::UIInput::HitTest(runtime, r.Center()) == selectable;
    std::ostringstream out;
    out << "{\"x\":" << px.x / ow << ",\"y\":" << px.y / oh << ",\"w\":" << px.w / ow
        << ",\"h\":" << px.h / oh << ",\"reached\":" << (reached ? "true" : "false") << "}";
    text = out.str();
    return text.c_str();
}

// The page's own options (web/saravento-page.js turns its address's ?seed=N&script=... into
// them): a seed, and a play-test script played at 1/60 s a frame before the window opens, as
// `saravento --screenshot` plays it.
struct PageOptions {
    std::optional<std::uint64_t> seed;
    std::string script;
};

PageOptions ReadOptions(int argc, char** argv) {
    PageOptions page;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i], value = argv[i + 1];
        if (name == "--seed") {
            std::uint64_t seed = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (error == std::errc() && end == value.data() + value.size()) page.seed = seed;
        } else if (name == "--script") {
            page.script = value;
        }
    }
    return page;
}

// The frame's pixels: the canvas's CSS size times the device's pixel ratio, so the picture
// is sharp on a phone, up to two pixels a CSS pixel (past that the browser scales the last
// step: three times the pixels of a laptop's frame would cost a phone its pace).
void FrameSize(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = std::min(2.0, std::max(1.0, emscripten_get_device_pixel_ratio()));
    width = static_cast<int>(cssWidth * ratio + 0.5);
    height = static_cast<int>(cssHeight * ratio + 0.5);
}

// A scripted page shows the frame the script ended on, as the desktop's --screenshot does,
// and stands still: the window and its drawing are kept, nothing steps.
int ShowStill(rt::Runtime& runtime) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Saravento", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The canvas takes the page's size (and pixel ratio) with the window's first events.
    SDL_PumpEvents();
    int width = 0, height = 0;
    FrameSize(width, height);
    SDL_Surface* frame = window ? SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width),
                                                                 std::max(1, height), 32,
                                                                 SDL_PIXELFORMAT_ARGB8888)
                                : nullptr;
    SDL_Renderer* sdl = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!sdl) return 1;
    static app::Renderer* renderer = new app::Renderer(sdl, SDL_PIXELFORMAT_ARGB8888);
    renderer->DrawFrame(runtime);
    SDL_RenderPresent(sdl);
    PutFrame(*frame);
    TellPageFirstFrame();
    return 0;
}

int main(int argc, char** argv) {
    saravento_keep_sdl_helpers();
    // The same pictures as the desktop's software renderer, whatever WebGL the browser has.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    rt::Resources::SetAssetDirectory("/assets");
    const PageOptions page = ReadOptions(argc, argv);
    app::SessionOptions options;
    options.dataDir = "/data";
    options.seed = page.seed;
    if (!page.script.empty()) {
        // A script from the address plays a game of its own, kept in memory: a link can never
        // spend the player's coins.
        options.dataDir = "/scripted";
        options.inMemoryStore = true;
        options.logToFile = false;
    }
    // Kept for the page's whole life: the tab's closing ends it, not main.
    session = new app::GameSession(options);
    const std::string problem = session->StoreProblem();
    if (!problem.empty()) rt::Log::Warning("saravento: progress is not being saved: " + problem);
    if (!page.script.empty()) {
        session->Runtime().Step(app::ScriptRunner::kFrame);
        app::ScriptRunner runner(session->Runtime(), std::cout, std::cerr);
        runner.ShowFirstInLog(session->StartLog());
        std::ifstream in(page.script);
        if (runner.Run(in) != 0) rt::Log::Warning("saravento: the page's script had faults");
    }

    auto opener = std::make_unique<app::NoticingUrlOpener>(
        std::make_unique<BrowserUrlOpener>(),
        [] { return static_cast<double>(rt::Time::RealTime()); });
    const app::NoticingUrlOpener* addresses = opener.get();
    rt::UrlOpener::Install(std::move(opener));
    if (auto device = app::SdlAudioBackend::TryOpen()) rt::AudioBackend::Install(std::move(device));

    rt::Runtime& runtime = session->Runtime();
    rt::Sharing::SetScreenCapture([&runtime](const std::filesystem::path& p) {
        return app::SaveScreenshot(runtime, p.string(), 1280, 720);
    });
    app::WindowOptions window;
    window.frameSize = FrameSize;
    window.present = [](const SDL_Surface& frame) { drawnFrame = &frame; };
    window.onEscape = [&runtime] { app::HandleEscape(runtime); };
    window.onKey = [&runtime](char key) { return app::HandleKey(runtime, key); };
    window.onOtherKey = [&runtime] { app::SkipStart(runtime); };
    window.notice = [addresses] {
        const std::string problem = session->StoreProblem();
        if (!problem.empty()) return "Progress is not being saved: " + problem;
        return addresses->Notice();
    };
    window.afterFrame = [](int frame) {
        if (frame % 60 == 0) rt::LocalNotifications::DeliverDue(rt::LocalClock::Now());
        framesPlayed = frame;
        betweenFrames = true;
    };
    if (!page.script.empty()) return ShowStill(runtime);
    return app::RunWindow(runtime, window);
}
