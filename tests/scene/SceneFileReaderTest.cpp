// How LoadScene reads values, and that a file it rejects leaves the open scene as it was.

#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "scene/Components.h"
#include "scene/SceneFile.h"

using namespace Lmf;

namespace {

// Feeds scene documents to LoadScene and LoadSceneText and checks what the scene holds afterwards.
// A table row carries the text, a piece of the expected error and a check; the parameterized test
// writes the text to a file and loads it over a scene that already has two entities. It then runs
// the row's check on the new content, or confirms that the old content is intact. The check runs
// only when the error is empty, so rows for rejected files leave it out. Bad paths, the entity
// limit and the integer bounds have tests of their own on the same fixture.
struct ReaderCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, which is what GoogleTest accepts.
    const char* name;
    const char* file;
    // Empty when the file must load; otherwise a piece of the expected error text.
    std::string error;
    // In an accepted row, an ASSERT inside the lambda leaves only the lambda, not the test that
    // called it.
    std::function<void(Scene&)> check = [](Scene&) {};
};
// Failure messages and the test list show the case's name, not the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

// Entities in file order, which is the tag view's.
std::vector<EntityHandle> FileOrder(Scene& scene) { return scene.view<TagComponent>().entities(); }

// Returns the one entity a document should give. The count is tested with EXPECT because ASSERT
// needs a function that returns void; with two entities the failure is recorded and the first is
// still returned, with none the null handle.
EntityHandle Only(Scene& scene)
{
    const auto entities = FileOrder(scene);
    EXPECT_EQ(entities.size(), 1u);
    return entities.empty() ? kNullEntity : entities.front();
}

