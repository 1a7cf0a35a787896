// The animation editor window driven through real UI frames: timeline, sources, saved clips,
// the preview orbit and the invalid-entity line.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "EditorUiFixture.h"
#include "model/Model.h"
#include "scene/SceneFile.h"
#include "support/TestSupport.h"
#include "tests/demo/GeneratedDemo.h"

namespace {

using namespace Lmf;

// Drives the animation editor window with simulated mouse and keyboard input, then checks the mesh
// component, the shared editor state and the text the window draws. A test adds an entity, calls
// Open to point the state at it and run frames, then finds widgets by scanning the drawn window
// and clicks or types at the points found. Mesh() reads the component of whichever entity is open,
// so Open has to come first. Expected texts are written without spaces, and this window title is
// also the key for every window and item lookup.
constexpr const char* kEditor = "Editeur de modele 3D anime";

class AnimationEditorTest : public LmfTest::EditorUiFixture {
protected:
    // The values are multiplied by the column width in FindInColumn, so they must follow the
    // left-to-right order on screen.
    enum Column { Sources = 0, Editing = 1, Clips = 2 };

    // The caller supplies the animation names directly, so the source list can be filled without
    // constructing a Model. Several tests rely on playing being off on a fresh component.
    EntityHandle AddMeshEntity(std::vector<std::string> animationNames)
    {
        const EntityHandle entity = scene.create();
        scene.emplace<TagComponent>(entity).tag = "Robot";
        scene.emplace<TransformComponent>(entity);
        MeshComponent& mesh = scene.emplace<MeshComponent>(entity);
        mesh.path = "robot.glb";
        mesh.animationNames = std::move(animationNames);
        return entity;
    }

    // As the inspector's "OUVRIR ANIMATION EDITOR" does.
    void Open(EntityHandle entity)
    {
        state.animationEntity = entity;
        state.showAnimationEditor = true;
        // Floating at a size the preview's drags below are measured for, rather than docked beside the scene.
        Lmf::FloatPanel(state.dock.layout, Lmf::Panel::AnimationEditor, {{450.0f, 90.0f}, {700.0f, 720.0f}});
        state.dock.placeOnce.push_back(Lmf::Panel::AnimationEditor);
        Frame();
        Frame();
    }

    // The reference points into the registry. Tests that save and reload the scene must not use it
    // after LoadScene, which replaces the entities.
    MeshComponent& Mesh() { return scene.get<MeshComponent>(state.animationEntity); }

    std::string Text() { return DrawnText(kEditor); }

    // The lines of a list box ("##RawAnimList" in Sources, "##UserClips" in Clips), top to bottom.
    std::vector<ImVec2> ListLines(Column column)
    {
        // Needs the editor drawn in the latest frame. Any column other than Sources yields the
        // right-hand list, so Editing has no list of its own here.
        std::vector<ImGuiWindow*> lists;
        // ImGui keeps windows that are no longer submitted, so the Active check is needed to leave
        // out lists from earlier frames.
        for (ImGuiWindow* window : GImGui->Windows)
            if (window->ParentWindow == Window(kEditor) && window->Active)
                lists.push_back(window);
        // Sorting by x makes index 0 the sources and index 1 the saved clips, whatever order ImGui
        // holds its windows in.
        std::sort(lists.begin(), lists.end(), [](auto* a, auto* b) { return a->Pos.x < b->Pos.x; });
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value. The
        // size test below then guards the indexing.
        EXPECT_EQ(lists.size(), 2u);
        std::vector<ImVec2> lines;
        if (lists.size() == 2)
            for (const FoundItem& item : ScanItems(lists[column == Sources ? 0 : 1]))
                lines.push_back(item.center);
        return lines;
    }

    void ChooseLine(Column column, std::size_t line)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test still runs on to its own checks.
        const std::vector<ImVec2> lines = ListLines(column);
        ASSERT_GT(lines.size(), line);
        Click(lines[line]);
    }

    std::optional<ImVec2> FindInColumn(Column column, const char* label)
    {
        ImGuiWindow* editor = Window(kEditor);
        const float columnWidth = editor->InnerRect.GetWidth() / 3.0f;
        const ImGuiID id = ItemId(kEditor, {label});
        for (const FoundItem& item : ScanItems(editor, columnWidth * static_cast<float>(column) + 30.0f))
            if (item.id == id)
                return item.center;
        return std::nullopt;
    }

    void ClickButton(Column column, const char* label)
    {
        const auto button = FindInColumn(column, label);
        ASSERT_TRUE(button) << "button " << label << " not found";
        Click(*button);
    }

