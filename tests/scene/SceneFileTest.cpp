// The saved text, save/load round trips, and that a failed save never costs the previous file.

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include "support/TestSupport.h"
#include "scene/ComponentTable.h"
#include "scene/SceneFile.h"

using namespace Lmf;
namespace fs = std::filesystem;

namespace {

// Saves scenes with SaveScene and compares the text, what comes back from loading it, and the file
// that remains after a save that fails. Entities are expected newest first, so the order in which
// a test creates them decides the expected text. The round trips save, load and save again and
// want identical bytes. The failure tests share a fixture that first saves a good file; each then
// makes one step of the next save fail, such as checking the values or opening, writing or
// flushing the temporary file that stands beside the target until it is renamed.
EntityHandle Tagged(Scene& scene, const std::string& tag)
{
    const EntityHandle e = scene.create();
    scene.emplace<TagComponent>(e, tag);
    return e;
}

// Reads the file with the JSON library and not with LoadScene, so the order seen is that of the
// text itself. An entry without a Tag throws, which fails the test.
std::vector<std::string> TagsInFile(const fs::path& file)
{
    std::vector<std::string> tags;
    for (const auto& entity : nlohmann::json::parse(LmfTest::ReadFile(file)))
        tags.push_back(entity.at("Tag").get<std::string>());
    return tags;
}

TEST(SceneFileSave, WritesSortedKeysFourSpaceLayoutAndFloatText)
{
    Scene scene;
    const EntityHandle sun = Tagged(scene, "Sun");
    // 0.1 has no exact float, so the file shows 0.10000000149011612, the float's value widened to
    // double; -2.5 is exact and stays short.
    scene.emplace<TransformComponent>(sun, glm::vec3(0.0f, 0.1f, -2.5f), glm::vec3(0.0f, 90.0f, 0.0f));
    scene.emplace<PointLightComponent>(sun, glm::vec3(1.0f, 0.5f, 0.25f), 2.0f);
    scene.emplace<CameraComponent>(sun);

    const EntityHandle hero = Tagged(scene, "Hero");
    MeshComponent& mesh = scene.emplace<MeshComponent>(hero);
    mesh.path = "assets/models/hero.fbx";
    // Run must stay before Idle in the file: sorting applies to keys, not to arrays.
    mesh.clips = {{"Run", 1, 0.0f, 24.5f, true, 1.5f}, {"Idle", 0, 10.0f, 0.0f, false, 1.0f}};
    mesh.playing = true; // playback state is not saved
    mesh.animationNames = {"Take 001"};
    scene.emplace<MaterialComponent>(hero, "assets/textures/hero.png");
    scene.emplace<BoxColliderComponent>(hero);
    // The velocity must not reach the file, and neither must the script's active flag set below:
    // the expected text has only the two flags of the body and the path of the script.
    scene.emplace<RigidBodyComponent>(hero).velocity = {0.0f, -3.0f, 0.0f};
    scene.emplace<ScriptComponent>(hero, "assets/scripts/hero.lua", true);

    const EntityHandle prop = Tagged(scene, "Prop");
    scene.emplace<MeshComponent>(prop).color = {0.1f, 0.2f, 0.3f};

    scene.emplace<TransformComponent>(scene.create()); // untagged: not written

    LmfTest::TempDir dir;
    const fs::path file = dir.path() / "QuickSave.json";
    ASSERT_TRUE(SaveScene(scene, file.string()).ok);
    // Prop, Hero and Sun come out in the reverse of their creation. The collider's Layer and Mask,
    // the body's Bounce and the ScriptParams still have their defaults and are left out, while an
    // empty mesh Path and an empty Clips list are written. One newline follows the closing
    // bracket.
    EXPECT_EQ(LmfTest::ReadFile(file), R"([
    {
        "Mesh": {
            "Clips": [],
            "Color": [
                0.10000000149011612,
                0.20000000298023224,
                0.30000001192092896
            ],
            "Path": ""
        },
        "Tag": "Prop"
    },
    {
        "BoxCollider": {
            "IsTrigger": false,
            "Offset": [
                0.0,
                0.0,
                0.0
            ],
            "Size": [
                1.0,
                1.0,
                1.0
            ]
        },
        "Material": {
            "Path": "assets/textures/hero.png"
        },
        "Mesh": {
            "Clips": [
                {
                    "End": 24.5,
                    "Loop": true,
                    "Name": "Run",
                    "SourceIdx": 1,
                    "Speed": 1.5,
                    "Start": 0.0
                },
                {
                    "End": 0.0,
                    "Loop": false,
                    "Name": "Idle",
                    "SourceIdx": 0,
                    "Speed": 1.0,
                    "Start": 10.0
                }
            ],
            "Color": [
                1.0,
                1.0,
                1.0
            ],
            "Path": "assets/models/hero.fbx"
        },
        "RigidBody": {
            "IsStatic": false,
            "UseGravity": true
        },
        "Script": "assets/scripts/hero.lua",
        "Tag": "Hero"
    },
    {
        "Camera": {
            "FOV": 45.0,
            "Far": 1000.0,
            "Near": 0.10000000149011612,
            "Primary": true,
            "ShowDebug": true
        },
        "PointLight": {
            "Color": [
                1.0,
                0.5,
                0.25
            ],
            "Intensity": 2.0,
            "Radius": 10.0
        },
        "Tag": "Sun",
        "Transform": {
            "Pos": [
                0.0,
                0.10000000149011612,
                -2.5
            ],
            "Rot": [
                0.0,
                90.0,
                0.0
            ],
            "Scl": [
                1.0,
                1.0,
                1.0
            ]
        }
    }
]
)");
}

