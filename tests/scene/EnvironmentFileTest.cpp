// The environment file beside the scene file: its layout, its reader's rules, and that a load
// applies the scene and the environment together or neither.

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "scene/EnvironmentFile.h"

using namespace Lmf;
namespace fs = std::filesystem;

namespace {

// Holds a single entity with a tag of its own, so a load that applies it makes the fixture's kept
// handle invalid.
constexpr const char* kOneEntity = R"([{"Tag": "Loaded"}])";
// A complete file in which every value differs from the defaults, so applying it where it should
// be refused shows up in the sky color and the texture.
constexpr const char* kRed = R"({"Ambient": 0.5, "SkyColor": [1, 0, 0], "SkyTexture": "sky.png",
                                 "SunColor": [1, 1, 0.5], "SunDir": [0, -1, 0]})";

// Each test gets a new fixture object, and with it a scene of one tagged entity and an environment
// that is recognisably not the default. A load can then be seen either to replace both or to leave
// both alone.
class EnvironmentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept = scene.create();
        scene.emplace<TagComponent>(kept, "Kept");
        // Neither the default "None" nor the "sky.png" of the test files, so a kept environment
        // can be told from a reset one and from a loaded one.
        environment.skyTexture = "kept.png";
    }
    std::string ScenePath() const { return (dir.path() / "QuickSave.json").string(); }
    // Spelled out instead of calling EnvironmentPathFor, so a change to the naming rule fails the
    // tests that look for the file here.
    std::string EnvironmentPath() const { return (dir.path() / "QuickSave.environment.json").string(); }

    // The check after a refused load. It compares with the values from SetUp, so it holds only in
    // a test where no earlier load has succeeded.
    void ExpectUntouched()
    {
        EXPECT_TRUE(scene.valid(kept));
        // The files' entity has a tag too, so a load that added to the scene without clearing it
        // would give 2 here while the kept handle stayed valid.
        EXPECT_EQ(scene.size<TagComponent>(), 1u);
        EXPECT_EQ(environment.skyTexture, "kept.png");
        EXPECT_EQ(environment.skyColor, EnvironmentSettings{}.skyColor);
    }

    LmfTest::TempDir dir;
    Scene scene;
    EntityHandle kept = kNullEntity;
    EnvironmentSettings environment;
};

TEST_F(EnvironmentFile, SitsBesideTheSceneFile)
{
    // Only the ending changes: ".json" becomes ".environment.json" and the folder stays the same.
    EXPECT_EQ(EnvironmentPathFor("assets/scenes/QuickSave.json"), "assets/scenes/QuickSave.environment.json");
}

TEST_F(EnvironmentFile, WrittenWithTheSceneFilesNumberAndLayoutRulesAndReadBack)
{
    ASSERT_TRUE(SaveSceneAndEnvironment(scene, EnvironmentSettings{}, ScenePath()).ok);
    // Comparing the whole text pins the sorted keys, the four-space indent and the final newline.
    // Floats appear as the double they widen to, so 0.3f is written as 0.30000001192092896.
    // Shadows are off and therefore absent.
    EXPECT_EQ(LmfTest::ReadFile(EnvironmentPath()), R"({
    "Ambient": 0.30000001192092896,
    "SkyColor": [
        0.10000000149011612,
        0.10000000149011612,
        0.15000000596046448
    ],
    "SkyTexture": "None",
    "SunColor": [
        1.0,
        1.0,
        1.0
    ],
    "SunDir": [
        0.5,
        1.0,
        0.30000001192092896
    ]
}
)");
    EnvironmentSettings changed;
    // These fractions have no exact binary form, so the exact comparisons below show that going
    // from float to text and back loses nothing.
    changed.sunDir = {0.4f, -0.55f, 0.73f};
    changed.skyTexture = "assets/textures/sky.png";
    ASSERT_TRUE(SaveSceneAndEnvironment(scene, changed, ScenePath()).ok);
    ASSERT_TRUE(LoadSceneAndEnvironment(scene, environment, ScenePath()).ok);
    EXPECT_EQ(environment.sunDir, changed.sunDir);
    EXPECT_EQ(environment.skyTexture, changed.skyTexture);
    EXPECT_EQ(environment.ambientStrength, changed.ambientStrength);
    EXPECT_FALSE(environment.shadows);
}