    // Moves with the right button held, one frame per step.
    void RightDrag(ImVec2 from, ImVec2 to)
    {
        // The pointer reaches the start before the button goes down, so the jump to that point is
        // not counted as part of the drag.
        MoveMouse(from);
        ImGui::GetIO().MouseDown[1] = true;
        Frame();
        constexpr int kSteps = 10;
        for (int i = 1; i <= kSteps; ++i)
            MoveMouse(ImVec2(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps));
        ImGui::GetIO().MouseDown[1] = false;
        Frame();
    }

    // A point of the preview image, from its top left corner.
    ImVec2 InPreview(float x, float y) const
    {
        // Assumes the preview is the first thing in the window and that nothing is scrolled. The
        // window must already exist, as its pointer is used unchecked.
        const ImGuiWindow* editor = Window(kEditor);
        return ImVec2(editor->InnerRect.Min.x + ImGui::GetStyle().WindowPadding.x + x,
                      editor->InnerRect.Min.y + ImGui::GetStyle().WindowPadding.y + y);
    }
};

struct TimedModel {
    const char* name;
    LmfTest::RowFile file;
    int animation; // one with a duration
};

// The base fixture takes no parameter, so WithParamInterface adds GetParam() without changing the
// tests that use TEST_F.
class TimedModelTest : public AnimationEditorTest, public ::testing::WithParamInterface<TimedModel> {};

TEST_P(TimedModelTest, TimelineRunsToHundredBeforeTheFirstSampleThenToTheDuration)
{
    // The macro skips by returning, so it has to stand in the test body itself, before anything
    // that needs the file.
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    Model model(path.string(), GpuUpload::Later);
    Open(AddMeshEntity(model.AnimationNames()));
    EXPECT_NE(Text().find("\n>00/100\n"), std::string::npos) << Text();

    // Until UpdateAnimation has sampled the mesh, the timeline ends at 100. The sample fills
    // durationFrames, and the next frame draws that as the end, rounded to a whole number.
    Mesh().animationIndex = GetParam().animation;
    model.UpdateAnimation(Mesh());
    ASSERT_GT(Mesh().durationFrames, 0.0f);
    Frame();
    char expected[64];
    std::snprintf(expected, sizeof expected, "\n>00/%.0f\n", Mesh().durationFrames);
    EXPECT_NE(Text().find(expected), std::string::npos) << Text();

    // The knob is a progress display: dragging it changes no playback field.
    Mesh().time = 0.5f;
    // Sampling at 0.5 s gives a currentFrame to compare with. UpdateAnimation is not called again,
    // so a change after the drag could come only from the user interface.
    model.UpdateAnimation(Mesh());
    const float frame = Mesh().currentFrame;
    const ImGuiID timeline = ItemId(kEditor, {"##Timeline"});
    std::optional<ImVec2> slider;
    for (const FoundItem& item : ScanItems(Window(kEditor), 60.0f))
        if (item.id == timeline)
            slider = item.center;
    ASSERT_TRUE(slider);
    Drag(*slider, ImVec2(slider->x + 200.0f, slider->y));
    EXPECT_FLOAT_EQ(Mesh().currentFrame, frame);
    EXPECT_FLOAT_EQ(Mesh().time, 0.5f);
    EXPECT_FALSE(Mesh().playing);
}

// The first row runs in every clone. The second uses animation 2 of a shared asset and is skipped
// where that file is absent.
INSTANTIATE_TEST_SUITE_P(Files, TimedModelTest,
                         ::testing::Values(TimedModel{"DemoCharacter", {"assets/models/character.gltf"}, 0},
                                           TimedModel{"Robot", {nullptr, "robot.glb"}, 2}),
                         LmfTest::RowName());

TEST_F(AnimationEditorTest, PlayButtonTogglesPlaybackAndItsLabel)
{
    Open(AddMeshEntity({"Idle"}));
    // The window shows everything at its first-use size, with no scrolling.
    const ImGuiWindow* editor = Window(kEditor);
    EXPECT_LE(editor->ContentSize.y, editor->InnerRect.GetHeight() - 2.0f * ImGui::GetStyle().WindowPadding.y);

    const auto play = FindItem(kEditor, ItemId(kEditor, {">"}));
    ASSERT_TRUE(play);
    Click(*play);
    EXPECT_TRUE(Mesh().playing);
    Frame();
    EXPECT_NE(Text().find("\n||00/100\n"), std::string::npos) << Text();
    // Reuses the point found earlier, because the button now shows "||" and a lookup by the label
    // ">" would no longer fit.
    Click(*play);
    EXPECT_FALSE(Mesh().playing);
}