TEST(SceneFileSave, NoTaggedEntityWritesNullAndLoadsEmpty)
{
    Scene scene;
    scene.emplace<TransformComponent>(scene.create());
    LmfTest::TempDir dir;
    const fs::path file = dir.path() / "QuickSave.json";
    ASSERT_TRUE(SaveScene(scene, file.string()).ok);
    // With nothing to write the root is null, not an empty array; NullRootIsAnEmptyScene covers
    // the same value on the reading side.
    EXPECT_EQ(LmfTest::ReadFile(file), "null\n");

    // Loads into the scene that was just saved, so the untagged transform must go too: a load
    // replaces everything, not only what had been written.
    ASSERT_TRUE(LoadScene(scene, file.string()).ok);
    EXPECT_EQ(scene.size<TransformComponent>(), 0u);
    EXPECT_EQ(scene.size<TagComponent>(), 0u);
}

// The tags a view of component T meets, in its order.
template <typename T>
std::vector<std::string> TagsInViewOf(Scene& scene)
{
    std::vector<std::string> tags;
    for (const EntityHandle e : scene.view<T>().entities())
        tags.push_back(scene.get<TagComponent>(e).tag);
    return tags;
}

TEST(SceneFileRoundTrip, SaveLoadSaveKeepsTheFileAndEveryViewInOrder)
{
    Scene scene;
    // Play mode looks through the first camera its view meets, and Find returns the first tag.
    for (const char* tag : {"A", "B", "C"}) {
        const EntityHandle e = Tagged(scene, tag);
        // Neither -0.1 nor 0.7 is an exact float, so the text needs enough digits for each to come
        // back as the same float.
        scene.emplace<TransformComponent>(e, glm::vec3(1.5f, -0.1f, 3.0f), glm::vec3(10.0f), glm::vec3(0.7f));
        scene.emplace<CameraComponent>(e);
    }
    // B is the middle one of three, so index 1 finds it whether the view runs forwards or
    // backwards.
    const EntityHandle b = scene.view<TagComponent>().entities()[1];
    MeshComponent& mesh = scene.emplace<MeshComponent>(b);
    mesh.path = "b.glb";
    mesh.clips = {{"first", 2, 1.0f, 5.0f, false, 0.5f}, {"second", 0, 0.0f, 0.0f, true, 2.0f}};
    mesh.playing = true;
    mesh.animationIndex = 3;
    // An absent ShowDebug loads as true, so false has to be written to come back.
    scene.get<CameraComponent>(b).showDebug = false;
    scene.emplace<RigidBodyComponent>(b).bounce = 0.5f;

    LmfTest::TempDir dir;
    const fs::path first = dir.path() / "first.json";
    const fs::path second = dir.path() / "second.json";
    ASSERT_TRUE(SaveScene(scene, first.string()).ok);
    EXPECT_EQ(TagsInFile(first), (std::vector<std::string>{"C", "B", "A"}));

    Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, first.string()).ok);
    // The order is compared for each component type apart, so agreement in one view cannot hide a
    // difference in another. A load that reversed the entities would turn C, B, A into A, B, C.
    EXPECT_EQ(TagsInViewOf<TagComponent>(loaded), TagsInViewOf<TagComponent>(scene));
    EXPECT_EQ(TagsInViewOf<CameraComponent>(loaded), TagsInViewOf<CameraComponent>(scene));
    EXPECT_EQ(TagsInViewOf<TransformComponent>(loaded), TagsInViewOf<TransformComponent>(scene));
    const EntityHandle loadedB = loaded.view<TagComponent>().entities()[1];
    const MeshComponent& loadedMesh = loaded.get<MeshComponent>(loadedB);
    ASSERT_EQ(loadedMesh.clips.size(), 2u);
    EXPECT_EQ(loadedMesh.clips[0].name, "first");
    EXPECT_EQ(loadedMesh.clips[1].name, "second");
    EXPECT_FALSE(loadedMesh.playing); // playback starts stopped at animation 0
    EXPECT_EQ(loadedMesh.animationIndex, 0);
    EXPECT_TRUE(loadedMesh.animationNames.empty());
    EXPECT_FALSE(loaded.get<CameraComponent>(loadedB).showDebug);
    EXPECT_EQ(loaded.get<RigidBodyComponent>(loadedB).bounce, 0.5f);

    // A load and a save with no edit give back the same file, byte for byte.
    ASSERT_TRUE(SaveScene(loaded, second.string()).ok);
    EXPECT_EQ(LmfTest::ReadFile(second), LmfTest::ReadFile(first));

    // A new entity still goes first.
    Tagged(loaded, "New");
    ASSERT_TRUE(SaveScene(loaded, second.string()).ok);
    EXPECT_EQ(TagsInFile(second), (std::vector<std::string>{"New", "C", "B", "A"}));
}

