// Soft round shadows: each mesh that casts one darkens the surface under it, fainter and wider
// the higher it rises, a little away from the light; drawn as a soft disc stretched over the
// ellipse it makes on the table.
#include <algorithm>
#include <cmath>

#include "platform/quality_settings.h"
#include "renderer.h"
#include "renderer_parts.h"

namespace app {
namespace render {

void ShadowScene::Add(const rt::MeshRenderer& mr, Vec3 centre, const std::vector<Vec3>& hull) {
    // The box of the mesh on the table, for shadows cast onto it.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const Vec3& p : hull) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (mr.castsShadow) {
        casters.push_back(
            {centre, 0.5f * (hi.x - lo.x), 0.5f * (hi.z - lo.z), 0.5f * (hi.y - lo.y)});
    } else {
        supports.push_back({lo.x, hi.x, lo.z, hi.z, hi.y});
    }
}

std::vector<ShadowPoly> CastShadows(const ShadowScene& scene) {
    std::vector<ShadowPoly> out;
    // The lowest quality level draws no shadows.
    if (!rt::QualitySettings::Current().shadows) return out;
    for (const ShadowScene::Caster& c : scene.casters) {
        float ground = -1e9f;
        for (const ShadowScene::Support& s : scene.supports)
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
        out.push_back({std::move(sh), std::min(rx, rz)});
    }
    return out;
}

}  // namespace render

void Renderer::DrawShadowFace(const std::vector<SDL_FPoint>& screen, float alpha) {
    // A soft round shadow stretched over the ellipse it makes on the table.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const SDL_FPoint& p : screen) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int strength = std::clamp(render::RoundI(alpha * 16), 1, 16);
    if (SDL_Texture* t = sprites_.Shadow(strength)) {
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderCopyF(sdl_, t, nullptr, &dst);
    }
}

}  // namespace app