TEST_F(AnimationEditorTest, ChoosingASourcePlaysItWholeFromTheStartWithoutStartingPlayback)
{
    Open(AddMeshEntity({"Idle", "Walk", "Run"}));
    MeshComponent& mesh = Mesh();
    // Each value differs from what choosing a source should leave, so a field that is not reset
    // shows up. Speed is the exception: 2 must survive the choice.
    mesh.time = 3.0f;
    mesh.startFrame = 5.0f;
    mesh.endFrame = 9.0f;
    mesh.loop = false;
    mesh.speed = 2.0f;
    ChooseLine(Sources, 1);
    EXPECT_EQ(mesh.animationIndex, 1);
    EXPECT_EQ(mesh.time, 0.0f);
    EXPECT_EQ(mesh.startFrame, 0.0f);
    EXPECT_EQ(mesh.endFrame, 0.0f);
    EXPECT_TRUE(mesh.loop);
    EXPECT_FALSE(mesh.playing);
    EXPECT_EQ(mesh.speed, 2.0f);
}

TEST_F(AnimationEditorTest, SavedClipIsAppendedRestoredWhenChosenAndKeptByTheSceneFile)
{
    Open(AddMeshEntity({"Idle", "Walk", "Run"}));
    MeshComponent& mesh = Mesh();
    ChooseLine(Sources, 1);
    mesh.startFrame = 10.0f;
    mesh.endFrame = 40.0f;
    mesh.loop = false;
    mesh.speed = 1.5f;
    // Fills the name buffer directly instead of typing into the field. The save button takes the
    // clip's name from it.
    std::strcpy(state.clipName, "Walk");
    ClickButton(Editing, "ENREGISTRER ANIMATION");
    ASSERT_EQ(mesh.clips.size(), 1u);
    const AnimationClip& clip = mesh.clips[0];
    EXPECT_EQ(clip.name, "Walk");
    EXPECT_EQ(clip.sourceIdx, 1);
    EXPECT_EQ(clip.start, 10.0f);
    EXPECT_EQ(clip.end, 40.0f);
    EXPECT_FALSE(clip.loop);
    EXPECT_EQ(clip.speed, 1.5f);

    // Choosing another source first resets the range to 0 and turns loop on, and the lines below
    // change speed, time and name. The values checked after ChooseLine(Clips, 0) can therefore
    // come only from the saved clip. Time restarts at 0, while playing is left as it was.
    ChooseLine(Sources, 2);
    mesh.speed = 3.0f;
    mesh.time = 5.0f;
    mesh.playing = true;
    std::strcpy(state.clipName, "other");
    ChooseLine(Clips, 0);
    EXPECT_EQ(mesh.animationIndex, 1);
    EXPECT_EQ(mesh.startFrame, 10.0f);
    EXPECT_EQ(mesh.endFrame, 40.0f);
    EXPECT_FALSE(mesh.loop);
    EXPECT_EQ(mesh.speed, 1.5f);
    EXPECT_EQ(mesh.time, 0.0f);
    EXPECT_TRUE(mesh.playing);
    EXPECT_STREQ(state.clipName, "Walk");

    // Ctrl+S then Ctrl+L.
    LmfTest::TempDir dir;
    const std::string file = (dir.path() / "QuickSave.json").string();
    ASSERT_TRUE(SaveScene(scene, file).ok);
    ASSERT_TRUE(LoadScene(scene, file).ok);
    // The clips are copied out through a fresh view, since the mesh reference belongs to the
    // component that loading removed.
    std::vector<AnimationClip> loaded;
    scene.view<MeshComponent>().each([&](EntityHandle, MeshComponent& m) { loaded = m.clips; });
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Walk");
    EXPECT_EQ(loaded[0].sourceIdx, 1);
    EXPECT_EQ(loaded[0].start, 10.0f);
    EXPECT_EQ(loaded[0].end, 40.0f);
    EXPECT_FALSE(loaded[0].loop);
    EXPECT_EQ(loaded[0].speed, 1.5f);

    // The registry was cleared, so the open entity is gone.
    Frame();
    EXPECT_EQ(Text(), "\nEditeurdemodele3Danime\nEntiteinvalideousansMesh.");
}

