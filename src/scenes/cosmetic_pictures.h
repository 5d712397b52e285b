// The textures of the cosmetic items, painted by code in greys: a material's colour tints
// them, so one texture serves many items. Each covers its whole square, to be laid over a
// surface edge to edge.
#pragma once

#include <string>

#include "platform/painter.h"

namespace scenes {

/// Whether `name` is one of the cosmetic textures ("tex_wood", "tex_stripes", ...).
bool IsCosmeticTexture(const std::string& name);
/// Paints the texture `name` onto `p` (its unit the side of the square); false for a name
/// that is not one.
bool PaintCosmeticTexture(const std::string& name, rt::Painter& p);

}  // namespace scenes
