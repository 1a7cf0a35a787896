// The shipped demo scene, which the first quick-save copies, is a scene file the editor can
// load, and it starts the physics sanely.

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GeneratedDemo.h"

using LmfTest::DemoFile;
using nlohmann::json;

namespace {

// Checks the demo scene as plain JSON, without the engine's scene loader, so a failure here points
// at the file's content. Before each test the fixture reads the text and parses it into an array
// of entities. Tests then pick entities by component or by tag, and turn position, collider offset
// and size into boxes to compare heights and overlaps. The raw text is kept beside the parsed form
// because the layout test compares bytes.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        text = LmfTest::ReadFile(DemoFile("assets/scenes/Demo.json"));
        scene = json::parse(text);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on having
        // an array.
        ASSERT_TRUE(scene.is_array());
    }
    // Returns copies in file order, and an empty vector when no entity has the component, so
    // callers check the size before they index.
    std::vector<json> With(const char* component) const
    {
        std::vector<json> found;
        for (const json& entity : scene)
            if (entity.contains(component))
                found.push_back(entity);
        return found;
    }
    // The reference points into the fixture's scene and stays valid for the test. The first match
    // wins, and a missing tag throws, which gtest reports as a failure.
    const json& Tagged(const std::string& tag) const
    {
        for (const json& entity : scene)
            if (entity.at("Tag") == tag)
                return entity;
        throw std::runtime_error("no entity " + tag);
    }
    std::string text;
    json scene;
};

glm::vec3 Vec(const json& value) { return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()}; }

struct Box {
    glm::vec3 min, max;
};

// Uses position, offset and size only; rotation and scale do not enter. A centre at y = -0.1 with
// a height of 0.2 gives a top at 0.
Box ColliderBox(const json& entity)
{
    const glm::vec3 center = Vec(entity.at("Transform").at("Pos")) + Vec(entity.at("BoxCollider").at("Offset"));
    const glm::vec3 half = Vec(entity.at("BoxCollider").at("Size")) * 0.5f;
    return {center - half, center + half};
}

TEST_F(DemoScene, IsWrittenInTheEditorsLayout)
{
    // The parsed object sorts its keys, so this also fails on a different key order, not just on
    // different indentation or a missing final newline.
    EXPECT_EQ(text, scene.dump(4) + "\n");
    for (const json& entity : scene) {
        ASSERT_TRUE(entity.at("Tag").is_string());
        ASSERT_TRUE(entity.contains("Transform")) << entity.at("Tag");
        for (const char* key : {"Pos", "Rot", "Scl"})
            EXPECT_EQ(entity.at("Transform").at(key).size(), 3u);
        if (entity.contains("Mesh")) {
            EXPECT_TRUE(entity.at("Mesh").at("Clips").is_array());
        }
    }
}

TEST_F(DemoScene, EveryPathItNamesIsThere)
{
    for (const json& entity : scene) {
        std::vector<std::string> paths;
        if (entity.contains("Mesh"))
            paths.push_back(entity.at("Mesh").at("Path"));
        if (entity.contains("Material"))
            paths.push_back(entity.at("Material").at("Path"));
        if (entity.contains("Script"))
            paths.push_back(entity.at("Script"));
        for (const std::string& path : paths) {
            // Searching backwards from position 0 can match only at the start, so 0 means the path
            // has the prefix.
            EXPECT_EQ(path.rfind("assets/", 0), 0u) << path;
            EXPECT_TRUE(std::filesystem::is_regular_file(DemoFile(path))) << path;
        }
    }
}

TEST_F(DemoScene, HasOnePrimaryCameraLookingAtTheSceneAndALight)
{
    const auto cameras = With("Camera");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0].at("Camera").at("Primary"), true);
    const glm::vec3 position = Vec(cameras[0].at("Transform").at("Pos"));
    const glm::vec3 rotation = Vec(cameras[0].at("Transform").at("Rot"));
    EXPECT_GT(position.y, 0.0f);
    EXPECT_GT(position.z, 5.0f); // in front of the scene, which it faces along −Z
    EXPECT_LT(rotation.x, 0.0f); // tilted down
    EXPECT_EQ(rotation.y, 0.0f);
    ASSERT_EQ(With("PointLight").size(), 1u);
    EXPECT_GT(With("PointLight")[0].at("PointLight").at("Intensity").get<float>(), 0.0f);
}

TEST_F(DemoScene, FloorIsAStaticColliderWithItsTopAtZero)
{
    const json& floor = Tagged("Floor");
    EXPECT_EQ(floor.at("RigidBody").at("IsStatic"), true);
    EXPECT_NEAR(ColliderBox(floor).max.y, 0.0f, 1e-6f);
    EXPECT_GE(ColliderBox(floor).max.x - ColliderBox(floor).min.x, 20.0f);
}

TEST_F(DemoScene, CratesFallFreelyFromAboveTheFloor)
{
    int falling = 0;
    for (const json& entity : With("RigidBody")) {
        if (entity.at("RigidBody").at("IsStatic") == true)
            continue;
        // Counted so that a scene without moving bodies cannot pass by skipping every check in the
        // loop.
        ++falling;
        EXPECT_EQ(entity.at("RigidBody").at("UseGravity"), true);
        ASSERT_TRUE(entity.contains("BoxCollider")) << entity.at("Tag"); // without one it would not move
        EXPECT_EQ(Vec(entity.at("BoxCollider").at("Size")), glm::vec3(1.0f)) << entity.at("Tag");
        // With a height of 1 the centre must lie above 0.5; resting exactly on the floor's top
        // already fails.
        EXPECT_GT(ColliderBox(entity).min.y, 0.0f) << entity.at("Tag");
    }
    EXPECT_GE(falling, 3);

    // A body that starts inside another collider can never move.
    const auto colliders = With("BoxCollider");
    // Starting j after i tests each pair once and never a box against itself; the floor takes part
    // too.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        for (std::size_t j = i + 1; j < colliders.size(); ++j) {
            const Box a = ColliderBox(colliders[i]), b = ColliderBox(colliders[j]);
            // Boxes overlap only if they do so on all three axes. The comparison is strict, so
            // touching faces are allowed: spans 0 to 1 and 1 to 2 do not overlap, since 1 < 1 is
            // false.
            const bool overlap = glm::all(glm::lessThan(a.min, b.max)) && glm::all(glm::lessThan(b.min, a.max));
            EXPECT_FALSE(overlap) << colliders[i].at("Tag") << " and " << colliders[j].at("Tag");
        }
    }
}

TEST_F(DemoScene, PlayerAndBobbingCrateAreScripted)
{
    const json& player = Tagged("Player");
    EXPECT_EQ(player.at("Script"), "assets/scripts/player.lua");
    EXPECT_EQ(player.at("Mesh").at("Path"), "assets/models/character.gltf");
    EXPECT_FALSE(player.contains("RigidBody")); // the script alone moves it
    // The character model's lowest point is at its own y = 0, so this height puts its feet on the
    // floor's top.
    EXPECT_EQ(Vec(player.at("Transform").at("Pos")).y, 0.0f);
    for (const json& clip : player.at("Mesh").at("Clips")) {
        EXPECT_TRUE(clip.at("Loop").is_boolean());
        EXPECT_TRUE(clip.at("SourceIdx").is_number_integer());
        EXPECT_LT(clip.at("SourceIdx").get<int>(), 3); // Idle, Walk, Wave
    }
    EXPECT_EQ(Tagged("Floating Crate").at("Script"), "assets/scripts/bob.lua");
}

} // namespace
