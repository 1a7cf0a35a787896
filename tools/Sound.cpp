/*
 * Synthesises a short rising tone and writes samples as a WAV file, with header fields and samples
 * put out byte by byte so that the result does not depend on the machine's byte order.
 */
#include "tools/Sound.h"

#include <cmath>
#include <fstream>

namespace Lmf {

namespace {

// Writes the lowest byte first: 22050 is 0x5622, so four bytes come out as 22 56 00 00 in hex.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::vector<std::int16_t> MakeJumpChirp()
{
    constexpr double duration = 0.3, startHz = 300.0, endHz = 900.0, attack = 0.01;
    constexpr double twoPi = 6.283185307179586;
    const int count = static_cast<int>(duration * kJumpSampleRate);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(count));
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kJumpSampleRate;
        const double frequency = startHz + (endHz - startHz) * t / duration;
        // The phase is summed step by step because the frequency changes with every sample; this
        // keeps the wave continuous.
        phase += twoPi * frequency / kJumpSampleRate;
        // Quick fade-in against a click, then an exponential decay to silence at the end.
        const double envelope = std::min(t / attack, 1.0) * std::exp(-6.0 * t / duration) * (1.0 - t / duration);
        // The envelope stays within 0 and 1, so values stay below about 19661 and fit 16 bits.
        samples.push_back(static_cast<std::int16_t>(std::lround(0.6 * 32767.0 * envelope * std::sin(phase))));
    }
    return samples;
}

bool WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples, int sampleRate)
{
    // Binary mode prevents newline translation, which would corrupt sample bytes on Windows.
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36. The chirp's 6615 samples take 13230 bytes, giving 13266.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLittleEndian(out, 16, 4); // fmt chunk size
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate) * 2, 4); // bytes per second
    PutLittleEndian(out, 2, 2);                                          // bytes per frame
    PutLittleEndian(out, 16, 2);                                         // bits per sample
    out.write("data", 4);
    PutLittleEndian(out, dataBytes, 4);
    for (const std::int16_t sample : samples)
        PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    return static_cast<bool>(out.flush());
}

} // namespace Lmf