// The positions in the error texts count in two ways: entries from 1, array elements from 0. The
// second entity is entry 2, while the second number of a colour is Color[1].
const ReaderCase kCases[] = {
    // Accepted documents.
    {"NullRootIsAnEmptyScene", "null", "", [](Scene& s) { EXPECT_EQ(s.size<TagComponent>(), 0u); }},
    {"TagAndTransformOnly", R"([{"Tag": "Box", "Transform": {"Pos": [1, 2, 3], "Rot": [0, 90, 0], "Scl": [2, 2, 2]}},
                                {"Tag": "Bare"}])",
     "",
     [](Scene& s) {
         const auto e = FileOrder(s);
         ASSERT_EQ(e.size(), 2u);
         EXPECT_EQ(s.get<TagComponent>(e[0]).tag, "Box");
         EXPECT_EQ(s.get<TransformComponent>(e[0]).rotation, glm::vec3(0, 90, 0));
         EXPECT_EQ(s.get<TransformComponent>(e[0]).scale, glm::vec3(2));
         // A key missing from the entry must leave the component off altogether, not add one with
         // default values.
         EXPECT_EQ(s.try_get<MeshComponent>(e[0]), nullptr);
         EXPECT_EQ(s.try_get<MaterialComponent>(e[0]), nullptr);
         EXPECT_EQ(s.try_get<TransformComponent>(e[1]), nullptr);
     }},
    {"NumberTakesIntegerUnsignedFloatAndBoolean",
     R"([{"Tag": "Cam", "Camera": {"FOV": true, "Near": false, "Far": 300, "Primary": false}}])", "",
     [](Scene& s) {
         const auto& c = s.get<CameraComponent>(Only(s));
         // JSON true becomes 1.0 and false 0.0 where a number is expected. The reverse is refused:
         // UseGravityMustBeABoolean rejects 1.
         EXPECT_EQ(c.fov, 1.0f);
         EXPECT_EQ(c.nearPlane, 0.0f);
         EXPECT_EQ(c.farPlane, 300.0f);
         EXPECT_FALSE(c.primary);
         EXPECT_TRUE(c.showDebug); // absent ShowDebug keeps the marker
     }},
    {"SourceIdxTruncatesTowardZero",
     R"([{"Tag": "M", "Mesh": {"Path": "m.fbx", "Color": [1, 1, 1], "Clips": [
            {"Name": "a", "SourceIdx": 2.7, "Start": 0, "End": 1, "Loop": true, "Speed": 1},
            {"Name": "b", "SourceIdx": -2.7, "Start": 0, "End": 1, "Loop": false, "Speed": 1}]}}])",
     "",
     [](Scene& s) {
         const auto& clips = s.get<MeshComponent>(Only(s)).clips;
         ASSERT_EQ(clips.size(), 2u);
         EXPECT_EQ(clips[0].sourceIdx, 2);
         // Dropping the fraction turns -2.7 into -2; rounding down would give -3, and rounding to
         // the nearest would give 3 for the 2.7 above.
         EXPECT_EQ(clips[1].sourceIdx, -2);
         EXPECT_FALSE(clips[1].loop);
     }},
    {"VectorIgnoresElementsAfterTheThird",
     R"([{"Tag": "V", "Transform": {"Pos": [1, 2, 3, 4], "Rot": [0, 0, 0, "x"], "Scl": [1, 1, 1]}}])", "",
     [](Scene& s) { EXPECT_EQ(s.get<TransformComponent>(Only(s)).position, glm::vec3(1, 2, 3)); }},
    {"FloatExtremesAreKept", R"([{"Tag": "X", "Transform": {"Pos": [-0.0, 1e-45, 3.4028234663852886e38],
                                                   "Rot": [0, 0, 0], "Scl": [1e-300, 1, 1]}}])",
     "",
     [](Scene& s) {
         const auto& t = s.get<TransformComponent>(Only(s));
         // The text is the largest float written out as a double, so it sits exactly on the limit
         // and must be accepted; the 1e300 of PositionBeyondFloatRange is past it.
         EXPECT_EQ(t.position.z, std::numeric_limits<float>::max());
         // 1e-45 lies between zero and the smallest denormal, about 1.4e-45, and is nearer to the
         // latter, so the conversion rounds it up instead of losing it.
         EXPECT_EQ(t.position.y, std::numeric_limits<float>::denorm_min());
         // 1e-300 is far too small for a float and becomes zero; unlike a value that is too large,
         // this is not an error.
         EXPECT_EQ(t.scale.x, 0.0f);
     }},
    {"ClipsNullOrAbsentIsNoClips",
     R"([{"Tag": "A", "Mesh": {"Path": "a.obj", "Color": [0, 0.5, 1], "Clips": null}},
         {"Tag": "B", "Mesh": {"Path": "b.obj", "Color": [1, 1, 1]}}])",
     "",
     [](Scene& s) {
         for (EntityHandle e : FileOrder(s))
             EXPECT_TRUE(s.get<MeshComponent>(e).clips.empty());
     }},
    {"OptionalKeysTakeDefaults", R"([{"Tag": "Floor", "BoxCollider": {"Size": [10, 1, 10]}}])", "",
     [](Scene& s) {
         const auto& box = s.get<BoxColliderComponent>(Only(s));
         EXPECT_EQ(box.size, glm::vec3(10, 1, 10));
         // Offset may be left out, but one that is present must be a vector:
         // PresentOffsetMustBeAVector refuses null there.
         EXPECT_EQ(box.offset, glm::vec3(0));
         EXPECT_FALSE(box.isTrigger);
     }},
    {"UnknownKeysIgnoredAtEveryLevel",
     R"([{"Tag": "U", "Extra": {"x": 1}, "Material": {"Path": "t.png", "Tint": 3},
          "RigidBody": {"UseGravity": false, "IsStatic": true, "Mass": "heavy"}}])",
     "",
     [](Scene& s) {
         const EntityHandle e = Only(s);
         EXPECT_EQ(s.get<MaterialComponent>(e).texturePath, "t.png");
         // Both flags are the opposite of the component's defaults, so they show that the known
         // keys were read although the unknown Mass beside them holds a string.
         EXPECT_FALSE(s.get<RigidBodyComponent>(e).useGravity);
         EXPECT_TRUE(s.get<RigidBodyComponent>(e).isStatic);
         EXPECT_EQ(s.get<RigidBodyComponent>(e).bounce, 0.0f); // absent
     }},
    // Once as the writer writes it (the quick reader), once with an escape only the library reads.
    {"BounceAsWritten", R"([{"RigidBody": {"Bounce": 0.75, "IsStatic": false, "UseGravity": true}, "Tag": "Ball"}])", "",
     [](Scene& s) { EXPECT_EQ(s.get<RigidBodyComponent>(Only(s)).bounce, 0.75f); }},
    {"BounceThroughTheLibrary", R"([{"RigidBody": {"Bounce": 1, "IsStatic": false, "UseGravity": true}, "Tag": "B\u0061ll"}])",
     "",
     [](Scene& s) {
         // The escaped letter must be decoded, so the tag reads Ball, and the integer 1 of Bounce
         // must arrive as the float 1.0.
         EXPECT_EQ(s.get<TagComponent>(Only(s)).tag, "Ball");
         EXPECT_EQ(s.get<RigidBodyComponent>(Only(s)).bounce, 1.0f);
     }},
    {"LayerAndMask", R"([{"BoxCollider": {"Layer": 16, "Mask": 0, "Size": [1, 1, 1]}, "Tag": "A"},
                         {"BoxCollider": {"Size": [1, 1, 1]}, "Tag": "B"}])",
     "",
     [](Scene& s) {
         const auto e = FileOrder(s);
         ASSERT_EQ(e.size(), 2u);
         // 16 is the highest layer allowed and 0 the lowest mask; 17 and 65536 are refused by rows
         // further down.
         EXPECT_EQ(s.get<BoxColliderComponent>(e[0]).layer, 16);
         EXPECT_EQ(s.get<BoxColliderComponent>(e[0]).mask, 0);
         EXPECT_EQ(s.get<BoxColliderComponent>(e[1]).layer, 1); // absent
         // 65535 has sixteen bits set, one for each of the sixteen layers.
         EXPECT_EQ(s.get<BoxColliderComponent>(e[1]).mask, 65535);
     }},
    {"ObjectRootGivesMemberValuesInKeyOrder", R"({"b": {"Tag": "Second"}, "a": {"Tag": "First"}})", "",
     [](Scene& s) {
         const auto e = FileOrder(s);
         ASSERT_EQ(e.size(), 2u);
         // The JSON library keeps an object's members sorted by key, so "a" comes before "b"
         // although the document has "b" first.
         EXPECT_EQ(s.get<TagComponent>(e[0]).tag, "First");
         EXPECT_EQ(s.get<TagComponent>(e[1]).tag, "Second");
     }},
    {"TextAfterTheValueIsNotExamined", R"([{"Tag": "T", "Script": "s.lua"}] trailing)", "",
     [](Scene& s) {
         const auto& script = s.get<ScriptComponent>(Only(s));
         EXPECT_EQ(script.path, "s.lua");
         // The Script key holds only the path and nothing in the document sets the flag, so a
         // loaded script starts inactive.
         EXPECT_FALSE(script.active);
     }},

    // Rejected documents.
    {"SyntaxError", R"([{"Tag": "A",])", "parse error"},
    {"EmptyFile", "", "parse error"},
    {"CommentsAreNotAccepted", "// scene\nnull", "parse error"},
    {"RootScalarIsOneElementThatIsNotAnObject", "5", "entry 1: expected an object, found number"},
    {"ElementThatIsNotAnObject", R"([{"Tag": "A"}, "B"])", "entry 2: expected an object, found string"},
    {"MissingTag", R"([{"Transform": {"Pos": [0, 0, 0], "Rot": [0, 0, 0], "Scl": [1, 1, 1]}}])",
     "entry 1: Tag: required key missing"},
    {"TagMustBeAString", R"([{"Tag": 5}])", "Tag: type must be string"},
    {"MissingRequiredMemberAfterGoodEntries",
     R"([{"Tag": "Fine"}, {"Tag": "Bad", "Transform": {"Pos": [0, 0, 0], "Rot": [0, 0, 0]}}])",
     "entry 2: Transform.Scl: required key missing"},
    {"VectorShorterThanThree", R"([{"Tag": "A", "Transform": {"Pos": [1, 2], "Rot": [0, 0, 0], "Scl": [1, 1, 1]}}])",
     "Transform.Pos: expected an array of three numbers, found 2 elements"},
    {"VectorElementNotANumber", R"([{"Tag": "A", "PointLight": {"Color": [1, "1", 1], "Intensity": 1, "Radius": 5}}])",
     "PointLight.Color[1]: type must be number"},
    {"NumberFromString", R"([{"Tag": "A", "PointLight": {"Color": [1, 1, 1], "Intensity": "2", "Radius": 5}}])",
     "PointLight.Intensity: type must be number, but is string"},
    {"PresentNullComponentIsAnError", R"([{"Tag": "A", "Transform": null}])",
     "Transform: expected an object, found null"},
    {"ScriptMustBeAString", R"([{"Tag": "A", "Script": null}])", "Script: type must be string, but is null"},
    {"MaterialNeedsPath", R"([{"Tag": "A", "Material": {}}])", "Material.Path: required key missing"},
    {"PresentOffsetMustBeAVector", R"([{"Tag": "A", "BoxCollider": {"Size": [1, 1, 1], "Offset": null}}])",
     "BoxCollider.Offset: expected an array of three numbers, found null"},
    {"LoopMustBeABoolean",
     R"([{"Tag": "M", "Mesh": {"Path": "m.fbx", "Color": [1, 1, 1], "Clips": [
            {"Name": "a", "SourceIdx": 0, "Start": 0, "End": 1, "Loop": 1, "Speed": 1}]}}])",
     "Mesh.Clips[0].Loop: type must be boolean, but is number"},
    {"BounceMustBeANumber", R"([{"Tag": "A", "RigidBody": {"Bounce": "high", "UseGravity": true, "IsStatic": false}}])",
     "RigidBody.Bounce: type must be number, but is string"},
    {"LayerAboveSixteen", R"([{"Tag": "A", "BoxCollider": {"Layer": 17, "Size": [1, 1, 1]}}])",
     "BoxCollider.Layer: must be an integer from 1 to 16, not 17"},
    {"LayerZero", R"([{"Tag": "A", "BoxCollider": {"Layer": 0, "Size": [1, 1, 1]}}])",
     "BoxCollider.Layer: must be an integer from 1 to 16, not 0"},
    {"MaskBeyondSixteenLayers", R"([{"Tag": "A", "BoxCollider": {"Mask": 65536, "Size": [1, 1, 1]}}])",
     "BoxCollider.Mask: must be an integer from 0 to 65535, not 65536"},
    {"MaskMustBeANumber", R"([{"Tag": "A", "BoxCollider": {"Mask": "all", "Size": [1, 1, 1]}}])",
     "BoxCollider.Mask: type must be number, but is string"},
    {"UseGravityMustBeABoolean", R"([{"Tag": "A", "RigidBody": {"UseGravity": 1, "IsStatic": false}}])",
     "RigidBody.UseGravity: type must be boolean, but is number"},
    {"ClipsThatAreNotClipObjects", R"([{"Tag": "M", "Mesh": {"Path": "m.fbx", "Color": [1, 1, 1], "Clips": 5}}])",
     "Mesh.Clips[0]: expected an object, found number"},
    {"SourceIdxBeyondThirtyTwoBits",
     R"([{"Tag": "M", "Mesh": {"Path": "m.fbx", "Color": [1, 1, 1], "Clips": [
            {"Name": "a", "SourceIdx": 1e20, "Start": 0, "End": 1, "Loop": true, "Speed": 1}]}}])",
     "Mesh.Clips[0].SourceIdx: out of the 32-bit integer range"},
    // Would load as infinity, and the scene could then never be saved.
    {"PositionBeyondFloatRange",
     R"([{"Tag": "A", "Transform": {"Pos": [1e300, 0, 0], "Rot": [0, 0, 0], "Scl": [1, 1, 1]}}])",
     "Transform.Pos[0]: out of the 32-bit float range"},
    {"ScriptParamsOfEachKind",
     R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": {"speed": 2.5, "count": 3, "name": "Ann", "on": false}},
         {"Tag": "B", "Script": "b.lua"}, {"Tag": "C", "ScriptParams": {"lost": 1}}])",
     "",
     [](Scene& s) {
         const auto e = FileOrder(s);
         ASSERT_EQ(e.size(), 3u);
         // The integer 3 is expected as 3.0f: numbers are kept as floats, while strings and
         // booleans keep their kind. All parameters are compared at once, so an extra or a lost
         // one fails too.
         EXPECT_EQ(s.get<ScriptComponent>(e[0]).params,
                   (ScriptParams{{"speed", 2.5f}, {"count", 3.0f}, {"name", std::string("Ann")}, {"on", false}}));
         EXPECT_TRUE(s.get<ScriptComponent>(e[1]).params.empty());
         EXPECT_EQ(s.try_get<ScriptComponent>(e[2]), nullptr); // parameters without a script are not kept
     }},
    {"ScriptParamsMustBeAnObject", R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": [1]}])",
     "ScriptParams: expected an object, found array"},
    {"ScriptParamNameMustBeAnIdentifier", R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": {"top speed": 1}}])",
     "ScriptParams.top speed: a parameter's name must be a Lua identifier"},
    {"ScriptParamNameMustNotBeALuaWord", R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": {"end": 1}}])",
     "ScriptParams.end: a parameter's name must be a Lua identifier"},
    {"ScriptParamValueOfAnotherKind", R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": {"path": [1, 2]}}])",
     "ScriptParams.path: expected a number, a string or a boolean, found array"},
    {"ScriptParamNumberBeyondFloatRange", R"([{"Tag": "A", "Script": "a.lua", "ScriptParams": {"far": 1e39}}])",
     "ScriptParams.far: out of the 32-bit float range"},
    {"IntensityBeyondFloatRange", R"([{"Tag": "A", "PointLight": {"Color": [1, 1, 1], "Intensity": -1e39, "Radius": 1}}])",
     "PointLight.Intensity: out of the 32-bit float range"},
};

