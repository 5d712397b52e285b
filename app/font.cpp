/*
 * Finds a font file, opens it per size and weight on demand, and turns text into textures,
 * measurements and wrapped lines. The drawing and measuring methods all reach a font through Get,
 * so the size clamp and the fallback from bold to regular sit in one place. Render, Wrap and Fit
 * keep caches stamped with frame_, and EndFrame advances that counter and drops stale entries.
 * What these three return points into the caches, so a caller asks again each frame and must not
 * hold a result past the EndFrame that may erase it.
 */
#include "font.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/log.h"

namespace app {
namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Text not drawn for this many frames is let go; a label that stays on screen keeps its texture.
constexpr std::uint64_t kKeepFrames = 90;
// A threshold, not a cap: above it EndFrame drops lines left unused in the frame just ended, but
// lines drawn in that frame stay even if they number more.
constexpr std::size_t kMaxLines = 2000;

// Runs fc-match through the shell and returns the path it prints, or an empty string when the pipe
// cannot be opened or nothing is printed. The pattern is put between single quotes, so it must not
// contain one.
std::string FcMatch(const char* pattern) {
    const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::size_t Font::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::string>{}(std::get<0>(k));
    h ^=
        static_cast<std::size_t>(std::get<1>(k)) * 0x9e3779b97f4a7c15ull + (std::get<2>(k) ? 1 : 0);
    h ^= (static_cast<std::size_t>(std::get<3>(k)) << 1) + (std::get<4>(k) ? 7 : 0);
    return h;
}

// A SARAVENTO_FONT file serves bold and regular alike. The last path is returned without a check,
// which is why the constructor tests regularPath_ and Get copes with a file that does not open.
std::string Font::ResolvePath(bool bold) {
    if (const char* env = std::getenv("SARAVENTO_FONT"); env && IsFile(env)) return env;
    const std::string matched = FcMatch(bold ? "DejaVu Sans:bold" : "DejaVu Sans");
    if (IsFile(matched)) return matched;
    if (bold && IsFile(kFallbackBold)) return kFallbackBold;
    return kFallbackRegular;
}

Font::Font(SDL_Renderer* renderer, Uint32 textureFormat)
    : renderer_(renderer), format_(textureFormat) {
    if (TTF_Init() != 0) {
        rt::Log::Warning(std::string("Font: SDL_ttf did not start: ") + TTF_GetError());
        return;
    }
    boldPath_ = ResolvePath(true);
    regularPath_ = ResolvePath(false);
    if (!IsFile(regularPath_)) regularPath_ = boldPath_;
    ok_ = Get(24, true) != nullptr || Get(24, false) != nullptr;
    if (!ok_) rt::Log::Warning("Font: no font file could be opened; text is not drawn");
}

// Fonts are closed before TTF_Quit because closing them needs the library still running. The null
// checks matter since failed renderings and failed opens are cached as null.
Font::~Font() {
    for (auto& [key, entry] : lines_)
        if (entry.line.texture) SDL_DestroyTexture(entry.line.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* Font::Get(int pixelSize, bool bold) {
    if (pixelSize < 6) pixelSize = 6;
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const std::string& path = bold ? boldPath_ : regularPath_;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font && bold) font = TTF_OpenFont(regularPath_.c_str(), pixelSize);
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A null is stored too, so a font that cannot be opened is tried once per size and weight and
    // not on every call.
    fonts_[key] = font;
    return font;
}

SDL_Surface* Font::RenderSurface(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    if (!font || text.empty()) return nullptr;
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

const Font::Line* Font::Render(const std::string& text, int pixelSize, bool bold, SDL_Color color,
                               bool shadow) {
    if (text.empty() || !renderer_) return nullptr;
    // Alpha is left out of the key and the drawing uses 255, so colours that differ only in alpha
    // share one texture. Red 255, green 128, blue 0 packs to 0xFF8000.
    const Uint32 packed =
        (static_cast<Uint32>(color.r) << 16) | (static_cast<Uint32>(color.g) << 8) | color.b;
    Key key{text, pixelSize, bold, packed, shadow};
    // A cached failure counts as a hit: it gives nullptr again without another attempt, until
    // EndFrame drops the entry.
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame_;
        return it->second.line.texture ? &it->second.line : nullptr;
    }
    Entry entry;
    entry.lastUsed = frame_;
    TTF_Font* font = Get(pixelSize, bold);
    SDL_Surface* words =
        font ? TTF_RenderUTF8_Blended(font, text.c_str(), {color.r, color.g, color.b, 255})
             : nullptr;
    if (words) {
        entry.line.width = words->w;
        entry.line.height = words->h;
        entry.line.textureHeight = words->h;
        SDL_Surface* picture = words;
        if (shadow) {
            // The colour is baked in with its shadow, so a frame draws each line in one plain
            // blend.
            const int offset = std::max(1, pixelSize / 18);
            SDL_Surface* dark = TTF_RenderUTF8_Blended(font, text.c_str(), {0, 0, 0, 255});
            SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, words->w, words->h + offset, 32,
                                                               SDL_PIXELFORMAT_ARGB8888);
            if (dark && both) {
                // The order matters: clear to transparent, then the shadow at 115/255, about 45
                // percent, then the words over it. The offset is 1 at size 12 and 2 at size 36.
                SDL_FillRect(both, nullptr, 0);
                SDL_SetSurfaceBlendMode(dark, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceAlphaMod(dark, 115);
                SDL_Rect below{0, offset, dark->w, dark->h};
                SDL_BlitSurface(dark, nullptr, both, &below);
                SDL_SetSurfaceBlendMode(words, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(words, nullptr, both, nullptr);
                entry.line.textureHeight = both->h;
                SDL_FreeSurface(words);
                picture = both;
                // picture owns this surface now; clearing the pointer keeps the code below from
                // freeing it a second time.
                both = nullptr;
            }
            if (dark) SDL_FreeSurface(dark);
            if (both) SDL_FreeSurface(both);
        }
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(picture, format_, 0);
        SDL_FreeSurface(picture);
        if (converted) {
            entry.line.texture = SDL_CreateTextureFromSurface(renderer_, converted);
            SDL_FreeSurface(converted);
        }
        if (entry.line.texture) {
            SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.line.texture, SDL_ScaleModeLinear);
        }
    }
    // The map takes over the texture. Its elements do not move when it grows, so the returned
    // pointer lasts until EndFrame erases the entry.
    auto [it, inserted] = lines_.emplace(std::move(key), entry);
    return it->second.line.texture ? &it->second.line : nullptr;
}

int Font::Measure(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    if (!font || text.empty()) return 0;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::LineSkip(int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

int Font::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    return font ? TTF_FontHeight(font) : pixelSize;
}

// Glyph boxes are measured upwards from the baseline while rows count down from the line's top,
// hence the subtraction from the ascent. With an ascent of 22, a letter from maxy 17 to miny -5
// inks rows 5 to 27, end excluded.
std::pair<int, int> Font::InkRows(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = Get(pixelSize, bold);
    if (!font) return {0, 0};
    const int ascent = TTF_FontAscent(font);
    int top = INT_MAX, bottom = INT_MIN;
    for (std::size_t i = 0; i < text.size();) {
        // One code point of UTF-8; a broken byte counts as itself.
        const auto c = static_cast<unsigned char>(text[i]);
        // The leading one bits give the length, and 0x7f >> n keeps the first byte's payload. The
        // bytes C3 A9 give n = 2 and payload 3, then 3 * 64 + 41 = 233, an e with an acute accent.
        // A sequence cut off by the text's end falls back to one byte.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > text.size()) n = 1;
        Uint32 point = n == 1 ? c : c & (0x7f >> n);
        for (std::size_t k = 1; k < n; ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        i += n;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, point, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        if (maxy <= miny) continue;  // a space
        top = std::min(top, ascent - maxy);
        bottom = std::max(bottom, ascent - miny);
    }
    if (top >= bottom) return {0, 0};
    return {top, bottom};
}

const std::vector<std::string>& Font::Wrap(const std::string& text, int pixelSize, bool bold,
                                           int maxWidth) {
    // The letter between the two numbers keeps them apart: size 12 with width 130 and size 121
    // with width 30 would otherwise both read 12130.
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize);
    key += bold ? 'b' : 'r';
    key += std::to_string(maxWidth);
    if (auto it = wraps_.find(key); it != wraps_.end()) {
        it->second.lastUsed = frame_;
        return it->second.lines;
    }
    WrapEntry entry;
    entry.lastUsed = frame_;
    std::size_t start = 0;
    // The <= lets the end position start one more paragraph: an empty text gives one empty line,
    // and a text ending in '\n' gets an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        // Greedy wrap at spaces; a single word wider than the rect stays whole.
        std::string line;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(' ', i);
            if (space == std::string::npos) space = paragraph.size();
            const std::string word = paragraph.substr(i, space - i);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && maxWidth > 0 && Measure(candidate, pixelSize, bold) > maxWidth) {
                entry.lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            i = space + 1;
        }
        entry.lines.push_back(line);
        start = end + 1;
    }
    auto [it, inserted] = wraps_.emplace(std::move(key), std::move(entry));
    return it->second.lines;
}

const std::vector<std::string>& Font::Fit(const std::string& text, int& pixelSize, bool bold,
                                          int maxWidth, int maxHeight) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(maxWidth) + "x" +
           std::to_string(maxHeight);
    if (auto it = fits_.find(key); it != fits_.end()) {
        it->second.lastUsed = frame_;
        // A hit must write the chosen size back as well, or the caller would draw the shrunken
        // lines at the size it asked for.
        pixelSize = it->second.size;
        return it->second.lines;
    }
    // The floor is 60 percent, rounded, and at least 4. Each step takes a tenth off and truncates,
    // so it loses at least one pixel and the loop ends. From 24 the sizes can run 21, 18, 16 and
    // 14, the floor.
    const int smallest = std::max(4, static_cast<int>(static_cast<float>(pixelSize) * 0.6f + 0.5f));
    int size = pixelSize;
    const std::vector<std::string>* lines = &Wrap(text, size, bold, maxWidth);
    while (size > smallest) {
        // A slight overflow is tolerated: a width of 100 accepts lines up to 102, and a height of
        // 100 accepts up to 110. A single line is judged by its width alone.
        const int needed = LineSkip(size, bold) * static_cast<int>(lines->size());
        bool tooWide = false;
        for (const std::string& line : *lines)
            tooWide = tooWide || Measure(line, size, bold) * 50 > maxWidth * 51;
        const bool tooTall = lines->size() > 1 && needed * 10 > maxHeight * 11;
        if (!tooTall && !tooWide) break;
        size = std::max(smallest, static_cast<int>(static_cast<float>(size) * 0.9f));
        lines = &Wrap(text, size, bold, maxWidth);
    }
    // The lines are copied because the wraps_ entry ages on its own: a later hit in fits_ does not
    // refresh it.
    WrapEntry entry;
    entry.lines = *lines;
    entry.size = size;
    entry.lastUsed = frame_;
    pixelSize = size;
    auto [it, inserted] = fits_.emplace(std::move(key), std::move(entry));
    return it->second.lines;
}

void Font::EndFrame() {
    // Counting first makes a line used in the frame just ended one frame old, so the crowded rule,
    // age above 1, spares it. crowded is decided before any erasing and holds for the whole pass.
    ++frame_;
    const bool crowded = lines_.size() > kMaxLines;
    for (auto it = lines_.begin(); it != lines_.end();) {
        const std::uint64_t age = frame_ - it->second.lastUsed;
        if (age > kKeepFrames || (crowded && age > 1)) {
            if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* cache : {&wraps_, &fits_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > kKeepFrames)
                it = cache->erase(it);
            else
                ++it;
        }
    }
}

}  // namespace app
