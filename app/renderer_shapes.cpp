// The faces of each shape a mesh can have, in world space: a box (with its pictures, words or
// die pips), a disc, a cylinder, and the sector wheel with its rim, bulbs and hub.
#include <algorithm>
#include <cmath>

#include "platform/quality_settings.h"
#include "platform/scene_object.h"
#include "renderer_parts.h"
#include "scenes/cosmetic_pictures.h"
#include "scenes/game_pictures.h"

namespace app::render {
namespace {

// The world size of one copy of a cosmetic texture on a surface.
constexpr float kTextureTile = 3.5f;

// A face's own basis: the picture's right and down directions on a box face seen from outside.
void FaceBasis(Vec3 n, Vec3& right, Vec3& down) {
    // Top and bottom faces take +z as the picture's up, because +y lies along their normal and the
    // cross product would be zero. For the top, n = (0,1,0) gives right (1,0,0) and down (0,0,-1).
    const Vec3 up = std::abs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    right = rt::Cross(up, -n);
    down = -up;
}

}  // namespace

// Appends six faces in world space to polys, each followed at once by its pips, and the eight
// corners to hull. Points are built in the object's own space and go through TransformPoint, while
// normals take the rotation only.
void BoxFaces(const rt::MeshRenderer& mr, const PictureFor& texFor, std::vector<WorldPoly>& polys,
              std::vector<Vec3>& hull) {
    const rt::SceneObject& o = mr.Object();
    const Color tint = mr.material ? mr.material->color : Color::White();
    const std::string mainTexture = mr.material ? mr.material->mainTexture : std::string();
    const rt::Quat rot = o.Rotation();
    const Vec3 half = mr.size * 0.5f;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2)
                hull.push_back(o.TransformPoint({half.x * static_cast<float>(sx),
                                                 half.y * static_cast<float>(sy),
                                                 half.z * static_cast<float>(sz)}));
    // A face's place here is also its index in mr.faces, and the +y entry has to stand at
    // BoxFace::Up, so the order must not change.
    static const std::array<Vec3, 6> kNormals{Vec3{1, 0, 0},  Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                              Vec3{0, -1, 0}, Vec3{0, 0, 1},  Vec3{0, 0, -1}};
    // With fewer than six looks none is used: every face is then white times the tint, without a
    // bevel or a picture of its own.
    const bool perFace = mr.faces.size() >= 6;
    for (std::size_t f = 0; f < 6; ++f) {
        const Vec3 n = kNormals[f];
        Vec3 right, down;
        FaceBasis(n, right, down);
        // The dot product with an axis picks that axis's half size. For size (2,4,6) the +x face
        // has hn = 1, hr = 3 (its right is +z) and hd = 2.
        const float hn = rt::Dot(Abs(n), half), hr = rt::Dot(Abs(right), half),
                    hd = rt::Dot(Abs(down), half);
        const Vec3 c = n * hn;
        // Takes a face position to the world: a runs from -1 (left) to 1 (right) and b from -1
        // (top) to 1 (bottom), both on the face's plane.
        auto corner = [&](float a, float b, float k) {
            return o.TransformPoint(c + right * (a * hr * k) + down * (b * hd * k));
        };
        WorldPoly wp;
        // Top left, top right, bottom right, bottom left: the order in which DrawSolids hands out
        // texture corners, so the decal quads below follow it too.
        wp.pts = {corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1)};
        wp.normal = rot * n;
        const Color faceColor = perFace ? mr.faces[f].color : Color::White();
        wp.color = Mul(faceColor, tint);
        wp.bevel = perFace;
        std::string picture = perFace ? mr.faces[f].picture : std::string();
        // A cosmetic texture covers every face of a plain box edge to edge, tinted by the
        // material's colour; another main texture is a picture on the top face.
        const bool textured = picture.empty() && !perFace && scenes::IsCosmeticTexture(mainTexture);
        if (textured) picture = mainTexture;
        // This also catches a box with its own face looks whose top has no picture. A cosmetic
        // texture then lands on that top alone, as one picture and not as tiles.
        if (picture.empty() && f == static_cast<std::size_t>(rt::BoxFace::Up))
            picture = mainTexture;
        float aspect = 1;
        int pips = 0;
        // "dice_4" gives 4 pips, drawn as polygons with no texture looked up. The length test
        // comes first, so reading index 5 stays in range.
        if (picture.size() == 6 && picture.rfind("dice_", 0) == 0 && picture[5] >= '1' &&
            picture[5] <= '6')
            pips = picture[5] - '0';
        else
            wp.decal = texFor(picture, wp.decalColor, wp.color, aspect);
        if (wp.decal && textured) {
            // Tiles of about kTextureTile world units (at most 8 a side), so the pattern keeps
            // its scale and each tile's straight mapping stays close to the true perspective.
            wp.decalColor = tint;
            const Vec3 scale = Abs(o.LossyScale());
            // 2 * hr is the width before scaling, and the dot product picks the object's scale
            // along that side.
            const float worldR = 2 * hr * std::max(rt::Dot(Abs(right), scale), 1e-6f);
            const float worldD = 2 * hd * std::max(rt::Dot(Abs(down), scale), 1e-6f);
            // A side of 9 units gives 9 / 3.5 = 2.57, so 3 tiles of 3 units. One of 35 would want
            // 10 and gets 8 wider ones; a tiny side still gets 1.
            const int na = std::clamp(static_cast<int>(std::lround(worldR / kTextureTile)), 1, 8);
            const int nb = std::clamp(static_cast<int>(std::lround(worldD / kTextureTile)), 1, 8);
            for (int i = 0; i < na; ++i)
                for (int j = 0; j < nb; ++j) {
                    // Tile borders in the -1 to 1 range: with na = 3 the middle tile runs from
                    // -1/3 to 1/3. A tile's end and its neighbour's start come from the same sum,
                    // so no gap opens between them.
                    const float a0 = -1 + 2 * static_cast<float>(i) / static_cast<float>(na);
                    const float a1 = -1 + 2 * static_cast<float>(i + 1) / static_cast<float>(na);
                    const float b0 = -1 + 2 * static_cast<float>(j) / static_cast<float>(nb);
                    const float b1 = -1 + 2 * static_cast<float>(j + 1) / static_cast<float>(nb);
                    wp.decalTiles.push_back({corner(a0, b0, 1), corner(a1, b0, 1),
                                             corner(a1, b1, 1), corner(a0, b1, 1)});
                }
        } else if (wp.decal) {
            const float k = perFace ? 0.92f : 0.8f;
            float ka = k, kb = k;
            // A wide picture keeps its proportions: it takes 0.3 of the face's height unless that
            // makes it wider than 0.85 of the face. On a square face aspect 2 gives ka 0.6 and kb
            // 0.3; aspect 4 is capped at ka 0.85 with kb 0.2125. Other pictures fill the same
            // share of both sides.
            if (aspect > 1.01f) {
                ka = std::min(0.85f, 0.3f * aspect * (hd / std::max(hr, 1e-6f)));
                kb = ka / aspect * (hr / std::max(hd, 1e-6f));
            }
            wp.decalQuad = {corner(-ka, -kb, 1), corner(ka, -kb, 1), corner(ka, kb, 1),
                            corner(-ka, kb, 1)};
        }
        // Copied out before wp is moved into the list, since the pips still need both.
        const Color faceLit = wp.color;
        const Vec3 faceNormal = wp.normal;
        polys.push_back(std::move(wp));
        // Pips are painted as flat round spots on the face, a little in from its rim.
        for (int place = 0; pips > 0 && place < 9; ++place) {
            if (!scenes::DiePipAt(pips, place)) continue;
            // The nine places form a 3 by 3 grid: place 5 is column 2, row 1, so pa = 0.48 and pb
            // = 0. The outermost spots reach 0.48 + 0.17 = 0.65 of the way to the edge.
            const float pa = 0.48f * static_cast<float>(place % 3 - 1);
            const float pb = 0.48f * static_cast<float>(place / 3 - 1);
            WorldPoly pip;
            pip.hull = false;
            pip.normal = faceNormal;
            // Judged on the tinted colour, so a dark die gets light pips.
            pip.color = Luminance(faceLit) < 0.3f ? Color::Hex(0xf4f4f4) : kInk;
            for (int k = 0; k < 10; ++k) {
                const float t = static_cast<float>(k) * 36 * rt::Quat::kDegToRad;
                pip.pts.push_back(corner(pa + 0.17f * std::cos(t), pb + 0.17f * std::sin(t), 1));
            }
            polys.push_back(std::move(pip));
        }
    }
}

