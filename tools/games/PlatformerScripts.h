#pragma once
// The platformer's Lua scripts, written for a newcomer to read.

namespace Lmf {

// The player: runs, jumps from the ground, picks up coins, falls back to the start, wins.
extern const char* const kPlatformerPlayerScript;
// A coin: spins; the player's script picks it up.
extern const char* const kPlatformerCoinScript;
// The camera: follows the player.
extern const char* const kPlatformerCameraScript;

} // namespace Lmf