// A clip saved with an infinite speed or range would block every later save.
TEST_F(AnimationEditorTest, TypedSpeedAndRangeStayFinite)
{
    Open(AddMeshEntity({"Idle"}));
    MeshComponent& mesh = Mesh();
    const struct {
        const char* field;
        float* value;
    } fields[] = {{"Vitesse", &mesh.speed}, {"Debut", &mesh.startFrame}, {"Fin", &mesh.endFrame}};
    const struct {
        // Starting from 4, "1e39" is beyond the largest float, about 3.4e38, and "*1e38"
        // multiplies the current value to 4e38, which overflows too. Such entries must leave the 4
        // in place, while "7" shows that ordinary input still gets through.
        const char* typed;
        bool kept;
    } entries[] = {{"inf", true}, {"1e39", true}, {"nan", true}, {"*1e38", true}, {"7", false}};
    for (const auto& f : fields) {
        const auto at = FindInColumn(Editing, f.field);
        ASSERT_TRUE(at) << f.field;
        for (const auto& e : entries) {
            SCOPED_TRACE(std::string(f.field) + " typed " + e.typed);
            *f.value = 4.0f;
            TypeIntoField(*at, e.typed);
            EXPECT_EQ(*f.value, e.kept ? 4.0f : 7.0f);
            Click(InPreview(10.0f, 10.0f)); // ends the edit, and is no double click on the field
        }
    }
}

TEST_F(AnimationEditorTest, AtItsFirstDockedPlaceEveryWidgetShowsWithoutScrolling)
{
    // Opened as the inspector opens it, docked right of "Scene 3D" in the 1600x900 window.
    state.animationEntity = AddMeshEntity({"Idle"});
    // Open is not used here because it would float the panel, and this test is about the docked
    // size.
    state.showAnimationEditor = true;
    for (int i = 0; i < 3; ++i)
        Frame();
    const ImGuiWindow* editor = Window(kEditor);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(FindFloating(state.dock.layout, Panel::AnimationEditor)) << "docked";
    EXPECT_LE(editor->ContentSize.y, editor->InnerRect.GetHeight() - 2.0f * ImGui::GetStyle().WindowPadding.y);
    const struct {
        Column column;
        const char* label;
    } widgets[] = {{Editing, "Loop"}, {Editing, "Vitesse"}, {Editing, "Debut"},                {Editing, "Fin"},
                   {Editing, "Nom"},  {Clips, "Supprimer"},   {Editing, "ENREGISTRER ANIMATION"}};
    for (const auto& w : widgets)
        EXPECT_TRUE(FindInColumn(w.column, w.label)) << w.label << " is not in the window";
    // The two lists (sources, saved clips) whole within it.
    int lists = 0;
    for (const ImGuiWindow* window : GImGui->Windows)
        if (window->ParentWindow == editor && window->Active) {
            ++lists;
            // Contains tests the whole rectangle, so a list cut off at any edge fails even if part
            // of it is visible.
            EXPECT_TRUE(editor->InnerRect.Contains(window->Rect())) << window->Name;
        }
    EXPECT_EQ(lists, 2);
    EXPECT_NE(Text().find("\nMesAnimations:"), std::string::npos) << Text();
    // The widest label fits its column.
    const ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_GE(editor->InnerRect.GetWidth() / 3.0f - style.ItemSpacing.x,
              ImGui::CalcTextSize("ENREGISTRER ANIMATION").x + 2.0f * style.FramePadding.x);
}

TEST_F(AnimationEditorTest, SupprimerRemovesTheLastClipWhicheverWasChosen)
{
    Open(AddMeshEntity({"Idle"}));
    MeshComponent& mesh = Mesh();
    for (const char* name : {"A", "B", "C"})
        mesh.clips.push_back({name, 0, 0.0f, 0.0f, true, 1.0f});
    // The clips were added behind the window's back, so a frame must draw them before their lines
    // can be found.
    Frame();
    ChooseLine(Clips, 0);
    EXPECT_STREQ(state.clipName, "A");
    ClickButton(Clips, "Supprimer");
    ASSERT_EQ(mesh.clips.size(), 2u);
    EXPECT_EQ(mesh.clips[0].name, "A");
    EXPECT_EQ(mesh.clips[1].name, "B");

    mesh.clips.clear();
    Frame();
    ClickButton(Clips, "Supprimer");
    EXPECT_TRUE(mesh.clips.empty());
}

TEST_F(AnimationEditorTest, DuplicateClipNamesStayDistinctClips)
{
    Open(AddMeshEntity({"Idle", "Walk"}));
    MeshComponent& mesh = Mesh();
    // The two clips share a name but differ in source and range. If lines were told apart by label
    // alone, ImGui would give both the same ID; choosing the second must yield source 1 and start
    // 3, not 0 and 1.
    mesh.clips.push_back({"Same", 0, 1.0f, 2.0f, true, 1.0f});
    mesh.clips.push_back({"Same", 1, 3.0f, 4.0f, false, 2.0f});
    Frame();
    ChooseLine(Clips, 1);
    EXPECT_EQ(mesh.animationIndex, 1);
    EXPECT_EQ(mesh.startFrame, 3.0f);
}