// Builds the top ring first and derives the rest from it. A disc is one two-sided cap; any other
// shape also gets an underside and a wall, and the wheel lays its sectors, rim, bulbs and hub over
// an undrawn cap. Unlike BoxFaces, it replaces what hull held.
void RoundFaces(const rt::MeshRenderer& mr, const PictureFor& texFor, std::vector<WorldPoly>& polys,
                std::vector<Vec3>& hull) {
    const rt::SceneObject& o = mr.Object();
    const Color tint = mr.material ? mr.material->color : Color::White();
    const std::string mainTexture = mr.material ? mr.material->mainTexture : std::string();
    const rt::Quat rot = o.Rotation();
    const Vec3 half = mr.size * 0.5f;
    const bool disc = mr.shape == rt::MeshShape::Disc;
    const bool wheel = mr.shape == rt::MeshShape::SectorWheel;
    // The wheel keeps its edges on its sectors' borders at every quality level.
    const int segments =
        wheel ? 48
              : std::max(8,
                         static_cast<int>(std::lround(static_cast<float>(disc ? 32 : 24) *
                                                      rt::QualitySettings::Current().curveDetail)));
    float hy = disc ? 0 : half.y;
    // A wheel with no height still gets some thickness, so its top and underside don't fall
    // together: a width of 4 gives hy = 0.04.
    if (wheel && hy <= 0) hy = 0.01f * mr.size.x;
    // Gives a point in the object's own space, k being the share of the radius and a the angle in
    // degrees; callers pass it through TransformPoint. Angle 90 lies on +x.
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
    // The wheel's cap still joins the list as its whole top, but the pieces below do the painting.
    cap.draw = !wheel;
    if (!mainTexture.empty() && !wheel) {
        float aspect = 1;
        cap.decal = texFor(mainTexture, cap.decalColor, cap.color, aspect);
        // The square's corners lie at 0.7 * sqrt(2) = 0.99 of the radius, so the picture just fits
        // inside the round edge.
        const float k = 0.7f;
        cap.decalQuad = {o.TransformPoint({-half.x * k, hy, half.z * k}),
                         o.TransformPoint({half.x * k, hy, half.z * k}),
                         o.TransformPoint({half.x * k, hy, -half.z * k}),
                         o.TransformPoint({-half.x * k, hy, -half.z * k})};
    }
    polys.push_back(std::move(cap));
    if (wheel) {
        // With no sectors one white, tinted sector fills the circle, and span never divides by
        // zero.
        const std::size_t n = std::max<std::size_t>(1, mr.sectors.size());
        const float span = 360.0f / static_cast<float>(n);
        const float inner = 0.9f;
        for (std::size_t i = 0; i < n; ++i) {
            WorldPoly sp;
            sp.hull = false;
            sp.normal = up;
            const Color sc = i < mr.sectors.size() ? mr.sectors[i].color : Color::White();
            sp.color = Mul(sc, tint);
            // The sectors read as brightly as the option buttons they stand for.
            sp.shaded = false;
            // A sector's picture (the colour-blind aid's symbol) stands in its outer part,
            // upright along the radius.
            const std::string picture = i < mr.sectors.size() ? mr.sectors[i].picture : "";
            if (!picture.empty()) {
                float aspect = 1;
                sp.decal = texFor(picture, sp.decalColor, sp.color, aspect);
                const float mid = span * (static_cast<float>(i) + 0.5f) * rt::Quat::kDegToRad;
                const Vec3 out{std::sin(mid), 0, std::cos(mid)};
                // A quarter turn clockwise from out, seen from above, so the picture's right
                // follows the sectors' order.
                const Vec3 side{out.z, 0, -out.x};
                // The picture spans 0.56 to 0.8 of the radius, inside the sectors' edge at 0.9,
                // with its top towards the rim.
                const float at = 0.68f, size = 0.12f;
                auto point = [&](float r, float t) {
                    return o.TransformPoint({(out.x * r + side.x * t) * half.x, hy + 0.001f,
                                             (out.z * r + side.z * t) * half.z});
                };
                sp.decalQuad = {point(at + size, -size), point(at + size, size),
                                point(at - size, size), point(at - size, -size)};
            }
            // The centre goes first, as the point from which the triangle fan in DrawSolids
            // spreads.
            sp.pts.push_back(o.TransformPoint({0, hy, 0}));
            // Eight sectors of 45 degrees take 6 steps of 7.5, the same as the rim's 48 segments,
            // so the edges meet. The loop includes both ends, so neighbours share a border.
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
            const float a1 = 360.0f * static_cast<float>(i + 1) / static_cast<float>(segments);
            WorldPoly rim;
            rim.hull = false;
            rim.normal = up;
            rim.color = kGoldRim;
            rim.pts = {o.TransformPoint(ring(hy, inner, a0)), o.TransformPoint(ring(hy, 1, a0)),
                       o.TransformPoint(ring(hy, 1, a1)), o.TransformPoint(ring(hy, inner, a1))};
            polys.push_back(std::move(rim));
        }
        // Bulbs on the rim, one at each sector's edge, and the gold hub.
        for (std::size_t i = 0; i < n; ++i) {
            // The middle of the rim, which runs from 0.9 to 1; a bulb's radius of 0.03 keeps it
            // within.
            const Vec3 at = ring(hy, 0.95f, span * static_cast<float>(i));
            WorldPoly bulb;
            bulb.hull = false;
            bulb.normal = up;
            bulb.color = kBulb;
            for (int k = 0; k < 8; ++k) {
                const float t = static_cast<float>(k) * 45 * rt::Quat::kDegToRad;
                bulb.pts.push_back(o.TransformPoint({at.x + std::sin(t) * half.x * 0.03f, hy,
                                                     at.z + std::cos(t) * half.z * 0.03f}));
            }
            polys.push_back(std::move(bulb));
        }
        // The larger disc goes first, so that the smaller one is painted over it.
        for (float k : {0.12f, 0.05f}) {
            WorldPoly hub;
            hub.hull = false;
            hub.normal = up;
            hub.color = k > 0.1f ? kGold : kGoldRim;
            for (int i = 0; i < 16; ++i)
                hub.pts.push_back(o.TransformPoint(ring(hy, k, 22.5f * static_cast<float>(i))));
            polys.push_back(std::move(hub));
        }
    }
    if (!disc) {
        WorldPoly under;
        // Reversed, so that the underside runs the same way round seen from below as the cap does
        // from above.
        under.pts.assign(bottom.rbegin(), bottom.rend());
        under.normal = -up;
        under.color = base;
        polys.push_back(std::move(under));
        for (int i = 0; i < segments; ++i) {
            // Wraps round, so the last wall piece closes on the first corner.
            const int j = (i + 1) % segments;
            WorldPoly side;
            side.pts = {top[static_cast<std::size_t>(i)], top[static_cast<std::size_t>(j)],
                        bottom[static_cast<std::size_t>(j)], bottom[static_cast<std::size_t>(i)]};
            const float am = 360.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
            // Dividing by the half sizes below turns this point back into the plain sine and
            // cosine of the piece's middle angle; the lower limit avoids dividing by zero on a
            // shape without width.
            const Vec3 nl = ring(0, 1, am);
            side.normal =
                (rot * Vec3{nl.x / std::max(half.x, 1e-6f), 0, nl.z / std::max(half.z, 1e-6f)})
                    .Normalized();
            side.color = wheel ? Mul(kGoldRim, 0.8f) : base;
            polys.push_back(std::move(side));
        }
    }
}

}  // namespace app::render
