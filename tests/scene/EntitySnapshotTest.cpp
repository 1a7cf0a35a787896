// An entity copied out and put back lands exactly where it was, in every storage.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "scene/EntitySnapshot.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"

using namespace Lmf;

namespace {

std::string SavedText(Scene& scene)
{
    // The saved text stands for the whole scene in comparisons: entity order shows in it as well
    // as component values.
    std::string text;
    EXPECT_TRUE(SaveSceneText(scene, text).ok);
    return text;
}

// Five entities sharing storages in different orders.
std::vector<EntityHandle> MixedScene(Scene& scene)
{
    std::vector<EntityHandle> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(scene.create());
        scene.emplace<TagComponent>(e.back(), "E" + std::to_string(i));
    }
    // Orders differ from creation order on purpose, so an entity's place in one storage says
    // nothing about its place in another. E2 gets no transform, and E1 ends up with the most
    // components.
    for (int i : {3, 1, 4, 0})
        scene.emplace<TransformComponent>(e[i]).position.x = static_cast<float>(i);
    for (int i : {2, 4, 1}) {
        MeshComponent& mesh = scene.emplace<MeshComponent>(e[i]);
        mesh.path = "m" + std::to_string(i);
        // Path and clip values carry the entity's number, so a mesh restored to the wrong entity
        // changes the saved text.
        mesh.clips.push_back({"Clip", i, 1.0f, 2.0f, false, 1.5f});
    }
    scene.emplace<CameraComponent>(e[4]);
    scene.emplace<CameraComponent>(e[1]).fov = 60.0f;
    scene.emplace<RigidBodyComponent>(e[1]).bounce = 0.75f;
    return e;
}

TEST(EntitySnapshot, DuplicateCarriesTheScriptsParameters)
{
    Scene scene;
    const EntityHandle e = scene.create();
    scene.emplace<TagComponent>(e, "Enemy");
    scene.emplace<ScriptComponent>(e, "enemy.lua", false, ScriptParams{{"speed", 3.0f}, {"route", std::string("left")}});
    const EntityHandle copy = DuplicateEntity(scene, e);
    EXPECT_EQ(scene.get<ScriptComponent>(copy).params, scene.get<ScriptComponent>(e).params);
    // Changing the copy must leave the source at 3, which fails if the two share one parameter
    // map.
    scene.get<ScriptComponent>(copy).params["speed"] = 5.0f; // a copy of its own
    EXPECT_EQ(std::get<float>(scene.get<ScriptComponent>(e).params["speed"]), 3.0f);
}

TEST(EntitySnapshot, DestroyedEntityComesBackUnderItsIdentifierInEveryStorageOrder)
{
    // Each victim gets a fresh scene. Between them they sit at the first, middle and last places
    // of the storages: in the transforms, E3 is first and E0 last.
    for (int victim = 0; victim < 5; ++victim) {
        SCOPED_TRACE(victim);
        Scene scene;
        const std::vector<EntityHandle> e = MixedScene(scene);
        const std::string before = SavedText(scene);
        // Taken before the destruction because a view over two components has an order of its own,
        // checked separately from the saved text.
        const auto cameras = scene.view<TransformComponent, CameraComponent>().entities();

        const EntitySnapshot snapshot = CaptureEntity(scene, e[victim]);
        scene.destroy(e[victim]);
        // Without a visible change here, the equality after restoring would prove nothing.
        ASSERT_NE(SavedText(scene), before);
        RestoreEntity(scene, snapshot);

        EXPECT_TRUE(scene.valid(e[victim]));
        EXPECT_EQ(SavedText(scene), before);
        // Views run from the newest entry to the oldest. A victim merely appended again would come
        // out first, so E2 has to return to the middle.
        EXPECT_EQ(scene.view<TagComponent>().entities(), (std::vector<EntityHandle>{e[4], e[3], e[2], e[1], e[0]}));
        EXPECT_EQ((scene.view<TransformComponent, CameraComponent>().entities()), cameras);
    }
}

// A snapshot kept from a scene that was since replaced: another entity holds its index now.
// Creating a new identifier instead would leave an entity nothing refers to.
TEST(EntitySnapshot, RestoringOntoAnIndexAnotherEntityHoldsChangesNothingAndSaysSo)
{
    Scene scene;
    const std::vector<EntityHandle> old = MixedScene(scene);
    const EntitySnapshot snapshot = CaptureEntity(scene, old[1]);
    scene.clear();
    const std::vector<EntityHandle> replaced = MixedScene(scene); // the same indices, one version on
    // These two checks establish the premise: same index, but the old handle is stale.
    ASSERT_EQ(EntityIndex(replaced[1]), EntityIndex(old[1]));
    ASSERT_FALSE(scene.valid(old[1]));
    const std::string before = SavedText(scene);

    LmfTest::StdoutCapture out;
    EXPECT_FALSE(RestoreEntity(scene, snapshot));
    // Putting the state back through PutEntity meets the same occupied index and must leave the
    // scene alone too.
    PutEntity(scene, old[1], snapshot);
    const std::string printed = out.Finish();
    EXPECT_EQ(SavedText(scene), before);
    EXPECT_EQ(scene.size<TagComponent>(), 5u);
    EXPECT_NE(printed.find("Entity 1 not restored: another entity holds its place"), std::string::npos) << printed;
}

TEST(EntitySnapshot, PutEntityUndoesAddedAndRemovedComponentsAndCreation)
{
    Scene scene;
    const std::vector<EntityHandle> e = MixedScene(scene);
    const std::string before = SavedText(scene);

    const auto state = CaptureIfValid(scene, e[1]);
    scene.erase<MeshComponent>(e[1]);
    scene.emplace<ScriptComponent>(e[1], "a.lua");
    scene.get<TagComponent>(e[1]).tag = "Renamed";
    // Putting a captured state back works in both directions: the erased mesh returns, the added
    // script goes and the tag regains its old value.
    PutEntity(scene, e[1], state);
    EXPECT_EQ(SavedText(scene), before);
    EXPECT_EQ(scene.try_get<ScriptComponent>(e[1]), nullptr);

    const EntityHandle created = scene.create();
    scene.emplace<TagComponent>(created, "New");
    // An empty state means the entity did not exist at that moment, so putting it back destroys
    // the entity.
    PutEntity(scene, created, std::nullopt);
    EXPECT_FALSE(scene.valid(created));
    EXPECT_EQ(SavedText(scene), before);
}

TEST(EntitySnapshot, DuplicateCopiesEveryComponentAndGoesFirstInTheHierarchy)
{
    Scene scene;
    const std::vector<EntityHandle> e = MixedScene(scene);
    const EntityHandle copy = DuplicateEntity(scene, e[1]);
    EXPECT_EQ(scene.view<TagComponent>().entities().front(), copy);
    const auto saved = nlohmann::json::parse(SavedText(scene)); // the copy first, then E4 ... E0
    // With the copy at 0, E4 to E0 follow at 1 to 5, which puts E1 at 4.
    const nlohmann::json& source = saved.at(4);
    EXPECT_EQ(source.at("Tag"), "E1");
    EXPECT_EQ(source.at("Mesh").at("Clips").size(), 1u);
    EXPECT_EQ(source.at("Camera").at("FOV"), 60.0);
    EXPECT_EQ(source.at("RigidBody").at("Bounce"), 0.75);
    // Compares the two entries whole, tag included. The checks above make sure the source really
    // holds components, so that the match means something.
    EXPECT_EQ(saved.at(0), source);
}

} // namespace
