/*
 * Turns image files into small GL textures in two steps that share one map keyed by path. Ask
 * returns the entry for a path and queues the path while the entry is pending; DecodeAsked then
 * works through that queue under a count and a time limit. A decode reads the header, loads the
 * pixels as RGBA8, averages them down and, with textures enabled, uploads the result. An entry
 * leaves Pending once, for Ready or Failed, and is not decoded again.
 */
#include "editor/Thumbnails.h"

#include <algorithm>
#include <chrono>

#include <epoxy/gl.h>
#include <stb/stb_image.h>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

// Each thumbnail pixel is the mean of the source pixels its square covers.
ThumbnailImage Shrink(const stbi_uc* pixels, glm::ivec2 from, int longest)
{
    // Capped at 1, so an image that already fits keeps its size instead of being enlarged.
    const float scale = std::min(1.0f, static_cast<float>(longest) / static_cast<float>(std::max(from.x, from.y)));
    // Rounded to the nearest pixel and at least 1: a 1000x4 image at 64 scales by 0.064, which
    // would leave a height of 0.
    const glm::ivec2 to = glm::max(glm::ivec2(glm::vec2(from) * scale + 0.5f), glm::ivec2(1));
    ThumbnailImage image{to, std::vector<std::uint8_t>(static_cast<std::size_t>(to.x * to.y * 4))};
    for (int y = 0; y < to.y; ++y) {
        // The source rows of this output row, y1 excluded. From 100 rows to 64, row 0 takes source
        // row 0 and row 1 takes rows 1 and 2. Taking at least one row keeps count above zero.
        const int y0 = y * from.y / to.y, y1 = std::max(y0 + 1, (y + 1) * from.y / to.y);
        for (int x = 0; x < to.x; ++x) {
            const int x0 = x * from.x / to.x, x1 = std::max(x0 + 1, (x + 1) * from.x / to.x);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += pixels[(static_cast<std::size_t>(sy) * from.x + sx) * 4 + c];
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 4; ++c)
                image.rgba[(static_cast<std::size_t>(y) * to.x + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return image;
}

GlTexture Upload(const ThumbnailImage& image)
{
    GlTexture texture = GlTexture::Generate();
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    // There are no mipmaps, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.size.x, image.size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // Back to GL's default, since this state is global to the context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

} // namespace

std::optional<ThumbnailImage> DecodeThumbnail(const std::filesystem::path& path, int longest, std::string& error)
{
    const std::string name = path.string();
    int width = 0, height = 0, channels = 0;
    // Judged from the header first: a small file can claim an image of gigabytes.
    if (!stbi_info(name.c_str(), &width, &height, &channels)) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
        return std::nullopt;
    }
    if (width > Thumbnails::kLargestSide || height > Thumbnails::kLargestSide) {
        error = "larger than " + std::to_string(Thumbnails::kLargestSide) + " pixels on a side";
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds, which is the layout Shrink indexes by.
    stbi_uc* pixels = stbi_load(name.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "does not decode";
        return std::nullopt;
    }
    ThumbnailImage image = Shrink(pixels, {width, height}, longest);
    stbi_image_free(pixels);
    return image;
}

const Thumbnails::Thumbnail& Thumbnails::Ask(const std::filesystem::path& path)
{
    // Asked for by every tile in sight in every frame: found without making a string.
    const std::string& key = path.native();
    auto found = thumbnails.find(key);
    if (found == thumbnails.end())
        found = thumbnails.try_emplace(key).first;
    // A path asked for twice in a frame is queued twice; DecodeAsked skips the second once the
    // first has settled the entry.
    if (found->second.status == Status::Pending)
        asked.push_back(key);
    // The reference survives later insertions, as an unordered_map does not move its elements when
    // it rehashes.
    return found->second;
}

void Thumbnails::DecodeAsked()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    int decoded = 0;
    for (const std::string& path : asked) {
        Thumbnail& thumbnail = thumbnails[path];
        if (thumbnail.status != Status::Pending)
            continue;
        // The first pending file is decoded however long it takes, so the queue advances even when
        // one file exceeds the whole budget.
        if (decoded == kMostPerFrame ||
            (decoded > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= kBudgetSeconds))
            break;
        ++decoded;
        ++decodes;
        std::string error;
        const std::optional<ThumbnailImage> image = DecodeThumbnail(path, kPixels, error);
        if (!image) {
            thumbnail.status = Status::Failed;
            PrintLine("No thumbnail for " + path + ": " + error);
            continue;
        }
        thumbnail.status = Status::Ready;
        thumbnail.size = image->size;
        // Without textures the entry is still Ready and has its size, but holds no texture.
        if (textures)
            thumbnail.texture = Upload(*image);
    }
    // Drops the paths the limits left over too. Their entries stay Pending, so they are queued
    // again when next asked for.
    asked.clear();
}

} // namespace Lmf
