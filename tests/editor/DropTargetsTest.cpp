// Files dropped on the scene view, the sky texture button and the inspector's targets.
#include <filesystem>

#include "EditorUiFixture.h"
#include "support/TestSupport.h"
#include "editor/EntityFactory.h"

namespace {

using namespace Lmf;
using DropTest = LmfTest::EditorUiFixture;

ImVec2 Centre(const ImRect& r) { return ImVec2((r.Min.x + r.Max.x) * 0.5f, (r.Min.y + r.Max.y) * 0.5f); }

TEST_F(DropTest, ModelDraggedFromTheBrowserCreatesASelectedEntity)
{
    LmfTest::TempDir dir;
    dir.Write("Crate.fbx", "not really a model");
    state.currentDirectory = dir.path();
    Frame();
    const auto crate = FindItem("Asset Browser", ItemId("Asset Browser", {"Crate.fbx", "Crate.fbx"}));
    ASSERT_TRUE(crate);
    Drag(*crate, Centre(Window("Scene 3D")->InnerRect));

    const auto tagged = scene.view<TagComponent>().entities();
    ASSERT_EQ(tagged.size(), 1u);
    const EntityHandle entity = tagged.front();
    EXPECT_EQ(scene.get<TagComponent>(entity).tag, "Crate");
    EXPECT_EQ(scene.get<MeshComponent>(entity).path, (dir.path() / "Crate.fbx").string());
    EXPECT_EQ(scene.get<MeshComponent>(entity).color, glm::vec3(1.0f));
    EXPECT_EQ(scene.get<TransformComponent>(entity).scale, glm::vec3(1.0f));
    EXPECT_EQ(scene.get<MaterialComponent>(entity).texturePath, "None");
    EXPECT_EQ(state.selectedEntity, entity);
}

TEST_F(DropTest, OnlyExactModelExtensionsCreateEntities)
{
    const struct {
        const char* path;
        bool creates;
    } cases[] = {{"assets/models/Robot.glb", true}, {"assets/models/Crate.FBX", false},
                 {"assets/notes.txt", false},       {"assets/models/scene.gltf", true},
                 {"assets/models/obj", false}};
    for (const auto& c : cases) {
        const std::size_t before = scene.size<TagComponent>();
        DropPath(c.path, ImVec2(500.0f, 300.0f));
        EXPECT_EQ(scene.size<TagComponent>(), before + (c.creates ? 1 : 0)) << c.path;
    }
}

TEST_F(DropTest, SkyTextureTakesExistingFilesOnly)
{
    LmfTest::TempDir dir;
    const auto file = dir.Write("sky/day.png", "pixels");
    const auto target = FindItem("Settings", ItemId("Settings", {"Drop Sky Texture"}));
    ASSERT_TRUE(target);

    DropPath(file.parent_path().string(), *target); // a folder
    EXPECT_EQ(environment.skyTexture, "None");
    DropPath((dir.path() / "missing.png").string(), *target);
    EXPECT_EQ(environment.skyTexture, "None");
    DropPath(file.string(), *target);
    EXPECT_EQ(environment.skyTexture, file.string());
}

TEST_F(DropTest, MaterialTakesAnyPathAndScriptOnlyLuaPaths)
{
    const EntityHandle entity = CreateEmptyEntity(scene);
    scene.emplace<MaterialComponent>(entity);
    scene.emplace<ScriptComponent>(entity);
    state.selectedEntity = entity;
    Frame();
    const auto texture = FindItem("Inspector", ItemId("Inspector", {"Material", "Drop Texture"}));
    const auto script = FindItem("Inspector", ItemId("Inspector", {"Script", "File"}));
    ASSERT_TRUE(texture && script);

    DropPath("assets/textures/brick.jpg", *texture);
    EXPECT_EQ(scene.get<MaterialComponent>(entity).texturePath, "assets/textures/brick.jpg");

    const struct {
        const char* dropped;
        const char* stored;
    } scripts[] = {{"assets/scripts/enemy.lua", "assets/scripts/enemy.lua"},
                   {"assets/scripts/enemy.txt", "assets/scripts/enemy.lua"},
                   {"assets/scripts/enemy.lua.bak", "assets/scripts/enemy.lua.bak"}};
    for (const auto& s : scripts) {
        DropPath(s.dropped, *script);
        EXPECT_EQ(scene.get<ScriptComponent>(entity).path, s.stored) << s.dropped;
    }
}

} // namespace
