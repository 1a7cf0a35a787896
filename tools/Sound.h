#pragma once
// The demo's jump sound and its WAV output.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Lmf {

inline constexpr int kJumpSampleRate = 22050;

// A 0.3 s rising chirp, 16-bit mono at kJumpSampleRate.
std::vector<std::int16_t> MakeJumpChirp();

// 16-bit PCM mono RIFF/WAVE; false if the file cannot be written.
bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int sampleRate);

} // namespace Lmf
