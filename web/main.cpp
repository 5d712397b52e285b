// saravento in a browser: the desktop program's window, drawing and sound (SDL2's browser
// backend puts them in the page's canvas and Web Audio), with the data folder on IndexedDB.
// The page (web/saravento-page.js) mounts and loads /data before main runs; every fsync of a
// save file or of the settings store waits until IndexedDB holds the folder, so what the game
// counts as written is kept when the tab closes.
#include <emscripten.h>

#include <SDL.h>
#include <spawn.h>

#include <cerrno>
#include <memory>
#include <sstream>
#include <string>

#include "platform/audio.h"
#include "platform/local_clock.h"
#include "platform/local_notifications.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene_object.h"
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
#include "platform/sharing.h"
#include "url_notice.h"
#include "window.h"

extern "C" void saravento_keep_sdl_helpers();

namespace {

EM_JS(int, OpenInNewTab, (const char* address), {
    const opened = window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
    return opened === null ? 0 : 1;
});

EM_JS(void, TellPageFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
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
std::ostringstream unused;

}  // namespace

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
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_Renderer* sdl = window ? SDL_GetRenderer(window) : nullptr;
    int ow = 0, oh = 0;
    if (!element || !sdl || SDL_GetRendererOutputSize(sdl, &ow, &oh) != 0 || ow <= 0 || oh <= 0)
        return text.c_str();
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

int main() {
    saravento_keep_sdl_helpers();
    // The same pictures as the desktop's software renderer, whatever WebGL the browser has.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    rt::Resources::SetAssetDirectory("/assets");
    app::SessionOptions options;
    options.dataDir = "/data";
    // Kept for the page's whole life: the tab's closing ends it, not main.
    session = new app::GameSession(options);
    const std::string problem = session->StoreProblem();
    if (!problem.empty()) rt::Log::Warning("saravento: progress is not being saved: " + problem);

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
    window.onEscape = [&runtime] { app::HandleEscape(runtime); };
    window.onKey = [&runtime](char key) { return app::HandleKey(runtime, key); };
    window.notice = [addresses] {
        const std::string problem = session->StoreProblem();
        if (!problem.empty()) return "Progress is not being saved: " + problem;
        return addresses->Notice();
    };
    window.afterFrame = [](int frame) {
        if (frame == 1) TellPageFirstFrame();
        if (frame % 60 == 0) rt::LocalNotifications::DeliverDue(rt::LocalClock::Now());
    };
    return app::RunWindow(runtime, window);
}
