#pragma once
// The platformer's pictures and box models: every kind of object has its own look.

#include "tools/Image.h"
#include "tools/MeshData.h"

namespace Lmf {

// Ground and platforms: a grass strip over the top quarter, earth with pebbles below.
Image MakePlatformerGroundImage();
// A gold coin face with a raised rim.
Image MakePlatformerCoinImage();
// The player: its body colours on the left half, its front (face over overalls) on the right.
Image MakePlatformerPlayerImage();
// The goal flag: a silver pole strip on the left, a chequered cloth on the rest.
Image MakePlatformerFlagImage();
// An equirectangular sky that fades to pale blue below the horizon too: the islands float.
Image MakePlatformerSkyImage();

// A box `size` big, centred on the origin, its top grass and the rest earth (ground image).
MeshData MakePlatformerBlock(glm::vec3 size);
// The player's box, 0.8 x 1 x 0.8 around the origin, its face on +Z towards the camera.
MeshData MakePlatformerPlayer();
// The flag standing on the origin: a 3-unit pole and a cloth near its top.
MeshData MakePlatformerFlag();

} // namespace Lmf