// Shadows are written only when on, as one more key in its sorted place, so every file saved
// without them stays as it was byte for byte.
TEST_F(EnvironmentFile, ShadowsAreAKeyOnlyWhenOn)
{
    EnvironmentSettings on;
    on.shadows = true;
    ASSERT_TRUE(SaveSceneAndEnvironment(scene, on, ScenePath()).ok);
    const std::string text = LmfTest::ReadFile(EnvironmentPath());
    // The neighbouring keys are part of the searched text, which pins the place as well as the
    // value: "Shadows" sorts after "Ambient" and before "SkyColor".
    EXPECT_NE(text.find("    \"Ambient\": 0.30000001192092896,\n    \"Shadows\": true,\n    \"SkyColor\""), std::string::npos)
        << text;
    ASSERT_TRUE(LoadSceneAndEnvironment(scene, environment, ScenePath()).ok);
    EXPECT_TRUE(environment.shadows);

    ASSERT_TRUE(SaveSceneAndEnvironment(scene, EnvironmentSettings{}, ScenePath()).ok);
    EXPECT_EQ(LmfTest::ReadFile(EnvironmentPath()).find("Shadows"), std::string::npos);
    // The environment still has shadows on from the load above, so this shows that a file without
    // the key turns them off instead of leaving the old value.
    ASSERT_TRUE(LoadSceneAndEnvironment(scene, environment, ScenePath()).ok);
    EXPECT_FALSE(environment.shadows);
}

TEST_F(EnvironmentFile, AValueTheFileCannotHoldFailsTheSaveBeforeEitherFileIsWritten)
{
    EnvironmentSettings broken;
    // JSON has no way to write infinity, so this number cannot be stored.
    broken.sunDir.y = std::numeric_limits<float>::infinity();
    const FileResult result = SaveSceneAndEnvironment(scene, broken, ScenePath());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("SunDir"), std::string::npos) << result.error;
    // The scene itself could be saved, so its missing file shows that the environment's values are
    // checked before the first write.
    EXPECT_FALSE(std::filesystem::exists(ScenePath()));
    EXPECT_FALSE(std::filesystem::exists(EnvironmentPath()));
}