// Also serves the TEST_F tests below, which have no row. They must not call GetParam, since
// GoogleTest aborts when no parameter is set.
class SceneFileReader : public ::testing::TestWithParam<ReaderCase> {
protected:
    // An open scene with content, so that a rejected file visibly leaves it alone.
    void SetUp() override
    {
        keptA = scene.create();
        scene.emplace<TagComponent>(keptA, "Kept A");
        scene.emplace<TransformComponent>(keptA, glm::vec3(1, 2, 3));
        keptB = scene.create();
        scene.emplace<TagComponent>(keptB, "Kept B");
        scene.emplace<MeshComponent>(keptB).path = "kept.fbx";
    }

    // The handles matter as much as the values: a load that cleared the scene and built equal
    // content again would pass the comparisons, but a replaced scene no longer has the old
    // handles. The counts catch entities added from the rejected file, as one extra tagged entry
    // would make three tags.
    void ExpectSceneUntouched()
    {
        EXPECT_TRUE(scene.valid(keptA));
        EXPECT_TRUE(scene.valid(keptB));
        EXPECT_EQ(scene.size<TagComponent>(), 2u);
        EXPECT_EQ(scene.size<TransformComponent>(), 1u);
        EXPECT_EQ(scene.get<TagComponent>(keptA).tag, "Kept A");
        EXPECT_EQ(scene.get<TransformComponent>(keptA).position, glm::vec3(1, 2, 3));
        EXPECT_EQ(scene.get<MeshComponent>(keptB).path, "kept.fbx");
    }