TEST_F(AnimationEditorTest, RightDragOrbitsWithPitchClampedAndYawFree)
{
    Open(AddMeshEntity({"Idle"}));
    // The pitch moves 0.01 per pixel, so 100 pixels up gives -1.
    RightDrag(InPreview(100.0f, 250.0f), InPreview(100.0f, 150.0f));
    EXPECT_NEAR(state.previewPitch, -1.0f, 1e-4f);
    // 260 pixels up would lead to -3.6, but the pitch stops at -1.5. The next drag, 50 pixels
    // down, gives -1 at once, which shows that the excess is not stored.
    RightDrag(InPreview(100.0f, 280.0f), InPreview(100.0f, 20.0f));
    EXPECT_FLOAT_EQ(state.previewPitch, -1.5f);
    RightDrag(InPreview(100.0f, 100.0f), InPreview(100.0f, 150.0f)); // back down from the limit
    EXPECT_NEAR(state.previewPitch, -1.0f, 1e-4f);

    // Two sweeps of 600 pixels add 6 each. The total of 12 is past a full turn, so the yaw is
    // neither limited nor wrapped.
    for (int sweep = 0; sweep < 2; ++sweep)
        RightDrag(InPreview(20.0f, 150.0f), InPreview(620.0f, 150.0f));
    EXPECT_NEAR(state.previewYaw, 12.0f, 1e-3f);

    // The left button does not orbit.
    Drag(InPreview(20.0f, 150.0f), InPreview(320.0f, 100.0f));
    EXPECT_NEAR(state.previewYaw, 12.0f, 1e-3f);
}

TEST_F(AnimationEditorTest, LongClipNameFromASceneFileIsCutTo63Characters)
{
    const std::string longName(80, 'x');
    const EntityHandle entity = AddMeshEntity({"Idle"});
    scene.get<MeshComponent>(entity).clips.push_back({longName, 0, 0.0f, 0.0f, true, 1.0f});
    LmfTest::TempDir dir;
    const std::string file = (dir.path() / "QuickSave.json").string();
    ASSERT_TRUE(SaveScene(scene, file).ok);
    ASSERT_TRUE(LoadScene(scene, file).ok);
    // Loading makes new entities, so the handle is looked up again instead of reusing the one from
    // before the save.
    Open(scene.view<MeshComponent>().entities().front());
    ASSERT_EQ(Mesh().clips.at(0).name, longName);
    ChooseLine(Clips, 0);
    // Only the edit buffer is cut. The clip itself keeps all 80 characters, as checked above.
    EXPECT_EQ(std::string(state.clipName), longName.substr(0, 63));
}

TEST_F(AnimationEditorTest, InvalidOrMeshlessEntityShowsOneLineAndTheCloseBoxWorks)
{
    // The handle's version is out of date after clear(), though its index is in use again. The
    // window must check the whole handle, or it would take the stale one for the new entity.
    const EntityHandle stale = AddMeshEntity({"Idle"});
    scene.clear();
    const EntityHandle meshless = scene.create(); // reuses the stale index
    scene.emplace<TransformComponent>(meshless);
    for (const EntityHandle entity : {kNullEntity, stale, meshless}) {
        Open(entity);
        EXPECT_EQ(Text(), "\nEditeurdemodele3Danime\nEntiteinvalideousansMesh.") << static_cast<std::uint32_t>(entity);
    }

    Open(AddMeshEntity({"Idle"}));
    const EntityHandle open = state.animationEntity;
    const ImGuiWindow* editor = Window(kEditor);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float fontSize = ImGui::GetFontSize();
    // Aims at the middle of the close box: in from the top right corner by the frame padding and
    // half the font size.
    Click(ImVec2(editor->Pos.x + editor->Size.x - style.FramePadding.x - fontSize * 0.5f,
                 editor->Pos.y + style.FramePadding.y + fontSize * 0.5f));
    EXPECT_FALSE(state.showAnimationEditor);
    EXPECT_EQ(state.animationEntity, open); // the preview pass goes on for it
    // The window was still drawn in the frame that took the click. One more frame without it makes
    // ImGui mark it inactive, though its window object remains and can be looked up.
    Frame();
    EXPECT_FALSE(Window(kEditor)->Active);
}

} // namespace
