// What the renderer's files share: the palette of the frame, colour helpers, the light, and
// the solids a camera's view is built from (faces in view space, ready to be ordered and
// filled). Only the renderer's own files include this.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace app::render {

using rt::Color;
using rt::Vec2;
using rt::Vec3;

inline constexpr Color kBars = Color::Hex(0x05070d);
inline constexpr Color kNight = Color::Hex(0x101a33);
inline constexpr Color kViolet = Color::Hex(0x3b2a6b);
inline constexpr Color kInk = Color::Hex(0x14182b);
inline constexpr Color kGoldRim = Color::Hex(0xc8932a);
inline constexpr Color kGold = Color::Hex(0xffc83d);
inline constexpr Color kBulb = Color::Hex(0xfff3a8);
inline constexpr float kNear = 0.05f;
// A pressed control shrinks to this share of its size.
inline constexpr float kPressedScale = 0.95f;

inline SDL_Color ToSdl(Color c) {
    auto ch = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

inline Color Mul(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
inline float Luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Greys a colour part way, for the words and pictures inside a control that cannot be used.
inline Color Faded(Color c) {
    const float l = Luminance(c);
    return {(c.r + l) * 0.5f * 0.7f, (c.g + l) * 0.5f * 0.7f, (c.b + l) * 0.5f * 0.7f, c.a * 0.75f};
}

inline int RoundI(float v) {
    return static_cast<int>(std::lround(v));
}

inline SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out{};
    if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
    return out;
}

// The light over the tables: above, a little to the left and in front of the players.
inline const Vec3 kLight = Vec3{-0.4f, 1.0f, -0.55f}.Normalized();

inline float Shade(Vec3 worldNormal) {
    // Bright ambient light: the colours must read from across the room on every face.
    const float d = std::max(0.0f, rt::Dot(worldNormal.Normalized(), kLight));
    return std::min(1.0f, 0.62f + 0.45f * d);
}

inline float DieShade(Vec3 worldNormal) {
    const Vec3 n = worldNormal.Normalized();
    const float d = std::max(0.0f, rt::Dot(n, kLight));
    // Faces turned towards the players are lit a little more than those turned aside.
    const float front = std::max(0.0f, -n.z) * 0.08f;
    return std::min(1.0f, 0.5f + 0.55f * d + front);
}

inline Vec3 Abs(Vec3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}

// ---------------------------------------------------------------------------------------------
// 3D: solids built from a mesh's faces, in the camera's view space (x right, y up, z ahead).

struct Face {
    enum class Kind { Flat, Soft, Decal };
    Kind kind = Kind::Flat;
    std::vector<Vec3> pts;  // view space, clipped to the near plane
    Color color;
    bool bevel = false;
    SDL_Texture* texture = nullptr;
    std::array<Vec3, 4> quad{};  // decal corners: top left, top right, bottom right, bottom left
};

struct Solid {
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

// A face of a shape in world space, before it is seen from the camera.
struct WorldPoly {
    std::vector<Vec3> pts;
    Vec3 normal;  // outward, world space
    Color color;
    bool hull = true;  // one of the solid's outer faces (its plane orders the solid)
    bool draw = true;
    bool twoSided = false;
    bool bevel = false;
    bool soft = false;   // a shadow: dark in the middle, clear at the rim
    bool shaded = true;  // false: drawn in its own colour whatever the light (the wheel's paint)
    SDL_Texture* decal = nullptr;
    std::array<Vec3, 4> decalQuad{};
    /// A texture laid as tiles, each a copy of the whole picture (in place of decalQuad).
    std::vector<std::array<Vec3, 4>> decalTiles;
    Color decalColor = Color::White();
};

// ---------------------------------------------------------------------------------------------
// Projection and clipping (renderer_projection.cpp)

struct View {
    Vec3 position;
    rt::Quat inverse;
    float focal = 1;
    float cx = 0, cy = 0;
    float tanHalfV = 0.36f, tanHalfH = 0.64f;

    Vec3 ToView(Vec3 world) const { return inverse * (world - position); }
    Vec2 Project(Vec3 v) const { return {cx + v.x / v.z * focal, cy - v.y / v.z * focal}; }
};

/// The camera's view of the layout's `area` in pixels.
View MakeView(const rt::Camera& camera, const SDL_Rect& area);
/// Whether a ball of `radius` round `centre` (world space) lies wholly outside the view.
bool OutsideView(const View& view, Vec3 centre, float radius);
/// The part of a view-space polygon in front of the near plane.
std::vector<Vec3> ClipNear(const std::vector<Vec3>& in);
/// Sees a shape's world faces from the camera: shaded, clipped faces in view space and the
/// planes that order the solid; added to `out` unless nothing of it falls inside `area`.
void AddSolid(const View& view, const SDL_Rect& area, std::vector<WorldPoly>& polys,
              const std::vector<Vec3>& hullWorld, float radius, std::vector<Solid>& out);

// ---------------------------------------------------------------------------------------------
// The faces of each shape (renderer_shapes.cpp)

/// The picture painted on a face: its texture (nullptr for none), tint and width to height.
using PictureFor = std::function<SDL_Texture*(const std::string& picture, Color& decalColor,
                                              Color faceColor, float& aspect)>;

/// The six faces of a box mesh, with their pictures or pips, and its eight corners.
void BoxFaces(const rt::MeshRenderer& mr, const PictureFor& texFor, std::vector<WorldPoly>& polys,
              std::vector<Vec3>& hull);
/// The faces of a round mesh (a disc, a cylinder, or the sector wheel with its rim, bulbs and
/// hub) and the corners of its outline.
void RoundFaces(const rt::MeshRenderer& mr, const PictureFor& texFor, std::vector<WorldPoly>& polys,
                std::vector<Vec3>& hull);

// ---------------------------------------------------------------------------------------------
// Shadows (renderer_shadows.cpp)

/// The meshes of one camera's view that cast shadows and the surfaces that take them.
struct ShadowScene {
    struct Support {
        float minX, maxX, minZ, maxZ, top;
    };
    struct Caster {
        Vec3 centre;
        float rx, rz;  // half extents on the table
        float halfHeight;
    };
    std::vector<Support> supports;
    std::vector<Caster> casters;

    /// Notes a mesh centred at `centre` with the given world corners.
    void Add(const rt::MeshRenderer& mr, Vec3 centre, const std::vector<Vec3>& hull);
};

/// A soft shadow on the surface under a caster, as the one face of its own solid.
struct ShadowPoly {
    WorldPoly poly;
    float radius = 0;
};
/// The shadows the casters throw on the surfaces under them.
std::vector<ShadowPoly> CastShadows(const ShadowScene& scene);

}  // namespace app::render