// Every kind of component of the table, at its defaults on one entity and with no default
// value on another: two trips through the file (each reverses the entities) give back the
// first file's bytes, which are the JSON library's own layout of them.
TEST(SceneFileRoundTrip, EveryComponentComesBackByteForByte)
{
    Scene scene;
    const EntityHandle defaults = scene.create();
    // Goes through the component table, the tag included, so a type added to the table gets its
    // default entity without a change here. The second entity is filled by hand and needs the new
    // type added, or the key check further down fails for it.
    ForEachComponent([&](const auto& row) { scene.emplace<RecordOf<decltype(row)>>(defaults); });

    // Mixes a three-byte UTF-8 character, which stays as it is in the file, with characters that
    // JSON must escape: quotes, a backslash, a newline, a tab and a control byte.
    const EntityHandle set = Tagged(scene, "Set \xE2\x9C\x93 \"quoted\" back\\slash\n\t\x01");
    scene.emplace<TransformComponent>(set, glm::vec3(0.1f, -2.5f, 1e-7f), glm::vec3(0.0f, 90.0f, -45.5f),
                                      glm::vec3(3.0f));
    MeshComponent& mesh = scene.emplace<MeshComponent>(set);
    mesh.path = "assets/models/hero.glb";
    mesh.color = {0.2f, 0.4f, 0.6f};
    mesh.clips = {{"Run", 1, 0.5f, 24.5f, false, 1.5f}, {"Idle", -3, 10.0f, 0.0f, true, 0.1f}};
    scene.emplace<MaterialComponent>(set, "assets/textures/hero.png");
    // Layer 5 and mask 0x00F0, which is 240, differ from the defaults 1 and 65535, so both keys
    // have to be written.
    scene.emplace<BoxColliderComponent>(set, glm::vec3(2.0f, 3.0f, 4.0f), glm::vec3(0.5f, -1.0f, 0.0f), true, 5,
                                        0x00F0);
    scene.emplace<RigidBodyComponent>(set, false, true, glm::vec3(0.0f), 0.25f);
    scene.emplace<CameraComponent>(set, false, 60.5f, 0.25f, 500.0f, false);
    scene.emplace<PointLightComponent>(set, glm::vec3(1.0f, 0.5f, 0.25f), 2.0f, 7.5f);
    // In byte order the parameter names sort as Name, _z9, on, speed: capitals before the
    // underscore, the underscore before small letters. The writer has to follow that order,
    // because the JSON library sorts keys so.
    scene.emplace<ScriptComponent>(set, "assets/scripts/hero.lua", false,
                                   ScriptParams{{"speed", 2.5f}, {"Name", std::string("A \"b\"\n")}, {"on", true},
                                                {"_z9", -1e-7f}});

    LmfTest::TempDir dir;
    const fs::path file = dir.path() / "QuickSave.json";
    ASSERT_TRUE(SaveScene(scene, file.string()).ok);
    const std::string first = LmfTest::ReadFile(file);
    const nlohmann::json document = nlohmann::json::parse(first);
    // Parsing forgets the layout and dump builds it anew, so equal texts show that the writer's
    // key order, indent, escapes and float digits match the library's.
    EXPECT_EQ(document.dump(4) + "\n", first);
    ForEachComponent([&](const auto& row) {
        for (const nlohmann::json& entity : document)
            EXPECT_TRUE(entity.contains(row.key)) << row.key;
    });
    EXPECT_EQ(document.at(0).at("ScriptParams").size(), 4u); // the newest entity first
    EXPECT_FALSE(document.at(1).contains("ScriptParams")); // none: left out, as older files have it

    // Each trip loads into a new scene and saves over the same file, so the second reads what the
    // first wrote and nothing is carried over except through the file.
    for (int trip = 0; trip < 2; ++trip) {
        Scene loaded;
        ASSERT_TRUE(LoadScene(loaded, file.string()).ok);
        ASSERT_TRUE(SaveScene(loaded, file.string()).ok);
    }
    EXPECT_EQ(LmfTest::ReadFile(file), first);
}

