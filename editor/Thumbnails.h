#pragma once
// The asset browser's thumbnails of image files: each file decoded once, shrunk to at most
// kPixels on its longer side and kept as a small texture for the rest of the run. Only the
// tiles in sight ask for theirs, and each frame decodes a few of those asked for, so a folder of
// thousands of images never stalls one frame.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "model/GlHandle.h"

namespace Lmf {

// An image shrunk for a thumbnail: RGBA8 rows, top row first.
struct ThumbnailImage {
    glm::ivec2 size{0};
    std::vector<std::uint8_t> rgba;
};

// The file decoded and shrunk (box filter) to fit longest pixels on its longer side, keeping its
// proportions; none when it does not decode, with the reason in error.
std::optional<ThumbnailImage> DecodeThumbnail(const std::filesystem::path& path, int longest, std::string& error);

class Thumbnails {
public:
    static constexpr int kPixels = 64;
    // A frame decodes at most this many, and after the first only while it has taken less than
    // kBudgetSeconds.
    static constexpr int kMostPerFrame = 8;
    static constexpr double kBudgetSeconds = 0.004;
    // Images larger than this on a side (judged from the header) are not decoded.
    static constexpr int kLargestSide = 8192;

    enum class Status { Pending, Ready, Failed };
    struct Thumbnail {
        Status status = Status::Pending;
        GlTexture texture; // none until uploaded, and never without textures enabled
        glm::ivec2 size{0};
    };

    // Decoded images become GL textures only once enabled, with a context current; without,
    // they are decoded and let go (the UI tests and benchmarks run without GL).
    void EnableTextures() { textures = true; }

    // The thumbnail of path, asked for in this frame: pending ones are decoded by DecodeAsked.
    const Thumbnail& Ask(const std::filesystem::path& path);
    // Decodes the pending thumbnails asked for since the last call, within the limits above,
    // then forgets what was asked. A file that does not decode is said so
    // in one line and never tried again.
    void DecodeAsked();

    // How many files were decoded (or failed to), for tests of the caching.
    int Decodes() const { return decodes; }

private:
    std::unordered_map<std::string, Thumbnail> thumbnails; // by path
    std::vector<std::string> asked;
    bool textures = false;
    int decodes = 0;
};

} // namespace Lmf
