// What the renderer draws of the 3D tables: cameras, and meshes with their materials.
//
// Shapes are simple solids the renderer knows (boxes, cylinders, discs, sector wheels); a box
// can carry a look per face (a die). Materials are shared: changing one changes every renderer
// that uses it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace rt {

struct Material {
    std::string name;
    /// Tint over the faces' own colours; white leaves them as they are.
    Color color = Color::White();
    /// Picture drawn on the surface, by name; empty for none.
    std::string mainTexture;
};

/// Box faces in this order: right (+x), left (-x), up (+y), down (-y), forward (+z), back (-z).
enum class BoxFace { Right = 0, Left = 1, Up = 2, Down = 3, Forward = 4, Back = 5 };

struct FaceLook {
    Color color = Color::White();
    /// A picture or a word painted on the face (a number pip picture, a colour word).
    std::string picture;
};

enum class MeshShape { Box, Cylinder, Disc, SectorWheel };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    /// Size in the object's space: a box's edges, a cylinder's (diameter, height, diameter).
    Vec3 size = Vec3::One();
    std::shared_ptr<Material> material = std::make_shared<Material>();
    /// A box's six faces, when it has a look per face.
    std::vector<FaceLook> faces;
    /// A sector wheel's sectors, clockwise from the top as seen from above.
    std::vector<FaceLook> sectors;
    /// Drawn only while true (and the object is shown).
    bool visible = true;
    /// Casts the soft round shadow a player reads height from.
    bool castsShadow = false;
    /// A turn about the mesh's centre, in world space, that only the drawing sees (a shuffled
    /// die tumbling into its new face); nothing of the game reads it.
    Quat displayTurn = Quat::Identity();
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    float fieldOfView = 40;
    Color background = Color::Hex(0x101a33);
    /// Cameras are drawn in depth order, before the canvases.
    int depth = 0;
    /// The part of the 1920 x 1080 screen the view is framed in (the centre of the picture
    /// and its height); the backdrop still fills the screen and the view is not cut at its
    /// edges. Empty means the whole screen.
    Rect viewport{};
};

}  // namespace rt
