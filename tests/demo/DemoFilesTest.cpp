// The generated pictures and sound are well-formed, and the generator never replaces a file
// that is already there.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "GeneratedDemo.h"
#include "tools/Textures.h"

using namespace LmfTest;
namespace fs = std::filesystem;

namespace {

// Decodes the pictures and takes the sound's header apart byte by byte, reading both from the
// shared generated demo. The generator tests then run GenerateDemoAssets in temporary folders of
// their own and check its report of written, kept and failed files. DemoContents, the shared demo
// read into a map, is the baseline for their bytes and file counts.
struct PictureCase {
    const char* path;
    int width;
    int height;
};
// Test names and failure messages show the file, not the struct's bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.path; }

class DemoPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DemoPicture, DecodesAtItsSize)
{
    int width = 0, height = 0, channels = 0;
    // The 4 asks for four channels in the returned pixels, but channels still reports what the
    // file holds, so the check for 3 below is about the file.
    unsigned char* pixels = stbi_load(DemoFile(GetParam().path).string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << GetParam().path;
    stbi_image_free(pixels);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
    EXPECT_EQ(channels, 3);
}

// The last argument names each test after the file's stem, such as crate. Stems must therefore be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Demo, DemoPicture,
                         ::testing::Values(PictureCase{"assets/textures/crate.png", 256, 256},
                                           PictureCase{"assets/textures/floor.png", 512, 512},
                                           PictureCase{"assets/textures/character.png", 256, 64},
                                           PictureCase{"assets/textures/sky.png", 1024, 512}),
                         [](const auto& info) { return std::filesystem::path(info.param.path).stem().string(); });

// The sky sphere puts the top row overhead and u = 0 along +X, turning towards +Z.
TEST(DemoSky, SunDiscSitsWhereTheSkySphereShowsItsDirection)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(DemoFile("assets/textures/sky.png").string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    const auto pixel = [&](float u, float v) {
        // Clamped because u or v of 1 would land one past the end: 1.0 * 1024 gives 1024, while
        // the last column is 1023.
        const int x = std::min(int(u * width), width - 1), y = std::min(int(v * height), height - 1);
        const unsigned char* p = pixels + (y * width + x) * 3;
        return glm::vec3{p[0], p[1], p[2]} / 255.0f;
    };
    const glm::vec3 sun = Lmf::SkySunDirection();
    float phi = std::atan2(sun.z, sun.x);
    // atan2 gives -pi to pi, and the turn brings it to 0 to 2 pi so that u lies in 0 to 1: -pi/2
    // becomes 3 pi/2, u = 0.75. For v, acos turns a height of 1 into 0, the top row, and a height
    // of 0 into the middle row.
    if (phi < 0)
        phi += 2.0f * 3.14159265f;
    const glm::vec3 atSun = pixel(phi / (2.0f * 3.14159265f), std::acos(sun.y) / 3.14159265f);
    const glm::vec3 zenith = pixel(0.5f, 0.0f);
    const glm::vec3 ground = pixel(0.5f, 0.99f);
    // Only after the last call of pixel, which reads this memory.
    stbi_image_free(pixels);
    // The darkest channel must be above 0.9, so the disc is close to white and not merely bright
    // in one colour.
    EXPECT_GT(std::min({atSun.r, atSun.g, atSun.b}), 0.9f);
    EXPECT_GT(zenith.b, zenith.r + 0.3f);
    EXPECT_LT(ground.b, 0.5f);
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    // Starts at the highest byte and shifts it up: 22 56 00 00 in hex gives 0x5622, which is
    // 22050. The cast to unsigned char keeps bytes from 0x80 up from turning negative.
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

TEST(DemoSound, JumpIsAShortMono16BitPcmWave)
{
    const std::string wav = ReadFile(DemoFile("assets/sounds/jump.wav"));
    // The fixed offsets below need the whole 44-byte header; past the end, at() would throw.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // A RIFF size leaves out its own four bytes and the four of the tag before it.
    EXPECT_EQ(LittleEndian(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(wav, 16, 4), 16u);    // fmt chunk size
    EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);     // PCM
    EXPECT_EQ(LittleEndian(wav, 22, 2), 1u);     // mono
    EXPECT_EQ(LittleEndian(wav, 24, 4), 22050u); // sample rate
    EXPECT_EQ(LittleEndian(wav, 28, 4), 44100u); // byte rate
    EXPECT_EQ(LittleEndian(wav, 32, 2), 2u);     // block align
    EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);    // bits per sample
    EXPECT_EQ(wav.substr(36, 4), "data");
    const std::uint32_t dataBytes = LittleEndian(wav, 40, 4);
    EXPECT_EQ(dataBytes, wav.size() - 44);
    // Two bytes a sample: 0.3 seconds at 22050 samples a second is 6615 samples, or 13230 bytes.
    EXPECT_NEAR(dataBytes / 2 / 22050.0, 0.3, 0.01);

    int peak = 0;
    // Through int16_t the bytes FF FF read as -1 and not 65535; widening to int before abs lets
    // even -32768 have a positive value.
    for (std::size_t at = 44; at + 1 < wav.size(); at += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(LittleEndian(wav, at, 2)))));
    EXPECT_GT(peak, 8000);  // audible
    EXPECT_LT(peak, 32767); // not clipped
}