// A scene saved once, so that each failing save below has an old file to lose.
class SceneFileFailedSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        const EntityHandle e = Tagged(scene, "Saved Before");
        scene.emplace<TransformComponent>(e);
        for (int i = 0; i < 20; ++i)
            Tagged(scene, "Filler " + std::to_string(i)); // makes the next text longer than the old one
        ASSERT_TRUE(SaveScene(scene, file.string()).ok);
        oldText = LmfTest::ReadFile(file);
    }

    // The short form saves the fixture's scene; a test that builds its own passes it to the other.
    // Both save over the fixture's file, so the fault must be in place before the call.
    void ExpectFailureKeepsOldFile(const std::string& reason) { ExpectFailureKeepsOldFile(scene, reason); }
    void ExpectFailureKeepsOldFile(Scene& saved, const std::string& reason)
    {
        const FileResult result = SaveScene(saved, file.string());
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(reason), std::string::npos) << result.error;
        // The whole text is compared, so a file cut short fails as well as one that was replaced.
        EXPECT_EQ(LmfTest::ReadFile(file), oldText);
        EXPECT_FALSE(fs::exists(file.string() + ".tmp")); // nothing left beside it
    }

    Scene scene;
    LmfTest::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialized in the order of
    // their declaration.
    fs::path file = dir.path() / "assets" / "scenes" / "QuickSave.json";
    std::string oldText;
};

TEST_F(SceneFileFailedSave, MissingFolderIsCreated)
{
    EXPECT_TRUE(fs::is_regular_file(file)); // SetUp saved into a folder that did not exist
    EXPECT_NE(oldText.find("\"Saved Before\""), std::string::npos);
}

