#include "window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_settings.h"
#include "platform/log.h"
#include "platform/sharing.h"
#include "platform/ui.h"
#include "renderer.h"
#include "sprites.h"

namespace app {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// A stalled frame (a dragged window, a breakpoint) counts as this long at most.
constexpr float kLongestFrame = 0.1f;

// Window coordinates to reference units: the output may have more pixels than the window
// has screen units (high density displays).
rt::Vec2 ToReference(SDL_Window* window, SDL_Renderer* sdl, float x, float y) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    const float sx = static_cast<float>(ow) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(oh) / static_cast<float>(std::max(1, wh));
    return FitReference(ow, oh).ToReference(x * sx, y * sy);
}

rt::Vec2 FingerToReference(SDL_Renderer* sdl, float nx, float ny) {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    return FitReference(ow, oh).ToReference(nx * static_cast<float>(ow),
                                            ny * static_cast<float>(oh));
}

}  // namespace

namespace {

// Lines of at most `maxWidth` pixels, broken at spaces and after each '/' so that a long folder
// name wraps too; two at most, the last ending in "..." when the words go on.
std::vector<std::string> NoticeLines(Font& font, const std::string& text, int size, int maxWidth) {
    std::vector<std::string> pieces;  // each ends with the place it may break after
    std::string piece;
    for (char c : text) {
        piece += c;
        if (c == ' ' || c == '/') {
            pieces.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) pieces.push_back(piece);
    constexpr std::size_t kMostLines = 2;
    std::vector<std::string> lines;
    std::string line;
    for (const auto& p : pieces) {
        if (!line.empty() && font.Measure(line + p, size, false) > maxWidth) {
            if (lines.size() + 1 == kMostLines) {
                line += "...";
                break;
            }
            lines.push_back(line);
            line.clear();
        }
        line += p;
    }
    lines.push_back(line);
    for (auto& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
}

}  // namespace

void DrawNotice(SDL_Renderer* sdl, Renderer& renderer, const std::string& text) {
    if (text.empty()) return;
    Font& font = renderer.GetFont();
    const Letterbox layout = renderer.Layout();
    const SDL_Rect area = layout.Area();
    const int size = std::max(10, static_cast<int>(std::lround(20 * layout.scale)));
    const int pad = std::max(4, size / 2);
    const int maxWidth = area.w * 3 / 4;
    // Drawn every frame; the lines change only with the words or the window's size.
    static std::string wrappedText;
    static int wrappedSize = 0;
    static std::vector<std::string> lines;
    if (text != wrappedText || size != wrappedSize) {
        lines = NoticeLines(font, text, size, maxWidth);
        wrappedText = text;
        wrappedSize = size;
    }
    const int skip = font.LineSkip(size, false);
    int width = 0;
    for (const auto& line : lines) width = std::max(width, font.Measure(line, size, false));
    width = std::min(width, area.w - 2 * pad);
    const int height = skip * static_cast<int>(lines.size());
    const SDL_Rect box{area.x + (area.w - width) / 2 - pad, area.y + area.h - height - 2 * pad,
                       width + 2 * pad, height + pad};
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, 16, 26, 51, 255);  // the night blue of the backdrop
    SDL_RenderFillRect(sdl, &box);
    SDL_SetRenderDrawColor(sdl, 232, 38, 44, 255);  // the red of errors, as a rule on top
    const int ruleHeight = std::max(2, pad / 4);
    const SDL_Rect rule{box.x, box.y, box.w, ruleHeight};
    SDL_RenderFillRect(sdl, &rule);
    // Words that still do not fit are cut at the strip's edges rather than spill past them.
    SDL_RenderSetClipRect(sdl, &box);
    int y = box.y + pad / 2 + ruleHeight / 2;
    for (const auto& line : lines) {
        if (const Font::Line* shown = font.Render(line, size, false, {255, 200, 61, 255})) {
            const SDL_Rect dst{box.x + pad + (width - shown->width) / 2, y, shown->width,
                               shown->textureHeight};
            SDL_RenderCopy(sdl, shown->texture, nullptr, &dst);
        }
        y += skip;
    }
    SDL_RenderSetClipRect(sdl, nullptr);
}

namespace {

// Whether the machine has a graphics device a GL driver could draw on.
bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
}

// Whether `sdl` draws with a GL whose rasteriser runs on the processor (Mesa's llvmpipe,
// softpipe or swrast, as under Xvfb).
bool DrawsThroughSoftwareGl(SDL_Renderer* sdl) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(sdl, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).find("opengl") == std::string_view::npos) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string_view renderer(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (renderer.find(soft) != std::string_view::npos) return true;
    return false;
}

}  // namespace