    LmfTest::TempDir dir;
    Scene scene;
    EntityHandle keptA{}, keptB{};
};

TEST_P(SceneFileReader, ReadsOrRejectsWholeFile)
{
    const ReaderCase& c = GetParam();
    const std::string path = dir.Write("QuickSave.json", c.file).string();
    const FileResult result = LoadScene(scene, path);
    if (c.error.empty()) {
        // Must stop on a failed load, or the row's check would run against the kept entities and
        // report misleading differences.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_FALSE(scene.valid(keptA)); // a good file replaces the scene
        c.check(scene);
    } else {
        EXPECT_FALSE(result.ok);
        // The path and the row's error piece are looked for separately, so the message must name
        // the file as well as the fault, in whatever order.
        EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        ExpectSceneUntouched();
    }
}

// Makes one test of each row, so a new row needs no other change.
INSTANTIATE_TEST_SUITE_P(Cases, SceneFileReader, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileReader, MissingFileLeavesSceneAndSaysNotFound)
{
    // Neither folder is created, so the path already fails at "assets".
    const std::string path = (dir.path() / "assets" / "scenes" / "QuickSave.json").string();
    const FileResult result = LoadScene(scene, path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("not found"), std::string::npos) << result.error;
    ExpectSceneUntouched();
}

