/*
 * Turns scene file requests into either a command or a question, both held in EditorState. A
 * request that would lose nothing stores its command at once; otherwise it stores a question,
 * whose modal dialog stores the command once the user agrees. The functions that carry commands
 * out load or save the scene, then bring the open file's path and the history's saved mark into
 * line with it. Prefabs skip the command step and are written directly.
 */
#include "editor/SceneFileMenu.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include <imgui.h>

#include "base/ConsoleLog.h"
#include "editor/EditCommands.h"
#include "editor/EditorState.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDiscardTitle = "Unsaved Changes";
constexpr const char* kSaveAsTitle = "Save Scene As";
constexpr const char* kReplaceTitle = "Replace File";

// There is one question slot, so a new question replaces the one waiting. Resetting shown to false
// makes the next dialog pass open its popup.
void Ask(EditorState& state, SceneFileQuestion::Kind kind, const std::string& path = "",
         EntityHandle entity = kNullEntity)
{
    state.sceneQuestion = {kind, path, entity, false};
}

// Also one slot: a later command overwrites an earlier one, and the default path clears what the
// last command left.
void Command(EditorState& state, MenuCommand command, const std::string& path = "")
{
    state.sceneCommand = command;
    state.commandPath = path;
}

bool FileExists(const std::string& path)
{
    // The error_code overload does not throw; a path that cannot be examined counts as absent.
    std::error_code error;
    return fs::exists(path, error);
}

void WritePrefab(Scene& scene, EntityHandle entity, const std::string& path)
{
    const FileResult result = SavePrefab(scene, entity, path);
    if (result.ok)
        PrintLine("Prefab saved: " + path);
    else
        PrintError("Prefab save failed: " + result.error);
}

// A name typed into "Save Scene As": saves at once, asks before replacing, or says why not.
void SubmitSceneName(EditorState& state)
{
    const ScenePathForName target = SceneFileForName(state.sceneNameInput);
    if (!target.error.empty()) {
        // The popup stays open after a refusal, so the user can correct the name.
        PrintError("Scene name refused: " + target.error);
        return;
    }
    ImGui::CloseCurrentPopup();
    if (FileExists(target.path))
        Ask(state, SceneFileQuestion::Kind::ReplaceScene, target.path);
    else
        Command(state, MenuCommand::SaveSceneAs, target.path);
}

// A button per answer, then "Cancel"; the index of the answer chosen, -1 for none. Closes the
// dialog on any.
int Answer(std::initializer_list<const char*> answers)
{
    // With {"Save", "Discard"}, Save gives 0 and Discard gives 1; Cancel and a frame without a
    // press both give -1, so callers need only test for the answers.
    int chosen = -1;
    int index = 0;
    for (const char* answer : answers) {
        if (ImGui::Button(answer))
            chosen = index;
        ImGui::SameLine();
        ++index;
    }
    if (chosen >= 0 || ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    return chosen;
}

// The lexical comparison matches spellings such as "a/./b.json" and "a/b.json" even if no file
// exists. The file system is asked only when that fails, which catches links and relative against
// absolute paths; an error there counts as different.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal() || fs::equivalent(a, b, error);
}

// The title is also the popup's ImGui identifier, so opening, beginning and testing it must all
// use the same string.
const char* DialogTitle(SceneFileQuestion::Kind kind)
{
    switch (kind) {
    case SceneFileQuestion::Kind::SaveAsName:
        return kSaveAsTitle;
    case SceneFileQuestion::Kind::ReplaceScene:
    case SceneFileQuestion::Kind::ReplacePrefab:
        return kReplaceTitle;
    default:
        return kDiscardTitle;
    }
}

} // namespace

std::string OpenSceneFile::Label(bool unsaved) const
{
    return fs::path(path).filename().string() + (unsaved ? "*" : "");
}

