#include "renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "platform/scene_object.h"
#include "platform/time.h"

namespace app {
namespace {

using rt::Color;
using rt::Vec2;
using rt::Vec3;

constexpr Color kBars = Color::Hex(0x05070d);
constexpr Color kNight = Color::Hex(0x101a33);
constexpr Color kViolet = Color::Hex(0x3b2a6b);
constexpr Color kInk = Color::Hex(0x14182b);
constexpr Color kGoldRim = Color::Hex(0xc8932a);
constexpr Color kGold = Color::Hex(0xffc83d);
constexpr Color kBulb = Color::Hex(0xfff3a8);
constexpr float kNear = 0.05f;
// A pressed control shrinks to this share of its size.
constexpr float kPressedScale = 0.95f;

SDL_Color ToSdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color Mul(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
float Luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Greys a colour part way, for the words and pictures inside a control that cannot be used.
Color Faded(Color c) {
    const float l = Luminance(c);
    return {(c.r + l) * 0.5f * 0.7f, (c.g + l) * 0.5f * 0.7f, (c.b + l) * 0.5f * 0.7f, c.a * 0.75f};
}

int RoundI(float v) {
    return static_cast<int>(std::lround(v));
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// The light over the tables: above, a little to the left and in front of the players.
const Vec3 kLight = Vec3{-0.4f, 1.0f, -0.55f}.Normalized();

float Shade(Vec3 worldNormal) {
    // Bright ambient light: the colours must read from across the room on every face.
    const float d = std::max(0.0f, rt::Dot(worldNormal.Normalized(), kLight));
    return std::min(1.0f, 0.62f + 0.45f * d);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Letterbox

rt::Vec2 Letterbox::ToReference(float px, float py) const {
    return {(px - offsetX) / scale, (py - offsetY) / scale};
}

rt::Vec2 Letterbox::ToPixels(rt::Vec2 r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale};
}

SDL_FRect Letterbox::ToPixels(const rt::Rect& r) const {
    return {offsetX + r.x * scale, offsetY + r.y * scale, r.w * scale, r.h * scale};
}

SDL_Rect Letterbox::Area() const {
    const int x0 = RoundI(offsetX), y0 = RoundI(offsetY);
    const int x1 = RoundI(offsetX + rt::kReferenceWidth * scale);
    const int y1 = RoundI(offsetY + rt::kReferenceHeight * scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

Letterbox FitReference(int width, int height) {
    Letterbox l;
    l.outputWidth = width;
    l.outputHeight = height;
    const float w = static_cast<float>(std::max(1, width));
    const float h = static_cast<float>(std::max(1, height));
    l.scale = std::min(w / rt::kReferenceWidth, h / rt::kReferenceHeight);
    l.offsetX = (w - rt::kReferenceWidth * l.scale) * 0.5f;
    l.offsetY = (h - rt::kReferenceHeight * l.scale) * 0.5f;
    return l;
}

Color DimmedColor(Color c) {
    const float l = Luminance(c);
    const float k = 0.55f;
    return {(c.r * 0.3f + l * 0.7f) * k, (c.g * 0.3f + l * 0.7f) * k, (c.b * 0.3f + l * 0.7f) * k,
            c.a};
}

// ---------------------------------------------------------------------------------------------
// 3D: solids built from a mesh's faces, in the camera's view space (x right, y up, z ahead).

struct Renderer::Face {
    enum class Kind { Flat, Soft, Decal };
    Kind kind = Kind::Flat;
    std::vector<Vec3> pts;  // view space, clipped to the near plane
    Color color;
    bool bevel = false;
    SDL_Texture* texture = nullptr;
    std::array<Vec3, 4> quad{};  // decal corners: top left, top right, bottom right, bottom left
};

struct Renderer::Solid {
    struct Plane {
        Vec3 n;  // outward
        float d = 0;
    };
    std::vector<Vec3> verts;  // view space corners of the whole solid
    std::vector<Plane> planes;
    std::vector<Face> faces;
    float depth = 0;
    float size = 1;  // rough radius, for the sorting tolerance
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

namespace {

struct WorldPoly {
    std::vector<Vec3> pts;
    Vec3 normal;  // outward, world space
    Color color;
    bool hull = true;  // one of the solid's outer faces (its plane orders the solid)
    bool draw = true;
    bool twoSided = false;
    bool bevel = false;
    bool soft = false;  // a shadow: dark in the middle, clear at the rim
    SDL_Texture* decal = nullptr;
    std::array<Vec3, 4> decalQuad{};
    Color decalColor = Color::White();
};

struct View {
    Vec3 position;
    rt::Quat inverse;
    float focal = 1;
    float cx = 0, cy = 0;
    float tanHalfV = 0.36f, tanHalfH = 0.64f;

    Vec3 ToView(Vec3 world) const { return inverse * (world - position); }
    Vec2 Project(Vec3 v) const { return {cx + v.x / v.z * focal, cy - v.y / v.z * focal}; }
};

std::vector<Vec3> ClipNear(const std::vector<Vec3>& in) {
    std::vector<Vec3> out;
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[(i + 1) % n];
        const bool ain = a.z >= kNear, bin = b.z >= kNear;
        if (ain) out.push_back(a);
        if (ain != bin) {
            const float t = (kNear - a.z) / (b.z - a.z);
            out.push_back(rt::Lerp(a, b, t));
        }
    }
    return out;
}

// A face's own basis: the picture's right and down directions on a box face seen from outside.
void FaceBasis(Vec3 n, Vec3& right, Vec3& down) {
    const Vec3 up = std::abs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    right = rt::Cross(up, -n);
    down = -up;
}

Vec3 Abs(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Renderer

Renderer::Renderer(SDL_Renderer* renderer, Uint32 textureFormat)
    : sdl_(renderer),
      format_(textureFormat),
      font_(renderer, textureFormat),
      sprites_(renderer, &font_, textureFormat) {
    int w = 0, h = 0;
    if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
    layout_ = FitReference(w, h);
    SDL_RendererInfo info{};
    software_ =
        sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Renderer::~Renderer() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
}

Letterbox Renderer::Layout() const {
    return layout_;
}

void Renderer::DrawFrame(rt::Runtime& runtime) {
    stats_ = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    layout_ = FitReference(w, h);

    SDL_RenderSetClipRect(sdl_, nullptr);
    const SDL_Color bars = ToSdl(kBars);
    SDL_SetRenderDrawColor(sdl_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(sdl_);

    std::vector<rt::Camera*> cameras;
    for (rt::Camera* c : runtime.FindAll<rt::Camera>())
        if (c->IsLive()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const rt::Camera* a, const rt::Camera* b) { return a->depth < b->depth; });

    const SDL_Rect area = layout_.Area();
    SDL_RenderSetClipRect(sdl_, &area);
    if (cameras.empty()) {
        const SDL_Color night = ToSdl(kNight);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, night.r, night.g, night.b, 255);
        SDL_RenderFillRect(sdl_, &area);
    }
    for (rt::Camera* c : cameras) DrawCamera(runtime, *c);
    stats_.cameras = static_cast<int>(cameras.size());

    DrawCanvases(runtime);
    SDL_RenderSetClipRect(sdl_, nullptr);
    font_.EndFrame();
}

void Renderer::DrawBackdrop(const SDL_Rect& area, Color base, bool bulbs) {
    if (area.w <= 0 || area.h <= 0) return;
    const auto key = std::make_tuple(area.w, area.h, base.r, base.g, base.b, bulbs);
    if (!backdrop_ || key != backdropKey_) {
        if (backdrop_) SDL_DestroyTexture(backdrop_);
        backdrop_ = nullptr;
        backdropKey_ = key;
        // Night blue below, violet towards the top, and a festoon of warm bulbs along the top.
        const Color top{std::clamp(base.r + (kViolet.r - kNight.r), 0.0f, 1.0f),
                        std::clamp(base.g + (kViolet.g - kNight.g), 0.0f, 1.0f),
                        std::clamp(base.b + (kViolet.b - kNight.b), 0.0f, 1.0f), 1};
        Painter p(area.w, area.h, 1.0f);
        p.VerticalGradient(top, WithAlpha(base, 1));
        const float s = static_cast<float>(area.w) / rt::kReferenceWidth;
        p.Glow(static_cast<float>(area.w) * 0.5f, static_cast<float>(area.h) * 0.55f,
               static_cast<float>(area.w) * 0.45f, Color::Hex(0x2a3a7a, 0.35f));
        if (bulbs) {
            const float span = 96 * s, top0 = 8 * s, sag = 22 * s, r = 7 * s;
            const Color wire = Color::Hex(0x06070c, 0.9f);
            const int spans = static_cast<int>(std::ceil(static_cast<float>(area.w) / span)) + 1;
            for (int i = 0; i < spans; ++i) {
                const float x0 = static_cast<float>(i) * span - span * 0.5f;
                constexpr int kSteps = 8;
                for (int k = 0; k < kSteps; ++k) {
                    const float t0 = static_cast<float>(k) / kSteps,
                                t1 = static_cast<float>(k + 1) / kSteps;
                    const float ax = x0 + t0 * span, bx = x0 + t1 * span;
                    const float ay = top0 + sag * std::sin(t0 * 3.14159f);
                    const float by = top0 + sag * std::sin(t1 * 3.14159f);
                    p.Fill(shapes::Capsule(ax, ay, bx, by, 1.2f * s), wire,
                           {std::min(ax, bx) - 3, std::min(ay, by) - 3, std::max(ax, bx) + 3,
                            std::max(ay, by) + 3});
                }
                const float bx = x0 + span * 0.5f, by = top0 + sag + r * 1.3f;
                const Color warm = i % 2 == 0 ? Color::Hex(0xffb347) : Color::Hex(0xffd27a);
                p.Glow(bx, by, r * 4.5f, WithAlpha(warm, 0.45f));
                p.Fill(shapes::RoundBox(bx, by - r * 1.2f, r * 0.45f, r * 0.4f, 1), wire,
                       {bx - r, by - 2 * r, bx + r, by});
                p.Fill(shapes::Circle(bx, by, r), warm,
                       {bx - r - 2, by - r - 2, bx + r + 2, by + r + 2});
                p.Fill(shapes::Circle(bx - r * 0.3f, by - r * 0.3f, r * 0.45f),
                       Color::Hex(0xfff4d0), {bx - r, by - r, bx + r, by + r});
            }
        }
        if (SDL_Surface* surface = p.ToSurface()) {
            // In the output's own format the copy each frame is a plain copy of rows.
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format_, 0)) {
                backdrop_ = SDL_CreateTextureFromSurface(sdl_, converted);
                SDL_FreeSurface(converted);
            }
            SDL_FreeSurface(surface);
            if (backdrop_) SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
        }
    }
    if (backdrop_) SDL_RenderCopy(sdl_, backdrop_, nullptr, &area);
}

void Renderer::DrawCamera(rt::Runtime& runtime, const rt::Camera& camera) {
    const SDL_Rect area = layout_.Area();
    DrawBackdrop(area, camera.background, true);
    std::vector<Solid> solids;
    BuildSolids(runtime, camera, solids);
    DrawSolids(solids);
}

void Renderer::BuildSolids(rt::Runtime& runtime, const rt::Camera& camera,
                           std::vector<Solid>& out) {
    const SDL_Rect area = layout_.Area();
    View view;
    const rt::SceneObject& co = camera.Object();
    view.position = co.Position();
    view.inverse = co.Rotation().Normalized().Inverse();
    view.tanHalfV =
        std::tan(std::clamp(camera.fieldOfView, 1.0f, 170.0f) * 0.5f * rt::Quat::kDegToRad);
    view.tanHalfH =
        view.tanHalfV * static_cast<float>(area.w) / static_cast<float>(std::max(1, area.h));
    view.focal = static_cast<float>(area.h) * 0.5f / view.tanHalfV;
    view.cx = static_cast<float>(area.x) + static_cast<float>(area.w) * 0.5f;
    view.cy = static_cast<float>(area.y) + static_cast<float>(area.h) * 0.5f;
    projFocal_ = view.focal;

    struct Support {
        float minX, maxX, minZ, maxZ, top;
    };
    std::vector<Support> supports;
    struct Caster {
        Vec3 centre;
        float rx, rz;  // half extents on the table
        float halfHeight;
    };
    std::vector<Caster> casters;

    auto finish = [&](std::vector<WorldPoly>& polys, const std::vector<Vec3>& hullWorld,
                      float radius) {
        Solid s;
        s.size = radius;
        Vec3 centreW{};
        for (const Vec3& p : hullWorld) centreW = centreW + p;
        centreW = centreW / static_cast<float>(std::max<std::size_t>(1, hullWorld.size()));
        const Vec3 centreV = view.ToView(centreW);
        s.depth = centreV.z;
        for (const Vec3& p : hullWorld) s.verts.push_back(view.ToView(p));
        for (WorldPoly& wp : polys) {
            if (wp.pts.size() < 3) continue;
            const Vec3 nv = view.inverse * wp.normal;
            const Vec3 p0 = view.ToView(wp.pts[0]);
            if (wp.hull) {
                s.planes.push_back({nv, rt::Dot(nv, p0)});
                if (wp.twoSided) s.planes.push_back({-nv, -rt::Dot(nv, p0)});
            }
            if (!wp.draw) continue;
            const bool facing = rt::Dot(nv, p0) < 0;
            if (!facing && !wp.twoSided) continue;
            std::vector<Vec3> pv;
            pv.reserve(wp.pts.size());
            for (const Vec3& p : wp.pts) pv.push_back(view.ToView(p));
            pv = ClipNear(pv);
            if (pv.size() < 3) continue;
            Face f;
            f.pts = std::move(pv);
            const Vec3 litNormal = facing ? wp.normal : -wp.normal;
            f.kind = wp.soft ? Face::Kind::Soft : Face::Kind::Flat;
            f.color = wp.soft ? wp.color : Mul(wp.color, Shade(litNormal));
            f.bevel = wp.bevel;
            for (const Vec3& p : f.pts) {
                const Vec2 q = view.Project(p);
                s.minX = std::min(s.minX, q.x);
                s.maxX = std::max(s.maxX, q.x);
                s.minY = std::min(s.minY, q.y);
                s.maxY = std::max(s.maxY, q.y);
            }
            s.faces.push_back(std::move(f));
            if (wp.decal) {
                Face d;
                d.kind = Face::Kind::Decal;
                d.texture = wp.decal;
                d.color = Mul(wp.decalColor, Shade(litNormal));
                bool inFront = true;
                for (std::size_t i = 0; i < 4; ++i) {
                    d.quad[i] = view.ToView(wp.decalQuad[i]);
                    inFront = inFront && d.quad[i].z >= kNear;
                }
                if (inFront) s.faces.push_back(std::move(d));
            }
        }
        if (s.faces.empty()) return;
        if (s.maxX < static_cast<float>(area.x) || s.minX > static_cast<float>(area.x + area.w) ||
            s.maxY < static_cast<float>(area.y) || s.minY > static_cast<float>(area.y + area.h))
            return;
        out.push_back(std::move(s));
    };

    auto texFor = [this](const std::string& picture, Color& decalColor, Color faceColor,
                         float& aspect) -> SDL_Texture* {
        aspect = 1;
        decalColor = Color::White();
        if (picture.empty()) return nullptr;
        if (HasOwnPicture(picture)) return sprites_.Get(picture);
        // A word painted on the face.
        const Color ink = Luminance(faceColor) > 0.55f ? kInk : Color::Hex(0xf4f4f4);
        const Font::Line* line = font_.Render(picture, 48, true, ToSdl(ink));
        if (!line) return nullptr;
        aspect = static_cast<float>(line->width) / static_cast<float>(std::max(1, line->height));
        return line->texture;
    };

    for (rt::MeshRenderer* mr : runtime.FindAll<rt::MeshRenderer>()) {
        if (!mr->IsLive() || !mr->visible) continue;
        const rt::SceneObject& o = mr->Object();
        const Vec3 scale = o.LossyScale();
        const Vec3 extent = rt::Scale(Abs(scale), Abs(mr->size));
        const float radius = 0.5f * extent.Magnitude();
        const Vec3 centre = o.TransformPoint({0, 0, 0});
        const Vec3 cv = view.ToView(centre);
        // Whole meshes outside the view are skipped before any face is made.
        if (cv.z + radius < kNear) continue;
        const float slackH = radius * std::sqrt(1 + view.tanHalfH * view.tanHalfH);
        const float slackV = radius * std::sqrt(1 + view.tanHalfV * view.tanHalfV);
        if (std::abs(cv.x) - slackH > cv.z * view.tanHalfH) continue;
        if (std::abs(cv.y) - slackV > cv.z * view.tanHalfV) continue;
        ++stats_.meshes;

        const Color tint = mr->material ? mr->material->color : Color::White();
        const std::string mainTexture = mr->material ? mr->material->mainTexture : std::string();
        const rt::Quat rot = o.Rotation();
        const Vec3 half = mr->size * 0.5f;
        std::vector<WorldPoly> polys;
        std::vector<Vec3> hull;

        if (mr->shape == rt::MeshShape::Box) {
            for (int sx = -1; sx <= 1; sx += 2)
                for (int sy = -1; sy <= 1; sy += 2)
                    for (int sz = -1; sz <= 1; sz += 2)
                        hull.push_back(o.TransformPoint({half.x * static_cast<float>(sx),
                                                         half.y * static_cast<float>(sy),
                                                         half.z * static_cast<float>(sz)}));
            static const std::array<Vec3, 6> kNormals{Vec3{1, 0, 0}, Vec3{-1, 0, 0},
                                                      Vec3{0, 1, 0}, Vec3{0, -1, 0},
                                                      Vec3{0, 0, 1}, Vec3{0, 0, -1}};
            const bool perFace = mr->faces.size() >= 6;
            for (std::size_t f = 0; f < 6; ++f) {
                const Vec3 n = kNormals[f];
                Vec3 right, down;
                FaceBasis(n, right, down);
                const float hn = rt::Dot(Abs(n), half), hr = rt::Dot(Abs(right), half),
                            hd = rt::Dot(Abs(down), half);
                const Vec3 c = n * hn;
                auto corner = [&](float a, float b, float k) {
                    return o.TransformPoint(c + right * (a * hr * k) + down * (b * hd * k));
                };
                WorldPoly wp;
                wp.pts = {corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1)};
                wp.normal = rot * n;
                const Color faceColor = perFace ? mr->faces[f].color : Color::White();
                wp.color = Mul(faceColor, tint);
                wp.bevel = perFace;
                std::string picture = perFace ? mr->faces[f].picture : std::string();
                if (picture.empty() && f == static_cast<std::size_t>(rt::BoxFace::Up))
                    picture = mainTexture;
                float aspect = 1;
                int pips = 0;
                if (picture.size() == 6 && picture.rfind("dice_", 0) == 0 && picture[5] >= '1' &&
                    picture[5] <= '6')
                    pips = picture[5] - '0';
                else
                    wp.decal = texFor(picture, wp.decalColor, wp.color, aspect);
                if (wp.decal) {
                    const float k = perFace ? 0.92f : 0.8f;
                    float ka = k, kb = k;
                    if (aspect > 1.01f) {
                        ka = std::min(0.85f, 0.3f * aspect * (hd / std::max(hr, 1e-6f)));
                        kb = ka / aspect * (hr / std::max(hd, 1e-6f));
                    }
                    wp.decalQuad = {corner(-ka, -kb, 1), corner(ka, -kb, 1), corner(ka, kb, 1),
                                    corner(-ka, kb, 1)};
                }
                const Color faceLit = wp.color;
                const Vec3 faceNormal = wp.normal;
                polys.push_back(std::move(wp));
                // Pips are painted as flat round spots on the face, a little in from its rim.
                for (int place = 0; pips > 0 && place < 9; ++place) {
                    if (!DiePipAt(pips, place)) continue;
                    const float pa = 0.48f * static_cast<float>(place % 3 - 1);
                    const float pb = 0.48f * static_cast<float>(place / 3 - 1);
                    WorldPoly pip;
                    pip.hull = false;
                    pip.normal = faceNormal;
                    pip.color = Luminance(faceLit) < 0.3f ? Color::Hex(0xf4f4f4) : kInk;
                    for (int k = 0; k < 10; ++k) {
                        const float t = static_cast<float>(k) * 36 * rt::Quat::kDegToRad;
                        pip.pts.push_back(
                            corner(pa + 0.17f * std::cos(t), pb + 0.17f * std::sin(t), 1));
                    }
                    polys.push_back(std::move(pip));
                }
            }
        } else {
            const bool disc = mr->shape == rt::MeshShape::Disc;
            const bool wheel = mr->shape == rt::MeshShape::SectorWheel;
            const int segments = disc ? 32 : (wheel ? 48 : 24);
            float hy = disc ? 0 : half.y;
            if (wheel && hy <= 0) hy = 0.01f * mr->size.x;
            auto ring = [&](float y, float k, float a) {
                const float t = a * rt::Quat::kDegToRad;
                // Clockwise from +z (the far side) as seen from above.
                return Vec3{std::sin(t) * half.x * k, y, std::cos(t) * half.z * k};
            };
            std::vector<Vec3> top, bottom;
            for (int i = 0; i < segments; ++i) {
                const float a = 360.0f * static_cast<float>(i) / static_cast<float>(segments);
                top.push_back(o.TransformPoint(ring(hy, 1, a)));
                if (!disc) bottom.push_back(o.TransformPoint(ring(-hy, 1, a)));
            }
            hull = top;
            hull.insert(hull.end(), bottom.begin(), bottom.end());
            const Vec3 up = rot * Vec3{0, 1, 0};
            const Color base = tint;

            WorldPoly cap;
            cap.pts = top;
            cap.normal = up;
            cap.color = base;
            cap.twoSided = disc;
            cap.draw = !wheel;
            if (!mainTexture.empty() && !wheel) {
                float aspect = 1;
                cap.decal = texFor(mainTexture, cap.decalColor, cap.color, aspect);
                const float k = 0.7f;
                cap.decalQuad = {o.TransformPoint({-half.x * k, hy, half.z * k}),
                                 o.TransformPoint({half.x * k, hy, half.z * k}),
                                 o.TransformPoint({half.x * k, hy, -half.z * k}),
                                 o.TransformPoint({-half.x * k, hy, -half.z * k})};
            }
            polys.push_back(std::move(cap));
            if (wheel) {
                const std::size_t n = std::max<std::size_t>(1, mr->sectors.size());
                const float span = 360.0f / static_cast<float>(n);
                const float inner = 0.9f;
                for (std::size_t i = 0; i < n; ++i) {
                    WorldPoly sp;
                    sp.hull = false;
                    sp.normal = up;
                    const Color sc = i < mr->sectors.size() ? mr->sectors[i].color : Color::White();
                    sp.color = Mul(sc, tint);
                    sp.pts.push_back(o.TransformPoint({0, hy, 0}));
                    const int steps = std::max(2, static_cast<int>(span / 7.5f));
                    for (int k = 0; k <= steps; ++k)
                        sp.pts.push_back(o.TransformPoint(
                            ring(hy, inner,
                                 span * (static_cast<float>(i) +
                                         static_cast<float>(k) / static_cast<float>(steps)))));
                    polys.push_back(std::move(sp));
                }
                for (int i = 0; i < segments; ++i) {
                    const float a0 = 360.0f * static_cast<float>(i) / static_cast<float>(segments);
                    const float a1 =
                        360.0f * static_cast<float>(i + 1) / static_cast<float>(segments);
                    WorldPoly rim;
                    rim.hull = false;
                    rim.normal = up;
                    rim.color = kGoldRim;
                    rim.pts = {o.TransformPoint(ring(hy, inner, a0)),
                               o.TransformPoint(ring(hy, 1, a0)), o.TransformPoint(ring(hy, 1, a1)),
                               o.TransformPoint(ring(hy, inner, a1))};
                    polys.push_back(std::move(rim));
                }
                // Bulbs on the rim, one at each sector's edge, and the gold hub.
                for (std::size_t i = 0; i < n; ++i) {
                    const Vec3 at = ring(hy, 0.95f, span * static_cast<float>(i));
                    WorldPoly bulb;
                    bulb.hull = false;
                    bulb.normal = up;
                    bulb.color = kBulb;
                    for (int k = 0; k < 8; ++k) {
                        const float t = static_cast<float>(k) * 45 * rt::Quat::kDegToRad;
                        bulb.pts.push_back(
                            o.TransformPoint({at.x + std::sin(t) * half.x * 0.03f, hy,
                                              at.z + std::cos(t) * half.z * 0.03f}));
                    }
                    polys.push_back(std::move(bulb));
                }
                for (float k : {0.12f, 0.05f}) {
                    WorldPoly hub;
                    hub.hull = false;
                    hub.normal = up;
                    hub.color = k > 0.1f ? kGold : kGoldRim;
                    for (int i = 0; i < 16; ++i)
                        hub.pts.push_back(
                            o.TransformPoint(ring(hy, k, 22.5f * static_cast<float>(i))));
                    polys.push_back(std::move(hub));
                }
            }
            if (!disc) {
                WorldPoly under;
                under.pts.assign(bottom.rbegin(), bottom.rend());
                under.normal = -up;
                under.color = base;
                polys.push_back(std::move(under));
                for (int i = 0; i < segments; ++i) {
                    const int j = (i + 1) % segments;
                    WorldPoly side;
                    side.pts = {top[static_cast<std::size_t>(i)], top[static_cast<std::size_t>(j)],
                                bottom[static_cast<std::size_t>(j)],
                                bottom[static_cast<std::size_t>(i)]};
                    const float am =
                        360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
                    const Vec3 nl = ring(0, 1, am);
                    side.normal = (rot * Vec3{nl.x / std::max(half.x, 1e-6f), 0,
                                              nl.z / std::max(half.z, 1e-6f)})
                                      .Normalized();
                    side.color = wheel ? Mul(kGoldRim, 0.8f) : base;
                    polys.push_back(std::move(side));
                }
            }
        }

        // The box of the mesh on the table, for shadows cast onto it.
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const Vec3& p : hull) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        if (mr->castsShadow) {
            casters.push_back(
                {centre, 0.5f * (hi.x - lo.x), 0.5f * (hi.z - lo.z), 0.5f * (hi.y - lo.y)});
        } else {
            supports.push_back({lo.x, hi.x, lo.z, hi.z, hi.y});
        }
        finish(polys, hull, radius);
    }

    // Soft shadows on the surface under each caster; they grow fainter as it rises.
    for (const Caster& c : casters) {
        float ground = -1e9f;
        for (const Support& s : supports)
            if (c.centre.x >= s.minX && c.centre.x <= s.maxX && c.centre.z >= s.minZ &&
                c.centre.z <= s.maxZ && s.top <= c.centre.y + 0.01f)
                ground = std::max(ground, s.top);
        if (ground < -1e8f) {
            if (c.centre.y < 0) continue;
            ground = 0;
        }
        const float height = std::max(0.0f, c.centre.y - c.halfHeight - ground);
        // The shadow reaches a little past the caster's outline, more the higher it is.
        const float small = std::max(1e-3f, std::min(c.rx, c.rz));
        const float lift = height / small;
        const float margin = small * (0.6f + 0.35f * std::min(3.0f, lift));
        const float rx = c.rx + margin, rz = c.rz + margin;
        const float alpha = 0.65f / (1.0f + 0.8f * lift);
        const float shift = std::min(height, 4 * small) * 0.35f;
        const Vec3 at{c.centre.x - kLight.x * shift, ground + 0.0005f,
                      c.centre.z - kLight.z * shift};
        WorldPoly sh;
        sh.soft = true;
        sh.twoSided = true;
        sh.normal = {0, 1, 0};
        sh.color = Color::Hex(0x000000, alpha);
        for (int i = 0; i < 20; ++i) {
            const float t = static_cast<float>(i) * 18 * rt::Quat::kDegToRad;
            sh.pts.push_back({at.x + std::sin(t) * rx, at.y, at.z + std::cos(t) * rz});
        }
        std::vector<WorldPoly> polys{sh};
        const std::vector<Vec3> hull = sh.pts;
        finish(polys, hull, std::min(rx, rz));
    }
}

void Renderer::DrawSolids(std::vector<Solid>& solids) {
    const std::size_t n = solids.size();
    // Order: A before B when a face plane of one separates the two with the camera on B's side.
    auto outside = [](const Solid::Plane& pl, const std::vector<Vec3>& verts, float tol) {
        for (const Vec3& v : verts)
            if (rt::Dot(pl.n, v) - pl.d < -tol) return false;
        return true;
    };
    auto behind = [&](const Solid& a, const Solid& b) {
        const float tol = 0.05f * std::min(a.size, b.size) + 1e-4f;
        for (const Solid::Plane& pl : a.planes)
            if (pl.d < 0 && outside(pl, b.verts, tol)) return true;  // camera outside a's face
        for (const Solid::Plane& pl : b.planes)
            if (pl.d > 0 && outside(pl, a.verts, tol)) return true;  // a beyond b's far face
        return false;
    };
    std::vector<std::vector<std::size_t>> after(n);
    std::vector<int> incoming(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const Solid& a = solids[i];
            const Solid& b = solids[j];
            if (a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY) continue;
            const bool ab = behind(a, b), ba = behind(b, a);
            if (ab && !ba) {
                after[i].push_back(j);
                ++incoming[j];
            } else if (ba && !ab) {
                after[j].push_back(i);
                ++incoming[i];
            }
        }
    }
    std::vector<std::size_t> order;
    std::vector<bool> done(n, false);
    order.reserve(n);
    for (std::size_t step = 0; step < n; ++step) {
        // The farthest solid with nothing left to wait for; on a cycle, the farthest of all.
        std::size_t best = n;
        bool bestReady = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (done[i]) continue;
            const bool ready = incoming[i] == 0;
            if (best == n || (ready && !bestReady) ||
                (ready == bestReady && solids[i].depth > solids[best].depth)) {
                best = i;
                bestReady = ready;
            }
        }
        done[best] = true;
        order.push_back(best);
        for (std::size_t j : after[best]) --incoming[j];
    }

