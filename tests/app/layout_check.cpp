#include "layout_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer.h"

namespace layout_check {
namespace {

struct Box {
    long x = 0, y = 0, w = 0, h = 0;
};

// What may stand over what by design: each overlay by the path it lives under, and the paths
// of what it may cover ("" for anything under it).
struct Overlay {
    std::string path;
    std::vector<std::string> covers;
};

std::vector<Overlay> Overlays() {
    std::vector<Overlay> out{
        // A question and its dimmed backdrop, the game's own videos, the gift's show and the
        // shop are drawn over the whole screen.
        {"ConfirmationDialog", {""}},
        {"AdOverlay", {""}},
        {"CanvasGift", {""}},
        {"CanvasReward", {""}},
        {"ShopCanvas", {""}},
        {"ShopCanvas/ShopConfirmationPanel", {"ShopCanvas"}},
        // A start after the first takes a tap anywhere on the splash and the loading screen.
        {"SplashCanvas/Skip/BtnSkip", {"SplashCanvas"}},
        {"LoadingCanvas/Skip/BtnSkip", {"LoadingCanvas"}},
    };
    for (const char* table : {"ColorGame", "Pasi", "Roleta"}) {
        const std::string canvas = std::string(table) + "Canvas";
        // The help covers the table; the guide to the first round, the verdict and the dice
        // tables' reward panel stand over the missions board beside it.
        out.push_back({std::string(table) + "InfoCanvas", {""}});
        // A round's receipt, opened from the results strip, covers the table likewise.
        out.push_back({canvas + "Receipt", {""}});
        out.push_back({canvas + "Guide", {"Canvas_Missions/Board"}});
        out.push_back({canvas + "/Verdict", {"Canvas_Missions/Board"}});
        out.push_back({canvas + "/RewardPanel", {"Canvas_Missions/Board"}});
        // The bet board slides up over the table's controls.
        out.push_back({canvas + "/BetBoard", {canvas, "Canvas_Missions/Board"}});
        // The bonus flies from the countdown to the balance over the top bar.
        out.push_back({canvas + "/Notices/Bonus",
                       {canvas + "/CountdownText", canvas + "/StarText", canvas + "/Star",
                        canvas + "/CoinText"}});
    }
    return out;
}

bool Under(const std::string& path, const std::string& root) {
    if (root.empty()) return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// The object a path of the rects names ("[k]" picks the k-th of siblings of one name).
const rt::SceneObject* Find(rt::Runtime& runtime, const std::string& path) {
    return runtime.Find(path);
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// One may stand over the other: it is on an overlay that covers the other, and is drawn
// after it.
bool Covers(const std::vector<Overlay>& overlays, const std::map<std::string, std::size_t>& order,
            const std::string& top, const std::string& other) {
    const auto t = order.find(top), u = order.find(other);
    if (t == order.end() || u == order.end() || t->second < u->second) return false;
    for (const Overlay& o : overlays) {
        if (!Under(top, o.path) || Under(other, o.path)) continue;
        for (const std::string& c : o.covers)
            if (Under(other, c)) return true;
    }
    return false;
}

std::optional<Box> Overlap(const Box& a, const Box& b) {
    const long x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const long x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // A pixel of rounding at a shared edge is no overlap.
    if (x1 - x0 <= 1 || y1 - y0 <= 1) return std::nullopt;
    return Box{x0, y0, x1 - x0, y1 - y0};
}

std::string Describe(const Box& b) {
    std::ostringstream s;
    s << b.w << "x" << b.h << " px at (" << b.x << ", " << b.y << ")";
    return s.str();
}

}  // namespace

std::vector<std::string> Faults(const nlohmann::json& rects, int width, int height,
                                rt::Runtime& runtime) {
    std::map<std::string, Box> boxes;
    std::map<std::string, bool> isText, isButton;
    for (const auto& [path, r] : rects.items()) {
        boxes[path] = {r[0].get<long>(), r[1].get<long>(), r[2].get<long>(), r[3].get<long>()};
        const rt::SceneObject* o = Find(runtime, path);
        isText[path] = o && o->GetComponent<rt::Text>() && !o->GetComponent<rt::Selectable>();
        isButton[path] = o && o->GetComponent<rt::Button>();
    }
    // The control whose own words a text is: its parent, or the one button of the plain group
    // (no picture of its own) it stands in.
    std::map<std::string, std::vector<std::string>> controlsIn;
    for (const auto& [path, box] : boxes)
        if (isButton[path]) controlsIn[ParentOf(path)].push_back(path);
    auto wordsOf = [&](const std::string& text) -> std::string {
        if (!isText[text]) return "";
        const std::string parent = ParentOf(text);
        if (boxes.count(parent) && isButton[parent]) return parent;
        const auto group = controlsIn.find(parent);
        if (group == controlsIn.end() || group->second.size() != 1) return "";
        const rt::SceneObject* o = Find(runtime, parent);
        if (!o || o->GetComponent<rt::Image>() || o->GetComponent<rt::Canvas>()) return "";
        return group->second.front();
    };

    // Where each is drawn: later is on top.
    std::map<const rt::SceneObject*, std::size_t> drawnAt;
    const std::vector<rt::UIElement*> drawn = rt::UIInput::DrawOrder(runtime);
    for (std::size_t i = 0; i < drawn.size(); ++i) drawnAt[&drawn[i]->Object()] = i;
    std::map<std::string, std::size_t> order;
    for (const auto& [path, box] : boxes)
        if (auto it = drawnAt.find(Find(runtime, path)); it != drawnAt.end()) order[path] = it->second;

    std::vector<std::string> faults;
    const std::vector<Overlay> overlays = Overlays();
    const float scale = std::min(static_cast<float>(width) / rt::kReferenceWidth,
                                 static_cast<float>(height) / rt::kReferenceHeight);
    for (const auto& [path, box] : boxes) {
        if (!isText[path]) continue;
        if (box.x < 0 || box.y < 0 || box.x + box.w > width || box.y + box.h > height)
            faults.push_back("\"" + path + "\" runs outside the window: " + Describe(box));
        const std::string control = wordsOf(path);
        if (control.empty()) continue;
        // A button's words keep clear of its edges by the padding the renderer keeps.
        const Box& b = boxes[control];
        const SDL_FRect area = app::LabelArea(
            {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w),
             static_cast<float>(b.h)},
            scale);
        const Box c{std::lround(area.x), std::lround(area.y), std::lround(area.w),
                    std::lround(area.h)};
        const std::optional<Box> in = Overlap(box, c);
        const long inside = in ? in->w * in->h : 0;
        if (box.x < c.x - 1 || box.y < c.y - 1 || box.x + box.w > c.x + c.w + 1 ||
            box.y + box.h > c.y + c.h + 1)
            faults.push_back("\"" + path + "\" runs outside its button " + control + ": " +
                             Describe(box) + " against its words' room " + Describe(c) + ", " +
                             std::to_string(box.w * box.h - inside) + " px outside");
    }
    for (auto a = boxes.begin(); a != boxes.end(); ++a)
        for (auto b = std::next(a); b != boxes.end(); ++b) {
            const std::string &p = a->first, &q = b->first;
            if (Under(p, q) || Under(q, p)) continue;
            if (wordsOf(p) == q || wordsOf(q) == p) continue;
            if (Covers(overlays, order, p, q) || Covers(overlays, order, q, p)) continue;
            if (const std::optional<Box> o = Overlap(a->second, b->second))
                faults.push_back(p + " overlaps " + q + ": " + Describe(*o));
        }
    return faults;
}

}  // namespace layout_check