int RunWindow(rt::Runtime& runtime, const WindowOptions& options) {
    // Only the subsystems the window needs: the sound backend opens and closes its own.
    const Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_InitSubSystem(systems) != 0) {
        rt::Log::Warning(std::string("Window: SDL did not start: ") + SDL_GetError());
        return 1;
    }

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(320, options.width), std::max(180, options.height), flags);
    if (!window) {
        rt::Log::Warning(std::string("Window: no window: ") + SDL_GetError());
        SDL_QuitSubSystem(systems);
        return 1;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    if (SDL_Surface* icon = PaintSprite("dice_color", 64, nullptr)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    // Offscreen, the frame is drawn in ARGB8888, where the software renderer's fills are
    // fastest, and handed to the front end (a browser's canvas, of its own size and order).
    const bool offscreenFrames = options.present && options.frameSize;
    SDL_Surface* offscreen = nullptr;
    auto drawOffscreen = [&]() -> SDL_Renderer* {
        int w = 0, h = 0;
        options.frameSize(w, h);
        offscreen = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                                   SDL_PIXELFORMAT_ARGB8888);
        return offscreen ? SDL_CreateSoftwareRenderer(offscreen) : nullptr;
    };
    SDL_Renderer* sdl = offscreenFrames ? drawOffscreen() : nullptr;
    if (!offscreenFrames) {
        // With no GPU at all, GL is not even tried: it would only load a rasteriser that runs on
        // the processor.
        const bool noGpu = !HasGpuDevice();
        if (noGpu) rt::Log::Info("Window: no GPU here; presenting in software");
        // SDL's software path would otherwise put its window surface in a GL texture again.
        const auto presentInSoftware = [] { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); };
        if (noGpu) presentInSoftware();
        sdl = noGpu ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (sdl && DrawsThroughSoftwareGl(sdl)) {
            // With no GPU (a virtual display, a machine without one) a GL texture is one more
            // copy rasterised on the processor: SDL's own software path presents the frame the
            // renderer draws as it is. The window is made again so that GL is let go of.
            rt::Log::Info("Window: the only GL here draws on the processor; presenting in software");
            SDL_DestroyRenderer(sdl);
            int x = 0, y = 0, w = 0, h = 0;
            SDL_GetWindowPosition(window, &x, &y);
            SDL_GetWindowSize(window, &w, &h);
            SDL_DestroyWindow(window);
            window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
            if (!window) {
                rt::Log::Warning(std::string("Window: no window: ") + SDL_GetError());
                SDL_QuitSubSystem(systems);
                return 1;
            }
            SDL_SetWindowMinimumSize(window, 320, 180);
            presentInSoftware();
            sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        rt::Log::Warning(std::string("Window: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(systems);
        return 1;
    }

    // A receipt's code the player taps goes to the desktop's clipboard.
    rt::Sharing::SetCopier([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) == 0) return true;
        rt::Log::Warning(std::string("Window: the clipboard did not take the text: ") + SDL_GetError());
        return false;
    });

    int result = 0;
    {
        // Pictures and words need their transparency: a window without an alpha channel
        // (X11 gives RGB888) still gets textures that keep it.
        Uint32 textureFormat = SDL_GetWindowPixelFormat(window);
        if (offscreenFrames || !SDL_ISPIXELFORMAT_ALPHA(textureFormat))
            textureFormat = SDL_PIXELFORMAT_ARGB8888;
        auto renderer = std::make_unique<Renderer>(sdl, textureFormat);
        // Drawn on the processor, the frame's pixels are at hand: the offscreen surface, or
        // the window's own.
        SDL_RendererInfo drawing{};
        const bool onSurface = offscreenFrames || (SDL_GetRendererInfo(sdl, &drawing) == 0 &&
                                                   (drawing.flags & SDL_RENDERER_SOFTWARE) != 0);
        const std::function<SDL_Surface*()> surface = [&offscreen, window, offscreenFrames] {
            return offscreenFrames ? offscreen : SDL_GetWindowSurface(window);
        };
        if (onSurface) renderer->DrawsOn(surface);

        // A frame that would look like the one on the screen is not drawn again: an idle menu
        // then costs next to nothing. The window's own events (exposed, resized) and a slow
        // heartbeat redraw anyway.
        bool drawn = false;
        bool redraw = true;
        std::uint64_t shown = 0;
        std::uint64_t shownView = 0;
        Uint64 lastDrawn = 0;
        const Uint64 heartbeat = SDL_GetPerformanceFrequency() / 2;
        const Uint64 controlsOnlyPeriod = SDL_GetPerformanceFrequency() / 30;
        std::vector<ControlMark> shownControls, controls;
        runtime.SetDrawHook([&] {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(sdl, &ow, &oh);
            const std::string notice = options.notice ? options.notice() : std::string();
            std::uint64_t view = 0;
            const std::uint64_t signature =
                FrameSignature(runtime, ow, oh, &view, &controls) ^
                (std::hash<std::string>{}(notice)*31);
            const Uint64 now = SDL_GetPerformanceCounter();
            // A frame whose only change is in its controls (a pulsing gift, a fade, a label)
            // is drawn at most 30 times a second: smooth enough for controls, and an idle
            // menu or table stays light. A moving 3D view is drawn every frame.
            const bool controlsOnly = signature != shown && view == shownView;
            const bool tooSoon = controlsOnly && now - lastDrawn < controlsOnlyPeriod;
            drawn = redraw || (signature != shown && !tooSoon) || now - lastDrawn >= heartbeat;
            if (!drawn) return;
            // Drawn on the processor, the frame stays in its surface between presents, so
            // where only some controls changed (a pulsing gift on an idle table) only their
            // pixels are drawn again.
            SDL_RendererInfo info{};
            const bool kept = SDL_GetRendererInfo(sdl, &info) == 0 &&
                              (info.flags & SDL_RENDERER_SOFTWARE) != 0;
            std::optional<SDL_Rect> part;
            if (kept && !redraw && controlsOnly && notice.empty())
                part = ChangedArea(shownControls, controls, ow, oh);
            if (part && (part->w <= 0 || part->h <= 0)) {
                drawn = false;
            } else {
                renderer->DrawFrame(runtime, part ? &*part : nullptr);
                DrawNotice(sdl, *renderer, notice);
            }
            std::swap(shownControls, controls);
            shown = signature;
            shownView = view;
            lastDrawn = now;
            redraw = false;
        });
        SDL_StopTextInput();
        bool typing = false;
        bool running = true;
        bool mouseDown = false;
        SDL_FingerID finger = 0;
        bool fingerDown = false;
        int frame = 0;
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        bool screenKeptAwake = !SDL_IsScreenSaverEnabled();
        bool vsync = false;

        while (running) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                switch (e.type) {
                    case SDL_QUIT:
                        running = false;
                        break;
                    case SDL_WINDOWEVENT:
                        redraw = true;
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        // Touches also arrive as mouse presses; they are taken as touches below.
                        if (e.button.which == SDL_TOUCH_MOUSEID ||
                            e.button.button != SDL_BUTTON_LEFT)
                            break;
                        mouseDown = true;
                        rt::UIInput::PointerDown(
                            runtime, ToReference(window, sdl, static_cast<float>(e.button.x),
                                                 static_cast<float>(e.button.y)));
                        break;
                    case SDL_MOUSEMOTION:
                        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                        rt::UIInput::PointerMove(
                            runtime, ToReference(window, sdl, static_cast<float>(e.motion.x),
                                                 static_cast<float>(e.motion.y)));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.which == SDL_TOUCH_MOUSEID ||
                            e.button.button != SDL_BUTTON_LEFT)
                            break;
                        if (!mouseDown) break;
                        mouseDown = false;
                        rt::UIInput::PointerUp(
                            runtime, ToReference(window, sdl, static_cast<float>(e.button.x),
                                                 static_cast<float>(e.button.y)));
                        break;
                    case SDL_FINGERDOWN:
                        if (fingerDown) break;  // one finger plays at a time
                        fingerDown = true;
                        finger = e.tfinger.fingerId;
                        rt::UIInput::PointerDown(runtime,
                                                 FingerToReference(sdl, e.tfinger.x, e.tfinger.y));
                        break;
                    case SDL_FINGERMOTION:
                        if (fingerDown && e.tfinger.fingerId == finger)
                            rt::UIInput::PointerMove(
                                runtime, FingerToReference(sdl, e.tfinger.x, e.tfinger.y));
                        break;
                    case SDL_FINGERUP:
                        if (!fingerDown || e.tfinger.fingerId != finger) break;
                        fingerDown = false;
                        rt::UIInput::PointerUp(runtime,
                                               FingerToReference(sdl, e.tfinger.x, e.tfinger.y));
                        break;
                    case SDL_TEXTINPUT:
                        rt::UIInput::TypeText(e.text.text);
                        break;
                    case SDL_KEYDOWN: {
                        // Digits a focused field types arrive as text; the others are table keys.
                        const SDL_Keycode sym = e.key.keysym.sym;
                        char key = 0;
                        if (sym >= SDLK_0 && sym <= SDLK_9)
                            key = static_cast<char>('0' + (sym - SDLK_0));
                        if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9)
                            key = static_cast<char>('1' + (sym - SDLK_KP_1));
                        if (sym == SDLK_KP_0) key = '0';
                        if (key && !typing && options.onKey) {
                            options.onKey(key);
                            break;
                        }
                        switch (sym) {
                            case SDLK_BACKSPACE:
                                rt::UIInput::Backspace();
                                break;
                            case SDLK_RETURN:
                            case SDLK_KP_ENTER:
                                if (!options.onKey || !options.onKey('\n')) rt::UIInput::Submit();
                                break;
                            case SDLK_SPACE:
                                if (options.onKey && !e.key.repeat) options.onKey(' ');
                                break;
                            case SDLK_r:
                                if (options.onKey && !e.key.repeat) options.onKey('r');
                                break;
                            case SDLK_ESCAPE:
                                if (options.onEscape)
                                    options.onEscape();
                                else
                                    running = false;
                                break;
                            case SDLK_F11: {
                                const bool full =
                                    (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                                    SDL_WINDOW_FULLSCREEN_DESKTOP;
                                SDL_SetWindowFullscreen(window,
                                                        full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                                break;
                            }
                            default:
                                if (options.onOtherKey && !e.key.repeat && !typing)
                                    options.onOtherKey();
                                break;
                        }
                        break;
                    }
                    default:
                        break;
                }
            }
            if (!running) break;
            int frameWidth = 0, frameHeight = 0;
            if (offscreenFrames) options.frameSize(frameWidth, frameHeight);
            if (offscreenFrames && (std::max(1, frameWidth) != offscreen->w ||
                                    std::max(1, frameHeight) != offscreen->h)) {
                // The offscreen frame follows the front end's new size, with a renderer of its own.
                redraw = true;
                renderer.reset();
                SDL_DestroyRenderer(sdl);
                SDL_FreeSurface(offscreen);
                sdl = drawOffscreen();
                if (!sdl) {
                    rt::Log::Warning(std::string("Window: no renderer: ") + SDL_GetError());
                    result = 1;
                    break;
                }
                renderer = std::make_unique<Renderer>(sdl, textureFormat);
                renderer->DrawsOn(surface);
            }

            // The keyboard types only while a field has the focus.
            const bool wantsText = rt::UIInput::Focused() != nullptr;
            if (wantsText != typing) {
                typing = wantsText;
                if (typing)
                    SDL_StartTextInput();
                else
                    SDL_StopTextInput();
            }

            const Uint64 now = SDL_GetPerformanceCounter();
            const float elapsed =
                static_cast<float>(static_cast<double>(now - last) / ticksPerSecond);
            last = now;
            drawn = false;
            runtime.Step(std::clamp(elapsed, 0.0f, kLongestFrame));
            if (drawn) SDL_RenderPresent(sdl);
            if (drawn && offscreenFrames) options.present(*offscreen);
            ++frame;
            if (options.afterFrame) options.afterFrame(frame);
            if (options.maxFrames > 0 && frame >= options.maxFrames) running = false;

            // The game's display settings, set on the sound player's first frame, rule the pace.
            const int rate = rt::DisplaySettings::targetFrameRate;
            const double frameSeconds = rate > 0 ? 1.0 / rate : kFrameSeconds;
            if (rt::DisplaySettings::neverSleep != screenKeptAwake) {
                screenKeptAwake = rt::DisplaySettings::neverSleep;
                if (screenKeptAwake)
                    SDL_DisableScreenSaver();
                else
                    SDL_EnableScreenSaver();
            }
            if ((rt::DisplaySettings::vSyncCount > 0) != vsync) {
                vsync = rt::DisplaySettings::vSyncCount > 0;
                SDL_RenderSetVSync(sdl, vsync ? 1 : 0);
            }
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
            // A slow frame pauses for no time, which still gives the system its turn (a
            // browser's front end waits there for its own work between frames).
            SDL_Delay(spent < frameSeconds ? static_cast<Uint32>((frameSeconds - spent) * 1000.0)
                                           : 0);
        }
        runtime.SetDrawHook({});
        if (typing) SDL_StopTextInput();
    }
    rt::Sharing::SetCopier({});
    if (sdl) SDL_DestroyRenderer(sdl);
    if (offscreen) SDL_FreeSurface(offscreen);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(systems);
    return result;
}

}  // namespace app