    batch_.clear();
    SDL_BlendMode batchMode = SDL_BLENDMODE_NONE;
    auto flush = [&] {
        if (batch_.empty()) return;
        SDL_SetRenderDrawBlendMode(sdl_, batchMode);
        SDL_RenderGeometry(sdl_, nullptr, batch_.data(), static_cast<int>(batch_.size()), nullptr,
                           0);
        stats_.triangles += static_cast<int>(batch_.size() / 3);
        batch_.clear();
    };
    auto want = [&](SDL_BlendMode mode) {
        if (mode != batchMode) {
            flush();
            batchMode = mode;
        }
    };
    const float cx =
        static_cast<float>(layout_.Area().x) + static_cast<float>(layout_.Area().w) * 0.5f;
    const float cy =
        static_cast<float>(layout_.Area().y) + static_cast<float>(layout_.Area().h) * 0.5f;
    // The same projection BuildSolids used to find the solids' screen bounds.
    auto project = [&](const Vec3& v, float f) {
        return SDL_FPoint{cx + v.x / v.z * f, cy - v.y / v.z * f};
    };
    const float f = projFocal_;
    const SDL_Rect area = layout_.Area();
    std::vector<SDL_Rect> spans;
    auto fan = [&](const std::vector<SDL_FPoint>& pts, SDL_Color c) {
        if (software_) {
            // The software renderer fills rows of pixels far faster than it rasterises large
            // triangles, so flat faces go in as one rect per pixel row.
            flush();
            spans.clear();
            float minY = 1e9f, maxY = -1e9f;
            for (const SDL_FPoint& p : pts) {
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            const int y0 = std::max(static_cast<int>(std::ceil(minY - 0.5f)), area.y);
            const int y1 = std::min(static_cast<int>(std::floor(maxY - 0.5f)), area.y + area.h - 1);
            for (int y = y0; y <= y1; ++y) {
                const float sy = static_cast<float>(y) + 0.5f;
                float xl = 1e9f, xr = -1e9f;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const SDL_FPoint& a = pts[j];
                    const SDL_FPoint& b = pts[i];
                    if ((a.y <= sy && sy < b.y) || (b.y <= sy && sy < a.y)) {
                        const float x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                        xl = std::min(xl, x);
                        xr = std::max(xr, x);
                    }
                }
                const int ix0 = std::max(static_cast<int>(std::ceil(xl - 0.5f)), area.x);
                const int ix1 = std::min(static_cast<int>(std::ceil(xr - 0.5f)), area.x + area.w);
                if (ix1 > ix0) spans.push_back({ix0, y, ix1 - ix0, 1});
            }
            if (spans.empty()) return;
            SDL_SetRenderDrawBlendMode(sdl_, batchMode);
            SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRects(sdl_, spans.data(), static_cast<int>(spans.size()));
            stats_.triangles += static_cast<int>(pts.size()) - 2;
            return;
        }
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            batch_.push_back({pts[0], c, {0, 0}});
            batch_.push_back({pts[i], c, {0, 0}});
            batch_.push_back({pts[i + 1], c, {0, 0}});
        }
    };
    std::vector<SDL_FPoint> screen;
    for (std::size_t idx : order) {
        for (const Face& face : solids[idx].faces) {
            if (face.kind == Face::Kind::Decal) {
                flush();
                std::array<SDL_Vertex, 4> q{};
                const SDL_Color c = ToSdl(face.color);
                const std::array<SDL_FPoint, 4> uv{SDL_FPoint{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (std::size_t i = 0; i < 4; ++i) q[i] = {project(face.quad[i], f), c, uv[i]};
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(sdl_, face.texture, q.data(), 4, indices, 6);
                stats_.triangles += 2;
                continue;
            }
            screen.clear();
            for (const Vec3& p : face.pts) screen.push_back(project(p, f));
            if (face.kind == Face::Kind::Soft) {
                // A soft round shadow stretched over the ellipse it makes on the table.
                flush();
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (const SDL_FPoint& p : screen) {
                    x0 = std::min(x0, p.x);
                    y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x);
                    y1 = std::max(y1, p.y);
                }
                const int strength = std::clamp(RoundI(face.color.a * 16), 1, 16);
                if (SDL_Texture* t = sprites_.Shadow(strength)) {
                    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
                    SDL_RenderCopyF(sdl_, t, nullptr, &dst);
                }
                continue;
            }
            const bool opaque = face.color.a >= 0.999f;
            want(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (face.bevel) {
                // A darker rim round each die face reads as a rounded edge.
                fan(screen, ToSdl(Mul(face.color, 0.62f)));
                SDL_FPoint mid{0, 0};
                for (auto& p : screen) {
                    mid.x += p.x;
                    mid.y += p.y;
                }
                mid.x /= static_cast<float>(screen.size());
                mid.y /= static_cast<float>(screen.size());
                for (auto& p : screen) {
                    p.x = mid.x + (p.x - mid.x) * 0.88f;
                    p.y = mid.y + (p.y - mid.y) * 0.88f;
                }
            }
            fan(screen, ToSdl(face.color));
        }
    }
    flush();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// ---------------------------------------------------------------------------------------------
// Canvases

void Renderer::DrawCanvases(rt::Runtime& runtime) {
    const std::vector<rt::UIElement*> order = rt::UIInput::DrawOrder(runtime);
    stats_.elements = static_cast<int>(order.size());
    std::unordered_map<const rt::Image*, const rt::Selectable*> graphicOwner;
    for (rt::UIElement* e : order)
        if (auto* s = dynamic_cast<rt::Selectable*>(e); s && s->targetGraphic)
            graphicOwner[s->targetGraphic] = s;

    // Parts of a control drawn over its children (a slider's handle, a field's caret).
    struct Deferred {
        const rt::SceneObject* owner;
        std::function<void()> draw;
    };
    std::vector<Deferred> pending;
    const rt::Dropdown* openList = nullptr;
    auto within = [](const rt::SceneObject* o, const rt::SceneObject* ancestor) {
        for (; o; o = o->Parent())
            if (o == ancestor) return true;
        return false;
    };

    for (rt::UIElement* e : order) {
        while (!pending.empty() && !within(&e->Object(), pending.back().owner)) {
            pending.back().draw();
            pending.pop_back();
        }
        const rt::Selectable* control = nullptr;
        for (const rt::SceneObject* o = &e->Object(); o; o = o->Parent()) {
            if (auto* s = o->GetComponent<rt::Selectable>()) {
                control = s;
                break;
            }
            if (o->GetComponent<rt::Canvas>()) break;
        }
        const bool dimmed = control && !control->interactable;
        const bool pressed = control && control->IsPressed() && control->AcceptsInput();
        rt::Rect r = e->ScreenRect();
        float shrink = 1;
        if (pressed) {
            shrink = kPressedScale;
            const rt::Vec2 c = control->ScreenRect().Center();
            r = {c.x + (r.x - c.x) * shrink, c.y + (r.y - c.y) * shrink, r.w * shrink,
                 r.h * shrink};
        }
        const SDL_FRect px = layout_.ToPixels(r);
        const float sizeScale = std::abs(e->ScreenScale().y) * shrink;

        if (auto* image = dynamic_cast<rt::Image*>(e)) {
            Color c = image->color;
            auto owner = graphicOwner.find(image);
            if (owner != graphicOwner.end()) {
                if (!owner->second->interactable)
                    c = DimmedColor(c);
                else if (pressed)
                    c = Mul(c, 0.85f);
            } else if (dimmed) {
                c = Faded(c);
            }
            DrawImage(*image, px, c);
        } else if (auto* text = dynamic_cast<rt::Text*>(e)) {
            DrawText(*text, px, sizeScale, dimmed ? Faded(text->color) : text->color);
        } else if (auto* slider = dynamic_cast<rt::Slider*>(e)) {
            pending.push_back({&e->Object(), [this, slider, px, dimmed] {
                                   DrawSliderHandle(*slider, px, dimmed);
                               }});
        } else if (auto* field = dynamic_cast<rt::InputField*>(e)) {
            if (field->IsFocused())
                pending.push_back(
                    {&e->Object(), [this, field, shrink] { DrawCaret(*field, shrink); }});
        } else if (auto* dropdown = dynamic_cast<rt::Dropdown*>(e)) {
            const Color tint = dropdown->targetGraphic ? dropdown->targetGraphic->color : kNight;
            pending.push_back(
                {&e->Object(), [this, dropdown, px, tint] { DrawDropdown(*dropdown, px, tint); }});
            if (dropdown->IsExpanded()) openList = dropdown;
        }
    }
    while (!pending.empty()) {
        pending.back().draw();
        pending.pop_back();
    }
    if (openList) DrawDropdownList(*openList);
}

void Renderer::DrawRoundRect(const SDL_FRect& px, float radius, Color color) {
    const int x0 = RoundI(px.x), y0 = RoundI(px.y);
    const int x1 = RoundI(px.x + px.w), y1 = RoundI(px.y + px.h);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || color.a <= 0.003f) return;
    const SDL_Color c = ToSdl(color);
    const int r = std::min({RoundI(radius), w / 2, h / 2});
    SDL_SetRenderDrawBlendMode(sdl_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    if (r < 2) {
        const SDL_Rect rect{x0, y0, w, h};
        SDL_RenderFillRect(sdl_, &rect);
        return;
    }
    const SDL_Rect bands[3] = {
        {x0 + r, y0, w - 2 * r, h}, {x0, y0 + r, r, h - 2 * r}, {x1 - r, y0 + r, r, h - 2 * r}};
    SDL_RenderFillRects(sdl_, bands, 3);
    SDL_Texture* disc = sprites_.Disc(r, c);
    if (!disc) return;
    const SDL_Rect src[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_Rect dst[4] = {
        {x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i) SDL_RenderCopy(sdl_, disc, &src[i], &dst[i]);
}

namespace {

// The outline of a radial fill: from the top of the rect, clockwise by `amount` of a turn,
// following the rect's edges.
std::vector<SDL_FPoint> RadialOutline(const SDL_FRect& px, float amount) {
    std::vector<SDL_FPoint> pts;
    const float cx = px.x + px.w * 0.5f, cy = px.y + px.h * 0.5f;
    const float hw = px.w * 0.5f, hh = px.h * 0.5f;
    pts.push_back({cx, cy});
    const float total = 360.0f * std::clamp(amount, 0.0f, 1.0f);
    const int steps = std::max(2, static_cast<int>(total / 6.0f));
    for (int i = 0; i <= steps; ++i) {
        const float a =
            total * static_cast<float>(i) / static_cast<float>(steps) * rt::Quat::kDegToRad;
        const float dx = std::sin(a), dy = -std::cos(a);
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e9f,
                                 std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e9f);
        pts.push_back({cx + dx * t, cy + dy * t});
    }
    return pts;
}

}  // namespace

void Renderer::DrawFilledShape(const rt::Image& image, const SDL_FRect& px, Color color) {
    const float radius =
        image.cornerRadius * layout_.scale * (px.h / std::max(1e-3f, image.rect.h * layout_.scale));
    const float amount =
        image.fillMethod == rt::FillMethod::None ? 1 : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (amount >= 1) {
        DrawRoundRect(px, radius, color);
        return;
    }
    const SDL_Rect area = layout_.Area();
    if (image.fillMethod == rt::FillMethod::Radial) {
        const auto pts = RadialOutline(px, amount);
        const SDL_Color c = ToSdl(color);
        std::vector<SDL_Vertex> v;
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            v.push_back({pts[0], c, {0, 0}});
            v.push_back({pts[i], c, {0, 0}});
            v.push_back({pts[i + 1], c, {0, 0}});
        }
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
        return;
    }
    SDL_Rect clip;
    if (image.fillMethod == rt::FillMethod::Horizontal)
        clip = {RoundI(px.x), RoundI(px.y), RoundI(px.w * amount), RoundI(px.h) + 1};
    else
        clip = {RoundI(px.x), RoundI(px.y + px.h * (1 - amount)), RoundI(px.w) + 1,
                RoundI(px.h * amount) + 1};
    clip = Intersect(clip, area);
    if (clip.w <= 0 || clip.h <= 0) return;
    SDL_RenderSetClipRect(sdl_, &clip);
    DrawRoundRect(px, radius, color);
    SDL_RenderSetClipRect(sdl_, &area);
}

void Renderer::DrawImage(const rt::Image& image, const SDL_FRect& px, Color color) {
    if (color.a <= 0.003f || px.w <= 0 || px.h <= 0) return;
    if (image.sprite.Empty()) {
        DrawFilledShape(image, px, color);
        return;
    }
    if (image.sprite.name == "backdrop") {
        const SDL_Rect r{RoundI(px.x), RoundI(px.y), RoundI(px.w), RoundI(px.h)};
        DrawBackdrop(r, kNight, true);
        return;
    }
    SDL_Texture* tex = sprites_.Get(image.sprite.name);
    if (!tex) return;
    // Pictures keep their shape, centred in the rect.
    const float side = std::min(px.w, px.h);
    const SDL_FRect dst{px.x + (px.w - side) * 0.5f, px.y + (px.h - side) * 0.5f, side, side};
    const SDL_Color c = ToSdl(color);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    const float amount =
        image.fillMethod == rt::FillMethod::None ? 1 : std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0) return;
    const int n = SpriteCache::kSpriteSize;
    if (amount >= 1) {
        SDL_RenderCopyF(sdl_, tex, nullptr, &dst);
    } else if (image.fillMethod == rt::FillMethod::Horizontal) {
        const SDL_Rect src{0, 0, std::max(1, RoundI(static_cast<float>(n) * amount)), n};
        const SDL_FRect d{dst.x, dst.y, dst.w * amount, dst.h};
        SDL_RenderCopyF(sdl_, tex, &src, &d);
    } else if (image.fillMethod == rt::FillMethod::Vertical) {
        const int h = std::max(1, RoundI(static_cast<float>(n) * amount));
        const SDL_Rect src{0, n - h, n, h};
        const SDL_FRect d{dst.x, dst.y + dst.h * (1 - amount), dst.w, dst.h * amount};
        SDL_RenderCopyF(sdl_, tex, &src, &d);
    } else {
        const auto pts = RadialOutline(dst, amount);
        std::vector<SDL_Vertex> v;
        auto vert = [&](SDL_FPoint p) {
            // SDL refuses texture coordinates even a rounding error outside 0..1.
            return SDL_Vertex{p,
                              c,
                              {std::clamp((p.x - dst.x) / dst.w, 0.0f, 1.0f),
                               std::clamp((p.y - dst.y) / dst.h, 0.0f, 1.0f)}};
        };
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            v.push_back(vert(pts[0]));
            v.push_back(vert(pts[i]));
            v.push_back(vert(pts[i + 1]));
        }
        SDL_RenderGeometry(sdl_, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
    }
}

void Renderer::DrawTextLine(const std::string& text, float x, float centreY, int px, bool bold,
                            rt::TextAlign align, Color color) {
    const SDL_Color c = ToSdl(color);
    // Light words carry a soft drop shadow that keeps them readable over bright tints.
    const bool shadow = Luminance(color) > 0.45f && px >= 14;
    const Font::Line* line = font_.Render(text, px, bold, c, shadow);
    if (!line) return;
    ++stats_.textLines;
    const float w = static_cast<float>(line->width), h = static_cast<float>(line->height);
    const float left =
        align == rt::TextAlign::Left ? x : (align == rt::TextAlign::Center ? x - w * 0.5f : x - w);
    const SDL_FRect dst{std::round(left), std::round(centreY - h * 0.5f), w,
                        static_cast<float>(line->textureHeight)};
    SDL_SetTextureAlphaMod(line->texture, c.a);
    SDL_RenderCopyF(sdl_, line->texture, nullptr, &dst);
}

void Renderer::DrawText(const rt::Text& text, const SDL_FRect& px, float sizeScale, Color color) {
    if (text.text.empty() || color.a <= 0.003f) return;
    int size = RoundI(text.fontSize * layout_.scale * sizeScale);
    if (size < 4) return;
    const auto& lines = font_.Fit(text.text, size, text.bold, RoundI(px.w), RoundI(px.h));
    const float skip = static_cast<float>(font_.LineSkip(size, text.bold));
    const float total = skip * static_cast<float>(lines.size());
    float y = px.y + px.h * 0.5f - total * 0.5f + skip * 0.5f;
    const float x = text.align == rt::TextAlign::Left     ? px.x
                    : text.align == rt::TextAlign::Center ? px.x + px.w * 0.5f
                                                          : px.x + px.w;
    for (const std::string& line : lines) {
        DrawTextLine(line, x, y, size, text.bold, text.align, color);
        y += skip;
    }
}

void Renderer::DrawSliderHandle(const rt::Slider& slider, const SDL_FRect& px, bool dimmed) {
    const float t = std::clamp(slider.NormalizedValue(), 0.0f, 1.0f);
    float cx, cy, d;
    if (slider.direction == rt::SliderDirection::BottomToTop) {
        d = std::min(px.w * 1.5f, px.h * 0.3f);
        cx = px.x + px.w * 0.5f;
        cy = px.y + px.h * (1 - t);
    } else {
        d = std::min(px.h * 1.5f, px.w * 0.3f);
        cx = px.x + px.w * t;
        cy = px.y + px.h * 0.5f;
    }
    auto disc = [&](float diameter, float dy, Color c) {
        DrawRoundRect({cx - diameter * 0.5f, cy - diameter * 0.5f + dy, diameter, diameter},
                      diameter * 0.5f, dimmed ? DimmedColor(c) : c);
    };
    disc(d + 4, d * 0.06f, Color::Hex(0x000000, 0.45f));
    disc(d, 0, Color::Hex(0xf4f4f4));
    disc(d * 0.55f, 0, kGold);
}

void Renderer::DrawCaret(const rt::InputField& field, float shrink) {
    // Blinks twice a second of real time.
    if (std::fmod(rt::Time::RealTime(), 1.0f) >= 0.55f) return;
    const rt::Text* label = field.textComponent;
    const rt::Rect fr = field.ScreenRect();
    const rt::Rect lr = label ? label->ScreenRect() : fr;
    const int size = RoundI((label ? label->fontSize : fr.h * 0.5f) * layout_.scale * shrink);
    const std::string& typed = field.GetText();
    const float width = static_cast<float>(font_.Measure(typed, size, label ? label->bold : false));
    const SDL_FRect lp = layout_.ToPixels(lr);
    const rt::TextAlign align = label ? label->align : rt::TextAlign::Left;
    float x = align == rt::TextAlign::Left     ? lp.x + width
              : align == rt::TextAlign::Center ? lp.x + lp.w * 0.5f + width * 0.5f
                                               : lp.x + lp.w;
    x += 2 * layout_.scale;
    const float h = layout_.ToPixels(fr).h * 0.6f;
    const float cy = lp.y + lp.h * 0.5f;
    const Color c = label ? label->color : kInk;
    DrawRoundRect({x, cy - h * 0.5f, std::max(2.0f, 4 * layout_.scale), h}, 0, c);
}

void Renderer::DrawDropdown(const rt::Dropdown& dropdown, const SDL_FRect& px, Color tint) {
    const Color ink = Luminance(tint) > 0.55f ? kInk : Color::Hex(0xf4f4f4);
    const int size = RoundI(px.h * 0.45f);
    if (dropdown.Value() >= 0 && dropdown.Value() < static_cast<int>(dropdown.options.size()))
        DrawTextLine(dropdown.options[static_cast<std::size_t>(dropdown.Value())],
                     px.x + px.h * 0.35f, px.y + px.h * 0.5f, size, true, rt::TextAlign::Left, ink);
    // The little arrow that says the list opens.
    const float a = px.h * 0.16f, cx = px.x + px.w - px.h * 0.45f, cy = px.y + px.h * 0.5f;
    const SDL_Color c = ToSdl(ink);
    const bool up = dropdown.IsExpanded();
    SDL_Vertex v[3] = {{{cx - a, up ? cy + a * 0.5f : cy - a * 0.5f}, c, {0, 0}},
                       {{cx + a, up ? cy + a * 0.5f : cy - a * 0.5f}, c, {0, 0}},
                       {{cx, up ? cy - a * 0.6f : cy + a * 0.6f}, c, {0, 0}}};
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl_, nullptr, v, 3, nullptr, 0);
}

void Renderer::DrawDropdownList(const rt::Dropdown& dropdown) {
    const int n = static_cast<int>(dropdown.options.size());
    if (n == 0) return;
    const rt::Rect first = dropdown.OptionRect(0);
    const rt::Rect all{first.x, first.y, first.w, first.h * static_cast<float>(n)};
    const SDL_FRect box = layout_.ToPixels(all);
    DrawRoundRect({box.x - 2, box.y - 2, box.w + 4, box.h + 8}, 14 * layout_.scale,
                  Color::Hex(0x000000, 0.4f));
    DrawRoundRect(box, 12 * layout_.scale, Color::Hex(0x1b2850));
    for (int i = 0; i < n; ++i) {
        const SDL_FRect row = layout_.ToPixels(dropdown.OptionRect(i));
        if (i == dropdown.Value())
            DrawRoundRect({row.x + 4, row.y + 2, row.w - 8, row.h - 4}, 10 * layout_.scale,
                          kViolet);
        DrawTextLine(dropdown.options[static_cast<std::size_t>(i)], row.x + row.h * 0.35f,
                     row.y + row.h * 0.5f, RoundI(row.h * 0.45f), true, rt::TextAlign::Left,
                     Color::Hex(0xf4f4f4));
    }
}

}  // namespace app