// The entry past the most entities a scene holds is refused, before the scene is cleared;
// the entries before it passed. The text is made in memory: a file would add nothing.
TEST_F(SceneFileReader, EntityLimitIsCheckedBeforeTheSceneIsCleared)
{
    std::string text = "[";
    // Each entry ends in a comma, which is valid only because one more entry follows the loop. The
    // loop writes 1048575 entries, so the one after it is number 1048576.
    for (std::size_t i = 0; i < kMaxEntities; ++i)
        text += "{\"Tag\": \"\"},";
    text += "{\"Tag\": \"one too many\"}]";
    const FileResult result = LoadSceneText(scene, text);
    EXPECT_FALSE(result.ok);
    // Both numbers are spelled out, so a change of kMaxEntities needs this text changed too: the
    // limit, and the limit plus one for the entry.
    EXPECT_NE(result.error.find("entry 1048576: one more entity than a scene can hold (1048575)"), std::string::npos)
        << result.error;
    ExpectSceneUntouched();
}

// Whole numbers beyond 32 bits are refused instead of wrapping, by the quick reader and by the
// library alike; the escape in the tag sends the file to the library.
TEST_F(SceneFileReader, IntegerKeysOutsideThirtyTwoBitsAreRefusedOnBothReadingPaths)
{
    // Values on both sides of each bound. Cut down to their low 32 bits, refused ones would look
    // plausible: 4294967297 is 2^32 + 1 and would become 1, 18446744073709551615 would become -1,
    // and 9223372036854775808 would become 0. The value -2147483648.5 is below the range, but its
    // fraction is dropped first, so it loads as the minimum.
    const struct {
        const char* sourceIdx;
        std::optional<std::int32_t> loaded; // none when refused
    } cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"4294967297", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", std::nullopt},
        {"2147483648.0", std::nullopt},
    };
    // The raw string keeps the backslash in the JSON text; in an ordinary literal the C++ compiler
    // would take the escape itself and the loader would never see it.
    for (const char* tag : {"M", R"(M\u0021)"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tag) + " " + c.sourceIdx);
            const std::string text = std::string(R"([{"Tag": ")") + tag +
                                     R"(", "Mesh": {"Path": "m.fbx", "Color": [1, 1, 1], "Clips": [{"Name": "a", "SourceIdx": )" +
                                     c.sourceIdx + R"(, "Start": 0, "End": 1, "Loop": true, "Speed": 1}]}}])";
            if (c.loaded) {
                // Accepted values go into a scene of their own, because a good load would replace
                // the kept entities that the refused values are tested against.
                Scene loaded;
                const FileResult result = LoadSceneText(loaded, text);
                ASSERT_TRUE(result.ok) << result.error;
                const MeshComponent& mesh = loaded.get<MeshComponent>(Only(loaded));
                ASSERT_EQ(mesh.clips.size(), 1u);
                EXPECT_EQ(mesh.clips[0].sourceIdx, *c.loaded);
                continue;
            }
            const FileResult result = LoadSceneText(scene, text);
            EXPECT_FALSE(result.ok);
            // Both reading paths must give the same message, down to the entry number and the key.
            EXPECT_NE(result.error.find("entry 1: Mesh.Clips[0].SourceIdx: out of the 32-bit integer range"),
                      std::string::npos)
                << result.error;
            ExpectSceneUntouched();
        }
    }
}

// Holds for root too, who reads and writes where others cannot.
TEST_F(SceneFileReader, FileWhereTheFolderMustBeLeavesTheScene)
{
    // A plain file takes the name of the first folder, so the rest of the path cannot be followed,
    // whatever the user's rights.
    dir.Write("assets", "a file where the folder should be");
    const std::string path = (dir.path() / "assets" / "scenes" / "QuickSave.json").string();
    const FileResult result = LoadScene(scene, path);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    ExpectSceneUntouched();
}

} // namespace