// A save that fails at either rename leaves both files as they were: one already replaced is put
// back, one that was not there is not left behind, and no temporary or kept copy remains.
TEST_F(EnvironmentFile, ASaveThatFailsAtEitherFileLeavesBothAsTheyWere)
{
    const struct {
        const char* what;
        const char* folderAt;  // the file standing in the way is a folder with a file inside
        const char* otherFile; // the other file's content before the save; null when absent
    } cases[] = {
        {"scene file is a folder", "QuickSave.json", "previous environment"},
        {"scene file is a folder, no environment file", "QuickSave.json", nullptr},
        {"environment file is a folder", "QuickSave.environment.json", "previous scene"},
        {"environment file is a folder, no scene file", "QuickSave.environment.json", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the listing further down holds nothing from the case
        // before.
        LmfTest::TempDir folder;
        // Writing "inside" creates a folder under the target's own name, and its parent path is
        // that folder. A file cannot be renamed over a folder, which makes the save fail at
        // exactly this target.
        const std::filesystem::path blocked = folder.Write(std::string(c.folderAt) + "/inside", "kept").parent_path();
        const std::string other = blocked.filename() == "QuickSave.json" ? "QuickSave.environment.json" : "QuickSave.json";
        if (c.otherFile)
            folder.Write(other, c.otherFile);

        const FileResult result =
            SaveSceneAndEnvironment(scene, EnvironmentSettings{}, (folder.path() / "QuickSave.json").string());
        EXPECT_FALSE(result.ok);
        // The error has to name the blocked path, whichever of the two files it belongs to.
        EXPECT_NE(result.error.find(blocked.string() + ": cannot replace the file: Is a directory"), std::string::npos)
            << result.error;
        if (c.otherFile) {
            // The old content is not valid JSON, so it has to come back byte for byte without
            // being parsed.
            EXPECT_EQ(LmfTest::ReadFile(folder.path() / other), c.otherFile);
        }
        // Listing the whole folder finds a leftover temporary or kept copy whatever its name. With
        // no other file before the save, only the blocking folder may remain.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().string());
        std::set<std::string> expected{c.folderAt};
        if (c.otherFile)
            expected.insert(other);
        EXPECT_EQ(names, expected);
        // The folder in the way must not have been emptied to make room.
        EXPECT_EQ(LmfTest::ReadFile(blocked / "inside"), "kept");
    }
}

TEST_F(EnvironmentFile, MissingFileLoadsTheSceneAndKeepsTheEnvironment)
{
    dir.Write("QuickSave.json", kOneEntity);
    ASSERT_TRUE(LoadSceneAndEnvironment(scene, environment, ScenePath()).ok);
    EXPECT_FALSE(scene.valid(kept));
    // A missing environment file is no error, and it does not reset the settings to their defaults
    // either.
    EXPECT_EQ(environment.skyTexture, "kept.png");
}

// A scene or environment file that is a FIFO (whose open would wait for a writer), an endless
// device, a folder or an environment file far too large fails the load at once and leaves both.
TEST_F(EnvironmentFile, FilesThatAreNotRegularFailAtOnce)
{
    const std::string notRegular = "cannot be read: not a regular file (a pipe, a device or a socket could wait or never end)";
    // The devices are reached through symbolic links and must still be refused, so the check has
    // to look at the link's target. The oversized file has 1,048,577 bytes, one more than 1 MiB.
    const struct {
        const char* name;
        bool environmentFile; // which of the two is the odd one; the other is a good file
        // Creates the odd file at the given path. A failing ASSERT inside it leaves only this
        // callable, and the loop goes on.
        std::function<void(const std::string&)> make;
        std::string error;
    } cases[] = {
        {"scene FIFO", false, [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, notRegular},
        {"scene device", false, [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, notRegular},
        {"scene folder", false, [](const std::string& path) { fs::create_directory(path); }, "cannot be read: Is a directory"},
        {"environment FIFO", true, [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         notRegular},
        {"environment device", true, [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
         notRegular},
        {"environment too large", true,
         [](const std::string& path) { std::ofstream(path) << std::string((1u << 20) + 1, ' '); },
         "cannot be read: larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both paths are cleared because the last case may have left its odd file at either one,
        // and mkfifo and create_symlink fail on a path that exists. remove_all deletes a link
        // itself, not its target.
        fs::remove_all(ScenePath());
        fs::remove_all(EnvironmentPath());
        // The other file is good, so the failure can only come from the odd one.
        dir.Write(c.environmentFile ? "QuickSave.json" : "QuickSave.environment.json", c.environmentFile ? kOneEntity : kRed);
        const std::string odd = c.environmentFile ? EnvironmentPath() : ScenePath();
        c.make(odd);
        const FileResult result = LoadSceneAndEnvironment(scene, environment, ScenePath());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, odd + ": " + c.error);
        // All cases share one scene and environment, so this also confirms the starting state for
        // the next case.
        ExpectUntouched();
    }
}

TEST_F(EnvironmentFile, AFailingSceneLeavesTheEnvironmentToo)
{
    // The tag is a number where text is needed, while the environment file is complete and would
    // load if it were read alone.
    dir.Write("QuickSave.json", R"([{"Tag": 5}])");
    dir.Write("QuickSave.environment.json", kRed);
    EXPECT_FALSE(LoadSceneAndEnvironment(scene, environment, ScenePath()).ok);
    ExpectUntouched();
}

struct EnvironmentCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    const char* file;
    const char* error; // empty when the file must load
};

// The scene reader's kinds of faults, and its value rules for what it accepts.
const EnvironmentCase kCases[] = {
    {"Complete", kRed, ""},
    {"BooleanReadsAsNumberAndExtraElementsAreIgnored",
     R"({"Ambient": true, "SkyColor": [1, 0, 0, 7], "SkyTexture": "sky.png", "SunColor": [1, 1, 0.5],
         "SunDir": [0, -1, 0], "Unknown": 1})", ""},
    {"MissingAmbient", R"({"SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "Ambient: required key missing"},
    {"MissingSkyTexture", R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "SkyTexture: required key missing"},
    {"MissingSunDir", R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1]})",
     "SunDir: required key missing"},
    {"ShortVector",
     R"({"Ambient": 0.3, "SkyColor": [1, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "SkyColor: expected an array of three numbers, found 2 elements"},
    {"VectorOfText",
     R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": "white", "SunDir": [0, -1, 0]})",
     "SunColor: expected an array of three numbers, found string"},
    {"TextInAVector",
     R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, "down", 0]})",
     "SunDir[1]: type must be number, but is string"},
    {"AmbientAsText",
     R"({"Ambient": "0.3", "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "Ambient: type must be number, but is string"},
    {"AmbientNull",
     R"({"Ambient": null, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "Ambient: type must be number, but is null"},
    {"AmbientBeyondFloat",
     R"({"Ambient": 1e39, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "Ambient: out of the 32-bit float range"},
    {"TextureAsNumber",
     R"({"Ambient": 0.3, "SkyColor": [1, 0, 0], "SkyTexture": 0, "SunColor": [1, 1, 1], "SunDir": [0, -1, 0]})",
     "SkyTexture: type must be string, but is number"},
    {"ShadowsOn",
     R"({"Ambient": 0.3, "Shadows": true, "SkyColor": [1, 0, 0], "SkyTexture": "sky.png", "SunColor": [1, 1, 1],
         "SunDir": [0, -1, 0]})", ""},
    {"ShadowsAsNumber",
     R"({"Ambient": 0.3, "Shadows": 1, "SkyColor": [1, 0, 0], "SkyTexture": "None", "SunColor": [1, 1, 1],
         "SunDir": [0, -1, 0]})", "Shadows: type must be boolean, but is number"},
    {"ArrayRoot", "[]", "expected an object, found array"},
    {"SyntaxError", R"({"Ambient": )", "parse error"},
};

// EnvironmentFile already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EnvironmentFileReader : public EnvironmentFile, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(EnvironmentFileReader, AppliesBothOrNeither)
{
    const EnvironmentCase& c = GetParam();
    dir.Write("QuickSave.json", kOneEntity);
    dir.Write("QuickSave.environment.json", c.file);
    const FileResult result = LoadSceneAndEnvironment(scene, environment, ScenePath());
    if (std::string(c.error).empty()) {
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(scene.valid(kept));
        // Every accepted case is compared with these same three values, so a new one must use them
        // too. The four-element sky color [1, 0, 0, 7] passes because the 7 is dropped.
        EXPECT_EQ(environment.skyColor, glm::vec3(1, 0, 0));
        EXPECT_EQ(environment.sunDir, glm::vec3(0, -1, 0));
        EXPECT_EQ(environment.skyTexture, "sky.png");
    } else {
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(EnvironmentPath()), std::string::npos) << result.error;
        // The path and the fault are searched for separately, so the wording between them and any
        // parser detail after "parse error" stay free.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        // The scene file beside it is good, so an untouched scene shows that it was not applied
        // before the environment was refused.
        ExpectUntouched();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnvironmentFileReader, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
