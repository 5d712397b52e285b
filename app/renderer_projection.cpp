// Seeing the world from a camera: the view of the layout's area, whole meshes left out when
// they cannot be seen, faces moved into view space, shaded, and clipped to the near plane.
#include <algorithm>
#include <cmath>

#include "platform/scene_object.h"
#include "platform/ui.h"
#include "renderer_parts.h"

namespace app::render {

// Turns shapes in world space into shaded faces in the camera's space, ready to be ordered and
// filled. MakeView fixes the camera's pose, focal length and the slopes to the area's edges, which
// OutsideView uses to reject a whole ball cheaply. AddSolid moves each face through the view and
// clips it with ClipNear before projecting, because Project divides by depth. The solid it adds
// keeps its outer planes as well as the faces that can be seen.
View MakeView(const rt::Camera& camera, const SDL_Rect& area) {
    View view;
    const rt::SceneObject& co = camera.Object();
    view.position = co.Position();
    view.inverse = co.Rotation().Normalized().Inverse();
    view.tanHalfV =
        std::tan(std::clamp(camera.fieldOfView, 1.0f, 170.0f) * 0.5f * rt::Quat::kDegToRad);
    // The view is framed in the camera's viewport; what falls outside it is still drawn, so
    // the sides of the area are kept in the cull below.
    const rt::Rect vp = camera.viewport.w > 0 && camera.viewport.h > 0
                            ? camera.viewport
                            : rt::Rect{0, 0, rt::kReferenceWidth, rt::kReferenceHeight};
    const float scale = static_cast<float>(area.h) / rt::kReferenceHeight;
    const float vh = vp.h * scale;
    // Pixels per unit at depth 1. A viewport 720 pixels high with a half-angle tangent of 0.36
    // gives 1000, so a point 1 to the right at depth 10 lands 100 pixels from the centre.
    view.focal = vh * 0.5f / view.tanHalfV;
    view.cx = static_cast<float>(area.x) + (vp.x + vp.w * 0.5f) * scale;
    view.cy = static_cast<float>(area.y) + (vp.y + vp.h * 0.5f) * scale;
    // The widest half-angles from the view's centre to the area's edges.
    const float halfW = std::max(view.cx - static_cast<float>(area.x),
                                 static_cast<float>(area.x + area.w) - view.cx);
    const float halfH = std::max(view.cy - static_cast<float>(area.y),
                                 static_cast<float>(area.y + area.h) - view.cy);
    view.tanHalfH = halfW / view.focal;
    // Replaces the lens's own tangent, which had to serve for the focal length first, with the
    // reach to the area's edge.
    view.tanHalfV = halfH / view.focal;
    return view;
}

bool OutsideView(const View& view, Vec3 centre, float radius) {
    const Vec3 cv = view.ToView(centre);
    if (cv.z + radius < kNear) return true;
    // Along the slanted side of the view a ball reaches further sideways than its radius. With
    // slope 0.75 and radius 1 the slack is 1.25, so at depth 10 it is outside once its centre is
    // past 8.75.
    const float slackH = radius * std::sqrt(1 + view.tanHalfH * view.tanHalfH);
    const float slackV = radius * std::sqrt(1 + view.tanHalfV * view.tanHalfV);
    if (std::abs(cv.x) - slackH > cv.z * view.tanHalfH) return true;
    if (std::abs(cv.y) - slackV > cv.z * view.tanHalfV) return true;
    return false;
}

std::vector<Vec3> ClipNear(const std::vector<Vec3>& in) {
    std::vector<Vec3> out;
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& a = in[i];
        const Vec3& b = in[(i + 1) % n];
        const bool ain = a.z >= kNear, bin = b.z >= kNear;
        if (ain) out.push_back(a);
        // An edge crossing the plane adds the crossing point, so a triangle with one corner behind
        // becomes four points and one wholly behind leaves none. The ends lie on different sides,
        // so the division below is never by zero.
        if (ain != bin) {
            const float t = (kNear - a.z) / (b.z - a.z);
            out.push_back(rt::Lerp(a, b, t));
        }
    }
    return out;
}

void AddSolid(const View& view, const SDL_Rect& area, std::vector<WorldPoly>& polys,
              const std::vector<Vec3>& hullWorld, float radius, std::vector<Solid>& out) {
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
        // A normal is a direction, so it is rotated but not moved.
        const Vec3 nv = view.inverse * wp.normal;
        const Vec3 p0 = view.ToView(wp.pts[0]);
        // Planes are noted before the tests for drawing and facing, since hidden outer faces still
        // help to order the solid.
        if (wp.hull) {
            s.planes.push_back({nv, rt::Dot(nv, p0)});
            if (wp.twoSided) s.planes.push_back({-nv, -rt::Dot(nv, p0)});
        }
        if (!wp.draw) continue;
        // The camera sits at the origin of view space, so a negative product means the face looks
        // towards it: normal (0, 0, -1) at (0, 0, 5) gives -5.
        const bool facing = rt::Dot(nv, p0) < 0;
        if (!facing && !wp.twoSided) continue;
        std::vector<Vec3> pv;
        pv.reserve(wp.pts.size());
        for (const Vec3& p : wp.pts) pv.push_back(view.ToView(p));
        pv = ClipNear(pv);
        if (pv.size() < 3) continue;
        Face f;
        f.pts = std::move(pv);
        // A two-sided face seen from behind is lit by the side on show.
        const Vec3 litNormal = facing ? wp.normal : -wp.normal;
        f.kind = wp.soft ? Face::Kind::Soft : Face::Kind::Flat;
        // A die's faces take the light more strongly than the set, so its three faces in view
        // read apart: the top brightest, the sides a step and two steps down.
        f.color = wp.soft || !wp.shaded ? wp.color
                  : wp.bevel            ? Mul(wp.color, DieShade(litNormal))
                                        : Mul(wp.color, Shade(litNormal));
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
            const Color lit = Mul(wp.decalColor, Shade(litNormal));
            auto addDecal = [&](const std::array<Vec3, 4>& quad) {
                Face d;
                d.kind = Face::Kind::Decal;
                d.texture = wp.decal;
                d.color = lit;
                // A decal is not clipped: one corner nearer than the near plane drops the whole
                // quad. Those kept follow their face in the list.
                bool inFront = true;
                for (std::size_t i = 0; i < 4; ++i) {
                    d.quad[i] = view.ToView(quad[i]);
                    inFront = inFront && d.quad[i].z >= kNear;
                }
                if (inFront) s.faces.push_back(std::move(d));
            };
            if (wp.decalTiles.empty())
                addDecal(wp.decalQuad);
            else
                for (const auto& tile : wp.decalTiles) addDecal(tile);
        }
    }
    if (s.faces.empty()) return;
    // The bounds come from the clipped faces that were kept, and a solid that just touches the
    // area's edge stays.
    if (s.maxX < static_cast<float>(area.x) || s.minX > static_cast<float>(area.x + area.w) ||
        s.maxY < static_cast<float>(area.y) || s.minY > static_cast<float>(area.y + area.h))
        return;
    out.push_back(std::move(s));
}

}  // namespace app::render
