/*
 * Works out where a label's words land in pixels, in stages that feed one another. WordsBox turns
 * the label's rect into a pixel box, PlaceWords picks a size, line breaks and anchor inside it,
 * and WordsInk runs both and then measures each line to bound the letters. WindowPlacement wraps
 * this in a callable that measures text labels by their ink and other elements by their rect. A
 * size of 0 in PlacedWords is the signal that passes "nothing to draw" along the chain.
 */
#include "words.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/scene_object.h"

namespace app {
namespace {

int RoundI(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

const rt::Selectable* ControlOf(const rt::UIElement& element) {
    // The walk starts at the element's own object, so a control there is its own answer. The
    // canvas test comes second, so a control on the canvas object still counts, but nothing above
    // that canvas does.
    for (const rt::SceneObject* o = &element.Object(); o; o = o->Parent()) {
        if (auto* s = o->GetComponent<rt::Selectable>()) return s;
        if (o->GetComponent<rt::Canvas>()) break;
    }
    return nullptr;
}

SDL_FRect WordsBox(const rt::Text& text, const Letterbox& layout, float shrink) {
    const rt::Selectable* control = ControlOf(text);
    // Scales a rect about point c: with shrink 0.9, an edge at 100 and a centre at 200 move the
    // edge to 110.
    auto shrunk = [shrink](rt::Rect r, rt::Vec2 c) {
        return rt::Rect{c.x + (r.x - c.x) * shrink, c.y + (r.y - c.y) * shrink, r.w * shrink,
                        r.h * shrink};
    };
    rt::Rect r = text.ScreenRect();
    // Uses the control's centre, not the label's, so the label keeps its relative place on the
    // shrunken control.
    if (control && shrink != 1) r = shrunk(r, control->ScreenRect().Center());
    SDL_FRect box = layout.ToPixels(r);
    // A scaled label grows away from the side its words are aligned to, so a left-aligned
    // balance that pops keeps its first letter where it stood.
    const float own = text.Object().LocalScale().x;
    if (own > 0 && own != 1 && text.align != rt::TextAlign::Center) {
        // Half the width added by the label's own scale: a box 120 wide at scale 1.2 was 100, so
        // it shifts by 10. The test for own > 0 also guards this division.
        const float grown = (box.w - box.w / own) * 0.5f;
        box.x += text.align == rt::TextAlign::Left ? grown : -grown;
    }
    if (control && text.Object().Parent() == &control->Object()) {
        // A control's own words keep clear of its edges (a tag pinned on it is its own
        // picture's business).
        rt::Rect cr = control->ScreenRect();
        if (shrink != 1) cr = shrunk(cr, cr.Center());
        const SDL_FRect inner = LabelArea(layout.ToPixels(cr), layout.scale);
        const float x0 = std::max(box.x, inner.x), y0 = std::max(box.y, inner.y);
        const float x1 = std::min(box.x + box.w, inner.x + inner.w);
        const float y1 = std::min(box.y + box.h, inner.y + inner.h);
        // When the two boxes don't overlap, the label keeps its unclipped box rather than getting
        // a negative size.
        if (x1 > x0 && y1 > y0) box = {x0, y0, x1 - x0, y1 - y0};
    }
    return box;
}

PlacedWords PlaceWords(Font& font, const rt::Text& text, const SDL_FRect& box, float sizeScale,
                       float layoutScale) {
    PlacedWords placed;
    if (text.text.empty() || text.color.a <= 0.003f) return placed;
    int size = RoundI(text.fontSize * layoutScale * sizeScale);
    if (size < 4) return placed;
    if (text.text.find('\n') != std::string::npos) {
        // Lines broken by hand read best kept whole: a little smaller type rather than a word
        // left alone on a line of its own.
        int widest = 0;
        std::size_t start = 0;
        // The <= lets an empty piece after a final newline be measured too; at the last piece, end
        // is the text's length, so start passes it and the loop ends.
        while (start <= text.text.size()) {
            const std::size_t end = std::min(text.text.find('\n', start), text.text.size());
            widest = std::max(widest,
                              font.Measure(text.text.substr(start, end - start), size, text.bold));
            start = end + 1;
        }
        const float room = box.w / static_cast<float>(std::max(1, widest));
        // Words 200 wide in a box of 150 give 0.75, so size 20 becomes 15. Below 0.7 the size
        // stays as it was and Fit receives it unchanged.
        if (room < 1 && room >= 0.7f)
            size = std::max(4, static_cast<int>(static_cast<float>(size) * room));
    }
    placed.lines = font.Fit(text.text, size, text.bold, RoundI(box.w), RoundI(box.h));
    placed.size = size;
    placed.skip = static_cast<float>(font.LineSkip(size, text.bold));
    const float total = placed.skip * static_cast<float>(placed.lines.size());
    placed.firstCentreY = box.y + box.h * 0.5f - total * 0.5f + placed.skip * 0.5f;
    placed.x = text.align == rt::TextAlign::Left     ? box.x
               : text.align == rt::TextAlign::Center ? box.x + box.w * 0.5f
                                                     : box.x + box.w;
    return placed;
}

float LineLeft(float x, float width, rt::TextAlign align) {
    return align == rt::TextAlign::Left ? x
                                        : (align == rt::TextAlign::Center ? x - width * 0.5f
                                                                          : x - width);
}

std::optional<SDL_FRect> WordsInk(Font& font, const rt::Text& text, const Letterbox& layout) {
    const SDL_FRect box = WordsBox(text, layout);
    const PlacedWords placed =
        PlaceWords(font, text, box, std::abs(text.ScreenScale().y), layout.scale);
    if (placed.size == 0) return std::nullopt;
    const float height = static_cast<float>(font.LineHeight(placed.size, text.bold));
    // Inverted bounds, so the first inked line sets all four and a label without ink is caught by
    // the final test.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    float y = placed.firstCentreY;
    for (const std::string& line : placed.lines) {
        const float w = static_cast<float>(font.Measure(line, placed.size, text.bold));
        const auto [top, bottom] = font.InkRows(line, placed.size, text.bold);
        if (w > 0 && bottom > top) {
            const float left = std::round(LineLeft(placed.x, w, text.align));
            const float lineTop = std::round(y - height * 0.5f);
            x0 = std::min(x0, left);
            x1 = std::max(x1, left + w);
            y0 = std::min(y0, lineTop + static_cast<float>(top));
            y1 = std::max(y1, lineTop + static_cast<float>(bottom));
        }
        // Advances for blank lines too, which add no ink but still take up a row.
        y += placed.skip;
    }
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

std::function<std::optional<rt::Rect>(const rt::UIElement&, int, int)> WindowPlacement() {
    // Shared, so copies of the returned function use one Font, which lives as long as any of them.
    auto font = std::make_shared<Font>(nullptr);
    return [font](const rt::UIElement& e, int width, int height) -> std::optional<rt::Rect> {
        const Letterbox layout = FitReference(width, height);
        if (auto* text = dynamic_cast<const rt::Text*>(&e)) {
            const std::optional<SDL_FRect> ink = WordsInk(*font, *text, layout);
            if (!ink) return std::nullopt;
            return rt::Rect{ink->x, ink->y, ink->w, ink->h};
        }
        const SDL_FRect px = layout.ToPixels(e.ScreenRect());
        return rt::Rect{px.x, px.y, px.w, px.h};
    };
}

}  // namespace app