void DrawSceneFileItems(EditorState& state, bool editing)
{
    if (ImGui::MenuItem("New Scene", nullptr, false, editing)) {
        if (state.history.Unsaved())
            Ask(state, SceneFileQuestion::Kind::DiscardForNew);
        else
            Command(state, MenuCommand::NewScene);
    }
    if (ImGui::BeginMenu("Open Scene...", editing)) {
        // Listed again in each frame the menu is open, so new files show up without a refresh.
        const std::vector<std::string> files = ListSceneFiles(kScenesFolder);
        if (files.empty())
            ImGui::TextDisabled("No scene files in %s", kScenesFolder);
        for (const std::string& file : files)
            if (ImGui::MenuItem(fs::path(file).filename().string().c_str()))
                RequestOpenScene(state, file);
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("Save Scene As...", nullptr, false, editing)) {
        // Empties the buffer so the dialog does not start with the name typed last time.
        state.sceneNameInput[0] = '\0';
        Ask(state, SceneFileQuestion::Kind::SaveAsName);
    }
}

void RequestOpenScene(EditorState& state, const std::string& path)
{
    if (state.history.Unsaved())
        Ask(state, SceneFileQuestion::Kind::DiscardForOpen, path);
    else
        Command(state, MenuCommand::OpenScene, path);
}

void AskBeforeExit(EditorState& state)
{
    // Repeated quit requests leave the open dialog alone and print the line once. Any other
    // waiting question gives way to this one.
    if (state.sceneQuestion.kind == SceneFileQuestion::Kind::DiscardForExit)
        return;
    Ask(state, SceneFileQuestion::Kind::DiscardForExit);
    PrintLine("Quitting: the scene has changes that are not saved");
}

bool SceneFileDialogOpen(const EditorState& state) { return state.sceneQuestion.kind != SceneFileQuestion::Kind::None; }

void NoteSceneSaved(EditorState& state, const std::string& path, bool editing)
{
    if (editing)
        state.history.MarkSaved();
    else if (SameFile(path, state.openScene.path))
        state.history.MarkUnsaved();
}

void RequestSavePrefab(EditorState& state, Scene& scene, EntityHandle entity)
{
    // The file name comes from the tag, so an invalid entity or one without a tag is ignored.
    const TagComponent* tag = scene.valid(entity) ? scene.try_get<TagComponent>(entity) : nullptr;
    if (!tag)
        return;
    const std::string path = PrefabFileForTag(tag->tag);
    if (FileExists(path))
        Ask(state, SceneFileQuestion::Kind::ReplacePrefab, path, entity);
    else
        WritePrefab(scene, entity, path);
}

