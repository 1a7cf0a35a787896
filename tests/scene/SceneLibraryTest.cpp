// Scene files beside the quick-save and prefabs: the names "Save Scene As" accepts, the prefab
// file a tag leads to, listing, and prefabs written and read back.
#include <gtest/gtest.h>

#include "scene/Components.h"
#include "scene/EntitySnapshot.h"
#include "scene/SceneLibrary.h"
#include "support/TestSupport.h"

using namespace Lmf;

namespace {

// Two tables feed parameterized tests that turn typed text into a file path: a scene name is
// either accepted or refused with an error, while a prefab tag is rewritten until it fits a single
// file name. The remaining tests work on files in a temporary folder. They check the listing, save
// an entity from one scene and instantiate it in another to compare the saved text, and feed in
// files that must create nothing.
struct NameCase {
    const char* name;
    const char* typed;
    const char* path; // nullptr: refused
};

// A typed .json is not doubled, so Level1 and Level1.json lead to the same path, but the other
// dots here are refused. Were Level.environment accepted, its file would end in .environment.json,
// which the listing test below expects ListSceneFiles to leave out.
const NameCase kNames[] = {
    {"Plain", "Level1", "assets/scenes/Level1.json"},
    {"WithExtension", "Level1.json", "assets/scenes/Level1.json"},
    {"SpacesDashesUnderscores", "My level_2-b", "assets/scenes/My level_2-b.json"},
    {"Empty", "", nullptr},
    {"OnlySpaces", "   ", nullptr},
    {"Slash", "levels/one", nullptr},
    {"Backslash", "levels\\one", nullptr},
    {"ParentFolder", "..", nullptr},
    {"ParentPath", "../../etc/passwd", nullptr},
    {"Dot", "a.b", nullptr},
    {"EnvironmentSuffix", "Level.environment", nullptr},
    {"NonAscii", "Niveau\xC3\xA9", nullptr},
    {"Colon", "C:level", nullptr},
    {"TooLong", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     nullptr},
};

class SceneName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SceneName, IsAcceptedOnlyAsAPlainFileName)
{
    const ScenePathForName result = SceneFileForName(GetParam().typed);
    if (GetParam().path) {
        EXPECT_EQ(result.path, GetParam().path);
        EXPECT_TRUE(result.error.empty()) << result.error;
    } else {
        EXPECT_TRUE(result.path.empty()) << result.path;
        EXPECT_FALSE(result.error.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SceneName, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
    const char* name;
    const char* tag;
    const char* file;
};

// Each unwanted byte becomes one underscore: the six characters of ../../ give six, and the
// accented letter, two bytes in UTF-8, gives two.
const TagCase kTags[] = {
    {"Plain", "Gem", "prefabs/Gem.json"},
    {"Spaces", "Floating Crate", "prefabs/Floating Crate.json"},
    {"ParentFolders", "../../evil", "prefabs/______evil.json"},
    {"Separators", "a/b\\c", "prefabs/a_b_c.json"},
    {"Empty", "", "prefabs/Entity.json"},
    {"DotsOnly", "..", "prefabs/__.json"},
    {"NonAscii", "G\xC3\xA9m", "prefabs/G__m.json"},
};

class PrefabName : public ::testing::TestWithParam<TagCase> {};

TEST_P(PrefabName, StaysAPlainFileInThePrefabFolder)
{
    EXPECT_EQ(PrefabFileForTag(GetParam().tag, "prefabs"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Tags, PrefabName, ::testing::ValuesIn(kTags),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneFileList, ListsScenesSortedWithoutEnvironmentFilesOrFolders)
{
    const LmfTest::TempDir dir;
    // b.json is written before a.json, so the order of writing cannot pass for sorting, and
    // sub/c.json shows that the listing does not descend into folders.
    for (const char* file : {"b.json", "a.json", "a.environment.json", "notes.txt", "sub/c.json"})
        dir.Write(file, "[]");
    const std::string folder = dir.path().string();
    EXPECT_EQ(ListSceneFiles(folder), (std::vector<std::string>{folder + "/a.json", folder + "/b.json"}));
    EXPECT_TRUE(ListSceneFiles(folder + "/missing").empty());
}

// An entity with a component of every kind and a clip, so nothing can be left out on the way.
EntityHandle FullEntity(Scene& scene)
{
    const EntityHandle e = scene.create();
    scene.emplace<TagComponent>(e, "Gem");
    scene.emplace<TransformComponent>(e).position = {1.0f, 2.0f, 3.0f};
    MeshComponent& mesh = scene.emplace<MeshComponent>(e);
    mesh.path = "assets/models/gem.gltf";
    mesh.clips = {{"Spin", 0, 0.0f, 10.0f, true, 2.0f}};
    scene.emplace<MaterialComponent>(e).texturePath = "assets/textures/gem.png";
    scene.emplace<BoxColliderComponent>(e);
    scene.emplace<RigidBodyComponent>(e).useGravity = false;
    scene.emplace<CameraComponent>(e).primary = false;
    scene.emplace<PointLightComponent>(e);
    ScriptComponent& script = scene.emplace<ScriptComponent>(e);
    script.path = "assets/scripts/gem.lua";
    // A number, a string and a bool, so the comparison of params after loading covers each of
    // these types.
    script.params = {{"spin", 90.0f}, {"sound", std::string("ding.wav")}, {"shiny", true}};
    return e;
}

std::string SavedText(Scene& scene)
{
    std::string text;
    // EXPECT rather than ASSERT, which GoogleTest allows only in functions returning void; after a
    // failed save the text is still returned.
    EXPECT_TRUE(SaveSceneText(scene, text).ok);
    return text;
}

TEST(Prefab, SavedEntityComesBackWithEveryComponentAfterTheSceneEntities)
{
    const LmfTest::TempDir dir;
    const std::string path = (dir.path() / "prefabs" / "Gem.json").string();
    Scene source;
    const EntityHandle gem = FullEntity(source);
    ASSERT_TRUE(SavePrefab(source, gem, path).ok);

    Scene target;
    // With an entity already in the scene, the check on the front of the view can tell new from
    // old; in an empty scene it would pass for any order.
    const EntityHandle floor = target.create();
    target.emplace<TagComponent>(floor, "Floor");
    const PrefabInstance created = InstantiatePrefab(target, path);
    ASSERT_TRUE(created.error.empty()) << created.error;
    ASSERT_TRUE(target.valid(created.entity));
    EXPECT_EQ(target.view<TagComponent>().entities().front(), created.entity) << "new entities list first";

    // The copy alone saves exactly what the original alone saves.
    Scene copyAlone;
    // SavedText writes a whole scene, so saving target itself would put Floor into the text as
    // well.
    CopyEntity(target, created.entity, copyAlone);
    EXPECT_EQ(SavedText(copyAlone), LmfTest::ReadFile(path));
    // Equal text cannot reveal a value that was already dropped when the prefab was saved, since
    // file and copy would both lack it; comparing with the source entity does.
    EXPECT_EQ(target.get<ScriptComponent>(created.entity).params, source.get<ScriptComponent>(gem).params);
}

TEST(Prefab, FileThatIsNotOneEntityCreatesNothingAndSaysWhy)
{
    const LmfTest::TempDir dir;
    const struct {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"two.json", R"([{"Tag": "A"}, {"Tag": "B"}])", "exactly one entity"},
        {"none.json", "[]", "exactly one entity"},
        {"broken.json", "[{\"Tag\": ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const PrefabInstance created = InstantiatePrefab(scene, dir.Write(c.name, c.text).string());
        EXPECT_TRUE(IsNull(created.entity));
        EXPECT_NE(created.error.find(c.reason), std::string::npos) << created.error;
        EXPECT_FALSE(created.error.empty());
        // Both entities in two.json carry a tag, so one created before the file was refused would
        // be counted here.
        EXPECT_EQ(scene.size<TagComponent>(), 0u);
    }
    Scene scene;
    EXPECT_FALSE(InstantiatePrefab(scene, (dir.path() / "missing.json").string()).error.empty());
}

} // namespace
