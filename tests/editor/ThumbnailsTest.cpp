// The asset browser's thumbnails: decoded small and once, a few a frame, a file that does not
// decode left as it is; and the tiles each kind of asset gets.
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "editor/AssetTiles.h"
#include "editor/Thumbnails.h"
#include "support/TestSupport.h"
#include "tools/Image.h"

namespace {

using namespace Lmf;
namespace fs = std::filesystem;

// Left half red, right half blue.
fs::path WriteRedBlue(const fs::path& path, int width, int height)
{
    // Columns below width / 2 are red and the rest blue, so an 8 pixel wide image has four of
    // each. EXPECT rather than ASSERT, because a gtest ASSERT can only return from a void function
    // and this one returns the path.
    EXPECT_TRUE(WritePng(path, Paint(width, height, [&](int x, int) {
                             return x < width / 2 ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
                         })));
    return path;
}

TEST(Thumbnails, AnImageIsShrunkToFitKeepingItsShapeAndColours)
{
    LmfTest::TempDir dir;
    const struct {
        const char* what;
        int width, height;
        // The expected size with 64 as the longest side: 300x150 scales by 64/300 to 64x32, and
        // 50x200 by 64/200 to 16x64. An 8x6 image already fits and is not enlarged. For 1000x2 the
        // height would come to 0.128, so it is held at one pixel rather than vanishing.
        glm::ivec2 size;
    } cases[] = {
        {"wide", 300, 150, {64, 32}},
        {"tall", 50, 200, {16, 64}},
        {"smaller than a thumbnail", 8, 6, {8, 6}},
        {"a thin line", 1000, 2, {64, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Each case overwrites the same image.png, which is fine because DecodeThumbnail is called
        // directly here, without a Thumbnails object that keeps results by path.
        const auto image = DecodeThumbnail(WriteRedBlue(dir.path() / "image.png", c.width, c.height), 64, error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->size, c.size);
        // Four bytes a pixel, rows without padding. It is an ASSERT because the checks below index
        // into the buffer.
        ASSERT_EQ(image->rgba.size(), static_cast<std::size_t>(c.size.x * c.size.y * 4));
        // Byte offset of the last pixel in the first row, 63 * 4 = 252 for a width of 64. The two
        // ends of the row lie away from the red and blue border, where shrinking may blend the
        // colours.
        const std::size_t last = static_cast<std::size_t>(c.size.x - 1) * 4;
        EXPECT_EQ(std::make_tuple(image->rgba[0], image->rgba[1], image->rgba[2], image->rgba[3]),
                  std::make_tuple(255, 0, 0, 255)) << "left is red";
        EXPECT_EQ(std::make_tuple(image->rgba[last], image->rgba[last + 1], image->rgba[last + 2]),
                  std::make_tuple(0, 0, 255)) << "right is blue";
    }
}

TEST(Thumbnails, AFileThatDoesNotDecodeFailsOnceAndIsNotTriedAgain)
{
    LmfTest::TempDir dir;
    // Serves twice: as the case that decodes, and as the source of the first 60 bytes for the one
    // cut short.
    const fs::path good = WriteRedBlue(dir.path() / "good.png", 20, 20);
    const struct {
        const char* what;
        fs::path path;
        Thumbnails::Status status;
    } cases[] = {
        {"a PNG", good, Thumbnails::Status::Ready},
        {"text named .png", dir.Write("broken.png", "not an image at all"), Thumbnails::Status::Failed},
        {"a PNG cut short", dir.Write("cut.png", LmfTest::ReadFile(good).substr(0, 60)), Thumbnails::Status::Failed},
        {"an empty file", dir.Write("empty.jpg", ""), Thumbnails::Status::Failed},
        {"a missing file", dir.path() / "gone.png", Thumbnails::Status::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so Decodes() counts this file's attempts alone.
        Thumbnails thumbnails;
        // Asking only queues the file, so even a missing one is Pending until DecodeAsked runs.
        EXPECT_EQ(thumbnails.Ask(c.path).status, Thumbnails::Status::Pending);
        thumbnails.DecodeAsked();
        // Three more frames ask for the same path. A failure that was queued again would push
        // Decodes() past 1.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(thumbnails.Ask(c.path).status, c.status);
            thumbnails.DecodeAsked();
        }
        // A failed attempt counts as a decode too, so the number is 1 for the good file and the
        // bad ones alike.
        EXPECT_EQ(thumbnails.Decodes(), 1) << "decoded once, kept";
        EXPECT_FALSE(thumbnails.Ask(c.path).texture) << "no GL texture without textures enabled";
    }
}

// A folder full of images in sight decodes a few a frame, never all of them at once.
TEST(Thumbnails, AFrameDecodesAFewOfThoseAskedFor)
{
    LmfTest::TempDir dir;
    const fs::path image = WriteRedBlue(dir.path() / "0.png", 16, 16);
    constexpr int kImages = 30;
    // Starts at 1 because 0.png is the source. The copies have equal contents but different paths,
    // and each path is expected to be decoded on its own.
    for (int i = 1; i < kImages; ++i)
        fs::copy_file(image, dir.path() / (std::to_string(i) + ".png"));
    Thumbnails thumbnails;
    int frames = 0;
    int ready = 0;
    // The frame limit ends the loop if progress stalls. At the slowest allowed pace, one decode a
    // frame, 30 frames decode everything and the 31st sees it all Ready.
    while (ready < kImages && frames < kImages + 1) {
        const int before = thumbnails.Decodes();
        // Counted afresh each frame, since every path is asked for again. It shows what earlier
        // frames decoded, so it trails this frame's DecodeAsked.
        ready = 0;
        for (int i = 0; i < kImages; ++i)
            ready += thumbnails.Ask(dir.path() / (std::to_string(i) + ".png")).status == Thumbnails::Status::Ready;
        thumbnails.DecodeAsked();
        // At least one decode while any image is still waiting; once all are ready, none is
        // required.
        EXPECT_GE(thumbnails.Decodes() - before, ready < kImages ? 1 : 0) << "every frame goes on";
        EXPECT_LE(thumbnails.Decodes() - before, Thumbnails::kMostPerFrame);
        ++frames;
    }
    EXPECT_EQ(ready, kImages);
    EXPECT_GE(frames, kImages / Thumbnails::kMostPerFrame);
    // Exactly one decode for each path, however many frames asked for it.
    EXPECT_EQ(thumbnails.Decodes(), kImages);
}

TEST(AssetTiles, ModelsScriptsScenesAndSoundsEachHaveTheirOwnTile)
{
    // The test creates none of these files, so the kind has to follow from the name and the folder
    // flag. Upper case .OGG and .JPG still count as sound and image, while level.environment.json
    // is not a scene despite ending in .json.
    const struct {
        const char* name;
        bool folder;
        AssetKind kind;
    } cases[] = {
        {"models", true, AssetKind::Folder},       {"crate.obj", false, AssetKind::Model},
        {"robot.glb", false, AssetKind::Model},    {"Crate.FBX", false, AssetKind::Other},
        {"paddle.lua", false, AssetKind::Script},  {"level.json", false, AssetKind::Scene},
        {"level.environment.json", false, AssetKind::Other},
        {"jump.wav", false, AssetKind::Sound},     {"music.OGG", false, AssetKind::Sound},
        {"left_paddle.png", false, AssetKind::Image}, {"sky.JPG", false, AssetKind::Image},
        {"notes.txt", false, AssetKind::Other},    {"README", false, AssetKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOf({fs::path("assets") / c.name, c.name, c.folder}), c.kind) << c.name;

    // Each kind's colour differs from every other's; an image waiting for its thumbnail, or one
    // that does not decode, keeps the plain file tile.
    std::set<std::tuple<float, float, float>> colours;
    // Image is left out because it shares the colour of Other, as checked below, and its insert
    // would fail.
    for (const AssetKind kind : {AssetKind::Folder, AssetKind::Model, AssetKind::Script, AssetKind::Scene,
                                 AssetKind::Sound, AssetKind::Other}) {
        const ImVec4& c = TileStyle(kind).color;
        EXPECT_TRUE(colours.insert({c.x, c.y, c.z}).second) << "kind " << static_cast<int>(kind);
    }
    const ImVec4& image = TileStyle(AssetKind::Image).color;
    const ImVec4& plain = TileStyle(AssetKind::Other).color;
    EXPECT_EQ(std::make_tuple(image.x, image.y, image.z), std::make_tuple(plain.x, plain.y, plain.z));
}

} // namespace
