// The generated pictures and sound are well-formed, the generator never replaces a file that
// is already there, the quick-save starts as the shipped demo scene, and git ignores exactly the
// generated files.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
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
    const Lmf::DemoAssetsReport report = Lmf::CopyDemoAssets(ShippedAssets(), other.path() / "assets");
    EXPECT_TRUE(report.failed.empty());
    EXPECT_TRUE(report.kept.empty()); // no generated file clashes with a checked-in one
    EXPECT_GE(report.written.size(), Lmf::GeneratedDemoPaths().size() + 12); // and the shipped ones
    const auto second = FolderContents(other.path() / "assets");
    ASSERT_EQ(second.size(), report.written.size()); // no partial files left behind
    EXPECT_TRUE(DemoContents() == second);
}

TEST(DemoGenerator, LeavesExistingFilesAlone)
{
    const TempDir folder;
    const std::string userScene = "[{\"Tag\": \"my own scene\"}]\n";
    const std::string userSound = "RIFF of the user's own";
    folder.Write("assets/scenes/QuickSave.json", userScene);
    folder.Write("assets/sounds/jump.wav", userSound);

    const Lmf::DemoAssetsReport first = Lmf::CopyDemoAssets(ShippedAssets(), folder.path() / "assets");
    EXPECT_EQ(first.kept.size(), 2u);
    EXPECT_EQ(first.written.size(), DemoContents().size() - 2);
    EXPECT_EQ(ReadFile(folder.path() / "assets/scenes/QuickSave.json"), userScene);
    EXPECT_EQ(ReadFile(folder.path() / "assets/sounds/jump.wav"), userSound);

    const Lmf::DemoAssetsReport second = Lmf::GenerateDemoAssets(folder.path() / "assets");
    EXPECT_TRUE(second.written.empty());
    EXPECT_EQ(second.kept.size(), Lmf::GeneratedDemoPaths().size());
    EXPECT_EQ(ReadFile(folder.path() / "assets/scenes/QuickSave.json"), userScene);
}

TEST(DemoGenerator, ReportsAFolderItCannotWriteAndGoesOn)
{
    const TempDir folder;
    // A file where the models folder should be: the models fail, the rest is still written.
    folder.Write("assets/models", "not a folder");
    const Lmf::DemoAssetsReport report = Lmf::CopyDemoAssets(ShippedAssets(), folder.path() / "assets");
    const auto models = std::count_if(DemoContents().begin(), DemoContents().end(),
                                      [](const auto& file) { return *file.first.begin() == "models"; });
    EXPECT_GE(models, 3);
    EXPECT_EQ(report.failed.size(), static_cast<std::size_t>(models));
    EXPECT_EQ(report.written.size(), DemoContents().size() - report.failed.size());
    EXPECT_EQ(ReadFile(folder.path() / "assets/models"), "not a folder");
}

// Control+L at start loads the quick-save: on a fresh clone that is the shipped demo scene.
TEST(DemoGenerator, StartsTheQuickSaveAsACopyOfTheShippedDemoScene)
{
    for (const char* name : {"QuickSave.json", "QuickSave.environment.json"}) {
        const std::string shipped = std::string(name).replace(0, std::strlen("QuickSave"), "Demo");
        EXPECT_EQ(DemoContents().at(fs::path("scenes") / name), ReadFile(ShippedAssets() / "scenes" / shipped)) << name;
    }

    // A folder without the shipped scene gets everything else, and two lines for the copies.
    const TempDir bare;
    const Lmf::DemoAssetsReport report = Lmf::GenerateDemoAssets(bare.path() / "assets");
    EXPECT_EQ(report.failed, (std::vector<fs::path>{bare.path() / "assets/scenes/QuickSave.json",
                                                    bare.path() / "assets/scenes/QuickSave.environment.json"}));
    EXPECT_EQ(report.written.size(), Lmf::GeneratedDemoPaths().size() - 2);
    EXPECT_FALSE(fs::exists(bare.path() / "assets/scenes/QuickSave.json.partial"));
}

// The lines a shell command prints, or nothing when it fails.
std::optional<std::set<std::string>> OutputLines(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, read);
    if (pclose(pipe) != 0)
        return std::nullopt;
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// After `make run` a clone shows nothing new: git ignores every generated file, and none of the
// checked-in demo files, so the user's own new files still show.
TEST(DemoInRepository, GitIgnoresTheGeneratedFilesAndNoShippedOne)
{
    const std::string git = "git -C '" + std::string(LF_SOURCE_DIR) + "' ";
    const auto shipped = OutputLines(git + "ls-files assets 2>/dev/null");
    if (!shipped)
        GTEST_SKIP() << "the source folder is not a git checkout";
    ASSERT_GE(shipped->size(), 12u);

    std::string generatedPaths;
    for (const std::string& path : Lmf::GeneratedDemoPaths()) {
        EXPECT_FALSE(shipped->contains("assets/" + path)) << path << " is generated, yet checked in";
        generatedPaths += " 'assets/" + path + "'";
    }
    // check-ignore answers 1 when it ignores none of the paths it is given.
    const auto ignored = OutputLines(git + "check-ignore --no-index" + generatedPaths + "; test $? -le 1");
    ASSERT_TRUE(ignored);
    EXPECT_EQ(ignored->size(), Lmf::GeneratedDemoPaths().size());
    for (const std::string& path : Lmf::GeneratedDemoPaths())
        EXPECT_TRUE(ignored->contains("assets/" + path)) << path << " would show as untracked";

    std::string shippedPaths;
    for (const std::string& path : *shipped)
        shippedPaths += " '" + path + "'";
    const auto hidden = OutputLines(git + "check-ignore --no-index" + shippedPaths + "; test $? -le 1");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->empty()) << *hidden->begin() << " is checked in but ignored";
}

// Opening a shipped scene or prefab and saving it again changes none of its bytes.
TEST(DemoInRepository, ScenesAndPrefabsAreInTheEditorsLayout)
{
    int files = 0;
    for (const auto& [path, text] : DemoContents()) {
        if (path.extension() != ".json")
            continue;
        ++files;
        EXPECT_EQ(text, nlohmann::json::parse(text).dump(4) + "\n") << path;
    }
    EXPECT_GE(files, 12); // four scenes with their environments, two prefabs, the quick-save
}

} // namespace