void DrawSceneFileDialogs(EditorState& state, Scene& scene)
{
    using Kind = SceneFileQuestion::Kind;
    SceneFileQuestion& question = state.sceneQuestion;
    if (question.kind == Kind::None)
        return;
    const char* title = DialogTitle(question.kind);
    // OpenPopup is called once per question; calling it every frame would reopen a dialog the user
    // has just closed.
    if (!question.shown) {
        ImGui::OpenPopup(title);
        question.shown = true;
    }
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // EndPopup belongs only to a true result, so this branch returns without it.
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        question = {}; // closed by the user
        return;
    }
    // A new question asked from inside this dialog replaces this one in the next frame.
    const SceneFileQuestion asked = question;
    switch (asked.kind) {
    case Kind::DiscardForNew:
    case Kind::DiscardForOpen:
        ImGui::TextUnformatted("The scene has changes that are not saved. Discard them?");
        if (Answer({"Discard"}) == 0) {
            if (asked.kind == Kind::DiscardForNew)
                Command(state, MenuCommand::NewScene);
            else
                Command(state, MenuCommand::OpenScene, asked.path);
        }
        break;
    case Kind::DiscardForExit:
        ImGui::TextUnformatted("The scene has changes that are not saved. Save them before quitting?");
        switch (Answer({"Save", "Discard"})) {
        case 0:
            Command(state, MenuCommand::SaveAndExit);
            break;
        case 1:
            Command(state, MenuCommand::ExitDiscarding);
            break;
        }
        break;
    case Kind::SaveAsName:
        ImGui::Text("Name of the scene, saved under %s:", kScenesFolder);
        // Only on the first frame, or the field would keep taking the focus back from the buttons.
        if (ImGui::IsWindowAppearing())
            ImGui::SetKeyboardFocusHere();
        // Enter and the Save button submit alike.
        if (ImGui::InputText("##name", state.sceneNameInput, sizeof state.sceneNameInput,
                             ImGuiInputTextFlags_EnterReturnsTrue) ||
            ImGui::Button("Save"))
            SubmitSceneName(state);
        ImGui::SameLine();
        if (ImGui::Button("Cancel"))
            ImGui::CloseCurrentPopup();
        break;
    case Kind::ReplaceScene:
    case Kind::ReplacePrefab:
        ImGui::Text("%s already exists. Replace it?", asked.path.c_str());
        if (Answer({"Replace"}) == 0) {
            // The entity may have been deleted while the dialog waited, so it is checked again
            // before writing.
            if (asked.kind == Kind::ReplaceScene)
                Command(state, MenuCommand::SaveSceneAs, asked.path);
            else if (scene.valid(asked.entity))
                WritePrefab(scene, asked.entity, asked.path);
            else
                PrintError("Prefab not saved: its entity no longer exists (" + asked.path + " is unchanged)");
        }
        break;
    case Kind::None:
        break;
    }
    ImGui::EndPopup();
    // Clears the question once its popup has closed, unless the answer asked another. When a typed
    // name already exists, the kind has gone from SaveAsName to ReplaceScene, so the new question
    // survives for the next frame. The test follows EndPopup so that the title resolves in the
    // same ID scope as in OpenPopup.
    if (!ImGui::IsPopupOpen(title) && state.sceneQuestion.kind == asked.kind && state.sceneQuestion.path == asked.path)
        question = {};
}

void CommandNewScene(EditorState& state, Scene& scene, EnvironmentSettings& environment)
{
    // The undo step is given the old focus and file path here, before the lines below reset them.
    // The lambda cannot fail, so it returns true.
    CommandLoadScene(state, SceneOpened(scene, environment, state.Focus(), "New Scene", state.openScene.path), [&] {
        scene.clear();
        environment = EnvironmentSettings{};
        return true;
    });
    state.SetFocus({});
    // A default OpenSceneFile points back at kQuickSavePath, so the new scene is tied to that
    // file.
    state.openScene = {};
    state.history.MarkSaved();
}

FileResult CommandOpenScene(EditorState& state, Scene& scene, EnvironmentSettings& environment,
                                 const std::string& path)
{
    FileResult result;
    const std::string name = "Open " + fs::path(path).filename().string();
    // The lambda fills result by reference: CommandLoadScene learns only whether the load worked,
    // while the caller gets the full result with its error.
    const bool opened =
        CommandLoadScene(state, SceneOpened(scene, environment, state.Focus(), name, state.openScene.path), [&] {
            result = LoadSceneAndEnvironment(scene, environment, path);
            return result.ok;
        });
    // After a failed load the focus, open path and saved mark all stay as they were.
    if (opened) {
        state.SetFocus({});
        state.openScene = {path};
        state.history.MarkSaved();
    }
    return result;
}

FileResult CommandSaveSceneAs(EditorState& state, Scene& scene, const EnvironmentSettings& environment,
                                   const std::string& path)
{
    const FileResult result = SaveSceneAndEnvironment(scene, environment, path);
    // A failed save keeps the previous open file, and unsaved changes stay marked as such.
    if (result.ok) {
        state.openScene = {path};
        state.history.MarkSaved();
    }
    return result;
}

} // namespace Lmf
