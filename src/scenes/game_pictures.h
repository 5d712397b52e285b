// The game's own pictures (coin, star, gift, dice, the wheel, icons, colour tokens), painted
// with the runtime's painter on a square whose side is the painter's unit.
#pragma once

#include <string>
#include <vector>

#include "platform/painter.h"

namespace scenes {

/// Whether a picture name has a picture of its own; other names are drawn as their first
/// letter in a ring.
bool HasGamePicture(const std::string& name);
/// Paints the picture `name` onto `p` (its unit the side of the square); false, with nothing
/// painted, for a name without a picture.
bool PaintGamePicture(const std::string& name, rt::Painter& p);
/// The names that have pictures of their own, in name order (the icons and tokens; the shop's
/// textures are listed by CosmeticTextureNames).
std::vector<std::string> GamePictureNames();
/// The ring a name without a picture of its own is drawn in; its first letter goes inside.
void PaintLetterRing(rt::Painter& p);
/// Whether a die face showing `n` (1..6) has a pip at `place` (0..8: rows of three from
/// the top left).
bool DiePipAt(int n, int place);

}  // namespace scenes
