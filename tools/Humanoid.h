#pragma once
// The demo character: a box figure about two units tall, standing on y = 0 and facing +Z,
// with the animations "Idle", "Walk" and "Wave".

#include "tools/SkinnedModel.h"

namespace Lmf {

// Cells of the character texture, laid side by side from left to right.
enum class CharacterPart { Skin, Face, Shirt, Trousers };
inline constexpr int kCharacterPartCount = 4;

UvRect CharacterAtlasCell(CharacterPart part);

SkinnedModel MakeHumanoid();

} // namespace Lmf
