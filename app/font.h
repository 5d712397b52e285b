// The game's typeface through SDL_ttf: fonts opened per pixel size, and white text textures
// cached per renderer so a label that does not change costs one blit a frame.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

namespace app {

class Font {
public:
    /// A white rendering of one line of text, owned by the cache.
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;          // pixels
        int height = 0;         // pixels of the words alone
        int textureHeight = 0;  // pixels, with the drop shadow below the words
    };

    /// Text textures are made for `renderer` in `textureFormat` (best the output's format, so
    /// drawing them needs no conversion); the renderer must outlive the font. nullptr allows
    /// only surfaces and measuring.
    explicit Font(SDL_Renderer* renderer, Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The font file: SARAVENTO_FONT when set, else what fontconfig matches for DejaVu Sans
    /// (bold or regular), else the DejaVu file Debian installs.
    static std::string ResolvePath(bool bold);

    /// Whether a font file could be opened; without one no text is drawn.
    bool Ok() const { return ok_; }
    /// The font at a pixel size (6 and up); nullptr when no font file opened.
    TTF_Font* Get(int pixelSize, bool bold);
    /// One line of text at `pixelSize` in an opaque colour, with a soft drop shadow when
    /// `shadow`; nullptr for empty text or no font.
    const Line* Render(const std::string& text, int pixelSize, bool bold,
                       SDL_Color color = {255, 255, 255, 255}, bool shadow = false);
    /// Width in pixels of one line of text.
    int Measure(const std::string& text, int pixelSize, bool bold);
    /// Distance between baselines of two lines, in pixels.
    int LineSkip(int pixelSize, bool bold);
    /// Height in pixels of a drawn line (its picture without the shadow).
    int LineHeight(int pixelSize, bool bold);
    /// The rows of a drawn line, from its top, that its letters ink: [first, last).
    /// Both 0 for text with no ink (spaces) or no font.
    std::pair<int, int> InkRows(const std::string& text, int pixelSize, bool bold);
    /// Splits text into lines at '\n' and where a line would be wider than `maxWidth` pixels.
    const std::vector<std::string>& Wrap(const std::string& text, int pixelSize, bool bold,
                                         int maxWidth);
    /// Wraps text to `maxWidth` pixels, setting it smaller (down to 60% of `pixelSize`) while it
    /// would spill out of a `maxWidth` x `maxHeight` rect; `pixelSize` becomes the size used.
    const std::vector<std::string>& Fit(const std::string& text, int& pixelSize, bool bold,
                                        int maxWidth, int maxHeight);
    /// A new white surface (ARGB8888) of one line of text; the caller frees it.
    SDL_Surface* RenderSurface(const std::string& text, int pixelSize, bool bold);
    /// Ends a frame: drops text that was not drawn for a while (counters, timers).
    void EndFrame();
    std::size_t CachedLines() const { return lines_.size(); }

private:
    struct Entry {
        Line line;
        std::uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, bool, Uint32, bool>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct WrapEntry {
        std::vector<std::string> lines;
        std::uint64_t lastUsed = 0;
        int size = 0;  // the size Fit chose
    };

    SDL_Renderer* renderer_;
    Uint32 format_;
    bool ok_ = false;
    std::string regularPath_;
    std::string boldPath_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<Key, Entry, KeyHash> lines_;
    std::unordered_map<std::string, WrapEntry> wraps_;
    std::unordered_map<std::string, WrapEntry> fits_;
    std::uint64_t frame_ = 0;
};

}  // namespace app