// Keys are paths relative to the folder and the map sorts them, so two folders compare equal
// wherever they are and in whatever order they are walked. Empty folders leave no trace.
std::map<fs::path, std::string> FolderContents(const fs::path& folder)
{
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder)] = ReadFile(entry.path());
    return files;
}

// Every file of the demo, its games' included, by its path inside the asset folder.
const std::map<fs::path, std::string>& DemoContents()
{
    // Read on the first call and kept, so all generator tests compare with the same bytes.
    static const auto contents = FolderContents(GeneratedDemo() / "assets");
    return contents;
}

TEST(DemoGenerator, WritesTheSameBytesEveryTime)
{
    const TempDir other;
    const Lmf::DemoAssetsReport report = Lmf::GenerateDemoAssets(other.path() / "assets");
    EXPECT_TRUE(report.failed.empty());
    EXPECT_GE(report.written.size(), 12u); // the demo scene's files, and the games'
    const auto second = FolderContents(other.path() / "assets");
    ASSERT_EQ(second.size(), report.written.size()); // no partial files left behind
    // EXPECT_TRUE around the comparison, as EXPECT_EQ would print the contents of the maps on a
    // failure.
    EXPECT_TRUE(DemoContents() == second);
}

TEST(DemoGenerator, LeavesExistingFilesAlone)
{
    const TempDir folder;
    const std::string userScene = "[{\"Tag\": \"my own scene\"}]\n";
    const std::string userScript = "-- edited by the user\n";
    // Both paths are ones the generator also writes, which is why exactly two files are kept and
    // the rest of the demo is written.
    folder.Write("assets/scenes/QuickSave.json", userScene);
    folder.Write("assets/scripts/player.lua", userScript);

    const Lmf::DemoAssetsReport first = Lmf::GenerateDemoAssets(folder.path() / "assets");
    EXPECT_EQ(first.kept.size(), 2u);
    EXPECT_EQ(first.written.size(), DemoContents().size() - 2);
    EXPECT_EQ(ReadFile(folder.path() / "assets/scenes/QuickSave.json"), userScene);
    EXPECT_EQ(ReadFile(folder.path() / "assets/scripts/player.lua"), userScript);

    const Lmf::DemoAssetsReport second = Lmf::GenerateDemoAssets(folder.path() / "assets");
    EXPECT_TRUE(second.written.empty());
    // The second run keeps the user's two files and everything the first run wrote.
    EXPECT_EQ(second.kept.size(), DemoContents().size());
    EXPECT_EQ(ReadFile(folder.path() / "assets/scenes/QuickSave.json"), userScene);
}

TEST(DemoGenerator, ReportsAFolderItCannotWriteAndGoesOn)
{
    const TempDir folder;
    // A file where the models folder should be: the models fail, the rest is still written.
    folder.Write("assets/models", "not a folder");
    const Lmf::DemoAssetsReport report = Lmf::GenerateDemoAssets(folder.path() / "assets");
    // The expected number of failures comes from the baseline: files whose first path component is
    // models.
    const auto models = std::count_if(DemoContents().begin(), DemoContents().end(),
                                      [](const auto& file) { return *file.first.begin() == "models"; });
    // Were there no model files, the counts below would agree without a single failure having been
    // reported.
    EXPECT_GE(models, 3);
    EXPECT_EQ(report.failed.size(), static_cast<std::size_t>(models));
    EXPECT_EQ(report.written.size(), DemoContents().size() - report.failed.size());
    EXPECT_EQ(ReadFile(folder.path() / "assets/models"), "not a folder");
}

} // namespace
