#pragma once
// Deterministic value noise for the procedural textures: the same inputs give the same
// image on every machine and every run.

#include <cstdint>

namespace Lmf {

// Smooth noise in [0, 1] on a unit lattice.
float ValueNoise(float x, float y, std::uint32_t seed);

// Octaves of ValueNoise, each at twice the frequency and half the weight; in [0, 1].
float FractalNoise(float x, float y, std::uint32_t seed, int octaves);

} // namespace Lmf
