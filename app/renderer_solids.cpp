// The faces of a camera's view put in order and filled: solids sorted so that each is drawn
// after those it hides, then their faces as batched triangles (or pixel rows with the software
// renderer), pictures on their faces, and shadows.
#include <algorithm>
#include <array>
#include <cmath>

#include "renderer.h"
#include "renderer_parts.h"

namespace app {

using namespace render;

namespace {

// A polygon with each corner replaced by a curve that starts `share` of the way along its two
// edges.
std::vector<SDL_FPoint> RoundedCorners(const std::vector<SDL_FPoint>& pts, float share) {
    const std::size_t n = pts.size();
    if (n < 3) return pts;
    std::vector<SDL_FPoint> out;
    out.reserve(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_FPoint& prev = pts[(i + n - 1) % n];
        const SDL_FPoint& p = pts[i];
        const SDL_FPoint& next = pts[(i + 1) % n];
        const SDL_FPoint a{p.x + (prev.x - p.x) * share, p.y + (prev.y - p.y) * share};
        const SDL_FPoint b{p.x + (next.x - p.x) * share, p.y + (next.y - p.y) * share};
        constexpr int kSteps = 3;
        for (int k = 0; k <= kSteps; ++k) {
            const float t = static_cast<float>(k) / kSteps, u = 1 - t;
            out.push_back({u * u * a.x + 2 * u * t * p.x + t * t * b.x,
                           u * u * a.y + 2 * u * t * p.y + t * t * b.y});
        }
    }
    return out;
}

}  // namespace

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
    const float cx = projCx_, cy = projCy_;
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
                flush();
                DrawShadowFace(screen, face.color.a);
                continue;
            }
            const bool opaque = face.color.a >= 0.999f;
            want(opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            if (face.bevel) {
                // A die's face: a rounded rim in a darker shade, then the face itself inset
                // with rounder corners, so the edges read as rounded and the corners soft.
                fan(RoundedCorners(screen, 0.16f), ToSdl(Mul(face.color, 0.7f)));
                SDL_FPoint mid{0, 0};
                for (auto& p : screen) {
                    mid.x += p.x;
                    mid.y += p.y;
                }
                mid.x /= static_cast<float>(screen.size());
                mid.y /= static_cast<float>(screen.size());
                for (auto& p : screen) {
                    p.x = mid.x + (p.x - mid.x) * 0.86f;
                    p.y = mid.y + (p.y - mid.y) * 0.86f;
                }
                screen = RoundedCorners(screen, 0.24f);
            }
            fan(screen, ToSdl(face.color));
        }
    }
    flush();
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

}  // namespace app
