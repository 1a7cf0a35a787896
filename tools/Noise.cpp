/*
 * Hashes lattice points to fixed pseudo-random values, blends them smoothly between the points,
 * and sums several such layers into fractal noise.
 */
#include "tools/Noise.h"

#include <cmath>

namespace Lmf {

namespace {

float LatticeValue(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflow are well
    // defined.
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // A float holds 24-bit integers exactly, so the result spans 0 to 1 inclusive.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

} // namespace

float ValueNoise(float x, float y, std::uint32_t seed)
{
    // floor keeps cells even below zero: -0.25 falls in cell -1 at fraction 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = SmoothStep(x - fx), ty = SmoothStep(y - fy);
    const float top = LatticeValue(x0, y0, seed) + (LatticeValue(x0 + 1, y0, seed) - LatticeValue(x0, y0, seed)) * tx;
    const float bottom =
        LatticeValue(x0, y0 + 1, seed) + (LatticeValue(x0 + 1, y0 + 1, seed) - LatticeValue(x0, y0 + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, std::uint32_t seed, int octaves)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(octave)) * weight;
        total += weight;
        x *= 2.0f;
        y *= 2.0f;
        weight *= 0.5f;
    }
    // octaves must be at least 1. Three octaves weigh 1 + 0.5 + 0.25 = 1.75, and dividing by that
    // restores the range.
    return sum / total;
}

} // namespace Lmf
