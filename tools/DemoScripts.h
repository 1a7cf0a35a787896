#pragma once
// Example Lua scripts of the demo scene.

namespace Lmf {

// W, A, S, D walk the entity and switch between "Walk" and "Idle"; SPACE plays the jump sound.
extern const char* const kPlayerScript;
// Floats the entity up and down around its starting height.
extern const char* const kBobScript;

} // namespace Lmf
