#pragma once
// The demo's procedural pictures.

#include "tools/Image.h"

namespace Lmf {

// Wooden crate side: a frame, horizontal planks and a diagonal brace.
Image MakeCrateImage();
// Floor: 10 x 10 stone tiles with grout, for the whole floor (textures clamp, they never repeat).
Image MakeFloorImage();
// The character's colours, one cell per CharacterPart.
Image MakeCharacterImage();
// Equirectangular sky, 2:1: blue gradient, sun disc, clouds, hazy ground below the horizon.
Image MakeSkyImage();

// Direction towards the sun drawn in the sky image; a sun light matching it travels the other way.
glm::vec3 SkySunDirection();

} // namespace Lmf