// The message names the entity, by its tag and its place in the file, and the key.
TEST_F(SceneFileFailedSave, TextThatIsNotUtf8)
{
    // Each row puts the byte E9 into one saved text. In UTF-8 that byte starts a three-byte
    // character, and no fitting bytes follow it here, so the text is invalid. The lambdas capture
    // nothing, which lets them convert to plain function pointers.
    const struct {
        const char* key;
        void (*set)(Scene&, EntityHandle);
    } cases[] = {
        {"Tag", [](Scene& s, EntityHandle e) { s.get<TagComponent>(e).tag = "Caf\xE9"; }},
        {"Mesh.Path", [](Scene& s, EntityHandle e) { s.emplace<MeshComponent>(e).path = "Caf\xE9.fbx"; }},
        {"Mesh.Clips[1].Name",
         [](Scene& s, EntityHandle e) { s.emplace<MeshComponent>(e).clips = {{"Walk"}, {"Caf\xE9"}}; }},
        {"Material.Path", [](Scene& s, EntityHandle e) { s.emplace<MaterialComponent>(e, "Caf\xE9.png"); }},
        {"Script", [](Scene& s, EntityHandle e) { s.emplace<ScriptComponent>(e, "Caf\xE9.lua"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new scene for each row, or the bad text of one row would still be there in the next.
        Scene broken;
        Tagged(broken, "Fine");
        const EntityHandle e = Tagged(broken, "Cafe");
        Tagged(broken, "Newest"); // written first
        c.set(broken, e);
        // In the Tag row the name itself is broken, so the message shows the bad byte as four
        // characters: a backslash, x, E and 9. In the other rows the tag is still Cafe.
        const std::string tag = broken.get<TagComponent>(e).tag == "Cafe" ? "Cafe" : "Caf\\xE9";
        ExpectFailureKeepsOldFile(broken, "entry 2 (\"" + tag + "\"): " + c.key + " is not valid UTF-8");
    }
}

TEST_F(SceneFileFailedSave, ValueThatIsNotFinite)
{
    // It would be written as null, a file no load accepts.
    const EntityHandle e = Tagged(scene, "Far Away");
    scene.emplace<TransformComponent>(e).position.y = std::numeric_limits<float>::infinity();
    // The newest entity is written first, so this is entry 1. The key carries no element index,
    // though only y is infinite.
    ExpectFailureKeepsOldFile("entry 1 (\"Far Away\"): Transform.Pos is not a finite number");
}

// Faults that hold for root too, who writes into read-only folders.
TEST_F(SceneFileFailedSave, FolderStandingWhereTheTemporaryFileGoes)
{
    fs::create_directory(file.string() + ".tmp");
    Tagged(scene, "One More");
    // The shared helper does not fit here: it wants nothing left at the temporary path, and this
    // test has put a folder there.
    const FileResult result = SaveScene(scene, file.string());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot write"), std::string::npos) << result.error;
    EXPECT_EQ(LmfTest::ReadFile(file), oldText);
}

// /dev/null takes the text but cannot be flushed to a disk, so the save must not count.
TEST_F(SceneFileFailedSave, TextThatCannotBeFlushed)
{
    // The link lets opening and writing succeed, so the save gets as far as the flush before it
    // fails.
    fs::create_symlink("/dev/null", file.string() + ".tmp");
    Tagged(scene, "One More");
    ExpectFailureKeepsOldFile("flushing");
    // Clean-up must remove the link and not the device it points to; the helper has already
    // checked that the link is gone.
    EXPECT_TRUE(fs::exists("/dev/null"));
}

// A crash between writing and renaming leaves the temporary file behind.
TEST_F(SceneFileFailedSave, LeftoverTemporaryFileIsNeverReadAndIsReplaced)
{
    const std::string leftover = file.string() + ".tmp";
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // load below.
    std::ofstream(leftover) << R"([{"Tag": "From a crashed save"}])";
    Scene loaded;
    ASSERT_TRUE(LoadScene(loaded, file.string()).ok);
    // The saved file holds 21 entities and the leftover only one, so reading the wrong file shows
    // in the count.
    EXPECT_EQ(loaded.size<TagComponent>(), TagsInFile(file).size());

    Tagged(scene, "One More");
    ASSERT_TRUE(SaveScene(scene, file.string()).ok);
    EXPECT_NE(LmfTest::ReadFile(file).find("\"One More\""), std::string::npos);
    EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(SceneFileFailedSave, WriteErrorPartWay)
{
    // A file size limit makes writes fail part-way, as a full disk does.
    struct FileSizeLimit {
        rlimit saved{};
        // By default, passing the limit would end the process with SIGXFSZ; with the signal
        // ignored, the write returns an error instead. As a member initializer this runs before
        // the constructor's body lowers the limit.
        void (*savedHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        explicit FileSizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &saved);
            rlimit limit = saved;
            // Lowers only the soft limit; the hard one stays, so the destructor can raise it again
            // without special rights.
            limit.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        ~FileSizeLimit()
        {
            // The limit goes back first, so no write can meet the low limit once the signal's old
            // handling is restored.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        }
    } limit(oldText.size() / 2);
    // One more entity makes the new text longer than the old one, so it cannot fit in a limit of
    // half the old size. The limit holds until the test ends.
    Tagged(scene, "One More");
    ExpectFailureKeepsOldFile("failed");
}

TEST_F(SceneFileFailedSave, ReadOnlyFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Read and execute rights stay, so the old file can still be reached and compared; without the
    // write right no temporary file can be created beside it.
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    Tagged(scene, "One More");
    ExpectFailureKeepsOldFile("cannot write");
}

// Does without the fixture, whose SetUp would already have made "assets" a folder, leaving no room
// for the file that blocks it.
TEST(SceneFileSave, FolderThatCannotBeCreated)
{
    LmfTest::TempDir dir;
    dir.Write("assets", "a file where the folder should be");
    Scene scene;
    Tagged(scene, "Lonely");
    const FileResult result = SaveScene(scene, (dir.path() / "assets" / "scenes" / "QuickSave.json").string());
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot create folder"), std::string::npos) << result.error;
    // The file in the way must keep its content, neither removed nor replaced by a folder.
    EXPECT_EQ(LmfTest::ReadFile(dir.path() / "assets"), "a file where the folder should be");
}

} // namespace
