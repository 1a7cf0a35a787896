// Files dropped on the scene view, the sky texture button and the inspector's targets, and
// payloads that are not a terminated path.
#include <filesystem>

#include "EditorUiFixture.h"
#include "support/TestSupport.h"
#include "editor/EntityFactory.h"
#include "editor/PathPayload.h"

namespace {

using namespace Lmf;

ImVec2 Centre(const ImRect& r) { return ImVec2((r.Min.x + r.Max.x) * 0.5f, (r.Min.y + r.Max.y) * 0.5f); }

// The two positions stay empty until SelectEntityWithDropTargets() has run, and also when the scan
// does not meet the item, so a test asserts them before it dereferences them.
class DropTest : public LmfTest::EditorUiFixture {
protected:
    // Selects a new entity whose inspector shows both drop targets and finds them.
    EntityHandle SelectEntityWithDropTargets()
    {
        // The material and script components go in before the frame is drawn, because the
        // inspector offers these two targets for an entity that has them. The selection starts
        // from a fresh entity, so its texture path is still "None" and its script path is empty.
        const EntityHandle entity = CreateEmptyEntity(scene);
        scene.emplace<MaterialComponent>(entity);
        scene.emplace<ScriptComponent>(entity);
        state.selectedEntity = entity;
        Frame();
        texture = FindItem("Inspector", ItemId("Inspector", {"Material", "Drop Texture"}));
        script = FindItem("Inspector", ItemId("Inspector", {"Script", "File"}));
        return entity;
    }
    std::optional<ImVec2> texture;
    std::optional<ImVec2> script;
};

TEST_F(DropTest, ModelDraggedFromTheBrowserCreatesASelectedEntity)
{
    LmfTest::TempDir dir;
    // The content cannot be parsed as a model, so the entity, its name and its stored path must
    // come from the drop alone and not from a successful load.
    dir.Write("Crate.fbx", "not really a model");
    state.currentDirectory = dir.path();
    Frame();
    // The file name is hashed twice: once for the ID scope of the browser entry and once for the
    // item inside it.
    const auto crate = FindItem("Asset Browser", ItemId("Asset Browser", {"Crate.fbx", "Crate.fbx"}));
    ASSERT_TRUE(crate);
    Drag(*crate, Centre(Window("Scene 3D")->InnerRect));

    // The scene starts without tagged entities, so a size of one proves that the whole drag, with
    // its many frames over the image, created a single entity.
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
    // None of these files is written to disk, so the extension alone decides. "Crate.FBX" shows
    // that case matters, and "assets/models/obj" that a bare name equal to an extension, without a
    // dot, does not count.
    const struct {
        const char* path;
        bool creates;
    } cases[] = {{"assets/models/Robot.glb", true}, {"assets/models/Crate.FBX", false},
                 {"assets/notes.txt", false},       {"assets/models/scene.gltf", true},
                 {"assets/models/obj", false}};
    for (const auto& c : cases) {
        // Read again in each round because accepted drops leave their entity behind: over the five
        // cases the count goes 0, 1, 1, 1, 2, 2.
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

    // The two refused drops come first, while the field still holds "None". After an accepted drop
    // they could no longer be told apart from a reset.
    DropPath(file.parent_path().string(), *target); // a folder
    EXPECT_EQ(environment.skyTexture, "None");
    DropPath((dir.path() / "missing.png").string(), *target);
    EXPECT_EQ(environment.skyTexture, "None");
    DropPath(file.string(), *target);
    EXPECT_EQ(environment.skyTexture, file.string());
}

TEST_F(DropTest, MaterialTakesAnyPathAndScriptOnlyLuaPaths)
{
    const EntityHandle entity = SelectEntityWithDropTargets();
    ASSERT_TRUE(texture && script);

    DropPath("assets/textures/brick.jpg", *texture);
    EXPECT_EQ(scene.get<MaterialComponent>(entity).texturePath, "assets/textures/brick.jpg");

    // The rows depend on their order, as they share one entity: the .txt row expects the path that
    // the first row stored. The last row shows that ".lua" need not end the path.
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

TEST_F(DropTest, MalformedPayloadIsIgnoredWithOneLineOnEveryTarget)
{
    const EntityHandle entity = SelectEntityWithDropTargets();
    const auto sky = FindItem("Settings", ItemId("Settings", {"Drop Sky Texture"}));
    ASSERT_TRUE(texture && script && sky);
    const ImRect image = Window("Scene 3D")->InnerRect;
    const struct {
        const char* what;
        ImVec2 at;
    } targets[] = {{"scene view", ImVec2(image.Min.x + 40.0f, image.Max.y - 40.0f)},
                   {"material texture", *texture},
                   {"script file", *script},
                   {"sky texture", *sky}};

    // size() leaves out the terminating zero, so the payload set below holds the 23 visible
    // characters and nothing after them. The path itself has an accepted extension, which leaves
    // the absent terminator as the only reason to refuse it.
    const std::string unterminated = "assets/models/Crate.fbx"; // a model path that would be taken
    const struct {
        const char* what;
        std::function<void()> set;
    } payloads[] = {
        {"no terminator",
         [&] { ImGui::SetDragDropPayload(kContentBrowserItem, unterminated.data(), unterminated.size()); }},
        {"empty", [] { ImGui::SetDragDropPayload(kContentBrowserItem, nullptr, 0); }},
    };
    // All eight combinations run on the same scene, so one wrongly accepted payload also shows up
    // in the rounds after it.
    for (const auto& target : targets) {
        for (const auto& payload : payloads) {
            SCOPED_TRACE(std::string(target.what) + ", " + payload.what);
            LmfTest::StdoutCapture output;
            DropPayload(payload.set, target.at);
            // The item hovers over the target for several frames before and during the release.
            // Comparing the whole output therefore also proves that the message is printed once
            // and not per frame.
            EXPECT_EQ(output.Finish(), "Ignored a dropped item that is not a terminated path\n");
            // The one entity is the selected one from the setup; a second would mean that the
            // scene view took the drop.
            EXPECT_EQ(scene.size<TagComponent>(), 1u);
            EXPECT_EQ(scene.get<MaterialComponent>(entity).texturePath, "None");
            EXPECT_EQ(scene.get<ScriptComponent>(entity).path, "");
            EXPECT_EQ(environment.skyTexture, "None");
        }
    }
}


// Such a path in the scene would make every later save fail. The files exist, so that each
// target would otherwise take them.
TEST_F(DropTest, PathThatIsNotUtf8IsRefusedWithOneLineOnEveryTarget)
{
    const EntityHandle entity = SelectEntityWithDropTargets();
    const auto sky = FindItem("Settings", ItemId("Settings", {"Drop Sky Texture"}));
    ASSERT_TRUE(texture && script && sky);
    const ImRect image = Window("Scene 3D")->InnerRect;
    LmfTest::TempDir dir;
    const struct {
        const char* what;
        ImVec2 at;
        // In UTF-8 the byte E9 opens a three-byte sequence, and the dot after it cannot continue
        // one. Keep a character that is no hex digit right behind the escape, since C++ would read
        // a digit or a letter from A to F as part of it.
        const char* file; // "Caf\xE9" is Latin-1, not UTF-8
    } targets[] = {{"scene view", ImVec2(image.Min.x + 40.0f, image.Max.y - 40.0f), "Caf\xE9.fbx"},
                   {"material texture", *texture, "Caf\xE9.png"},
                   {"script file", *script, "Caf\xE9.lua"},
                   {"sky texture", *sky, "Caf\xE9.png"}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.what);
        const std::string path = dir.Write(target.file, "x").string();
        LmfTest::StdoutCapture output;
        DropPath(path, target.at);
        // The name starts with four bytes, "Caf" and E9, so substr(4) of the first case gives
        // ".fbx".
        const std::string extension = std::string(target.file).substr(4);
        // The doubled backslash is deliberate: the message shows the bad byte as the four
        // characters \xE9, which keeps the output itself readable text.
        EXPECT_EQ(output.Finish(), "Ignored a dropped path that is not valid UTF-8: " +
                                       (dir.path() / ("Caf\\xE9" + extension)).string() + "\n");
        EXPECT_EQ(scene.size<TagComponent>(), 1u);
        EXPECT_EQ(scene.get<MaterialComponent>(entity).texturePath, "None");
        EXPECT_EQ(scene.get<ScriptComponent>(entity).path, "");
        EXPECT_EQ(environment.skyTexture, "None");
    }
}

} // namespace
