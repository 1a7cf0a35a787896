// The animation editor's window: the preview image with its orbit, play/pause and a progress
// timeline, the source animations, the playback range fields and the entity's saved clips.
// Every edit goes straight into the entity's MeshComponent; there is no editor copy. Saving and
// deleting a clip are undoable steps; the playback fields are not saved and not recorded.
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <string>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/FiniteDrag.h"
#include "editor/Panels.h"

namespace Lmf {

namespace {

constexpr float kPreviewHeight = 300.0f;
constexpr float kMinPreviewHeight = 120.0f; // what the preview keeps in a short window
constexpr float kOrbitPerPixel = 0.01f; // radians
constexpr float kPitchLimit = 1.5f;     // radians, short of straight up or down
constexpr float kListHeight = 150.0f;
constexpr float kTimelineReserve = 160.0f; // room for the button and the frame counter

// The timeline's range: the sampled duration, or 100 before the first sample.
float TimelineMaximum(const MeshComponent& mesh) { return mesh.durationFrames > 0.0f ? mesh.durationFrames : 100.0f; }

void CopyClipName(EditorState& state, const std::string& name)
{
    const std::size_t length = std::min(name.size(), sizeof state.clipName - 1);
    std::memcpy(state.clipName, name.data(), length);
    state.clipName[length] = '\0';
}

void DrawPreview(EditorState& state, std::uint32_t previewTexture, ImVec2 size)
{
    const auto texture = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(previewTexture));
    ImGui::Image(texture, size, ImVec2(0.0f, 1.0f), ImVec2(1.0f, 0.0f));
    if (ImGui::IsItemHovered() && ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        state.previewYaw += delta.x * kOrbitPerPixel;
        state.previewPitch = std::clamp(state.previewPitch + delta.y * kOrbitPerPixel, -kPitchLimit, kPitchLimit);
    }
}

// Play/pause and the timeline, which follows playback and writes nothing back.
void DrawPlaybackBar(MeshComponent& mesh, float width)
{
    if (ImGui::Button(mesh.playing ? "||" : ">", ImVec2(30.0f, 30.0f)))
        mesh.playing = !mesh.playing;
    ImGui::SameLine();
    const float maximum = TimelineMaximum(mesh);
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ImVec4(1.0f, 0.0f, 0.0f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, ImVec4(0.2f, 0.2f, 0.2f, 1.0f));
    ImGui::SetNextItemWidth(width - kTimelineReserve);
    float shownFrame = mesh.currentFrame;
    ImGui::SliderFloat("##Timeline", &shownFrame, 0.0f, maximum, "%.0f");
    ImGui::PopStyleColor(2);
    ImGui::SameLine();
    ImGui::Text("%.0f / %.0f", mesh.currentFrame, maximum);
}

void DrawSources(MeshComponent& mesh)
{
    ImGui::TextUnformatted("Sources:");
    if (!ImGui::BeginListBox("##RawAnimList", ImVec2(-FLT_MIN, kListHeight)))
        return;
    for (std::size_t i = 0; i < mesh.animationNames.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        ImGui::PushID(index); // two animations may share a name
        if (ImGui::Selectable(mesh.animationNames[i].c_str(), index == mesh.animationIndex)) {
            // The whole animation from its start; playing and speed stay as they are.
            mesh.animationIndex = index;
            mesh.time = 0.0f;
            mesh.startFrame = 0.0f;
            mesh.endFrame = 0.0f;
            mesh.loop = true;
        }
        ImGui::PopID();
    }
    ImGui::EndListBox();
}

void DrawClipEditing(EditorState& state, Scene& scene, MeshComponent& mesh)
{
    const float maximum = TimelineMaximum(mesh);
    ImGui::TextUnformatted("Edition Clip:");
    ImGui::Checkbox("Loop", &mesh.loop);
    DragFiniteFloat("Vitesse", &mesh.speed, 0.1f, 0.0f, 0.0f, "%.3f");
    ImGui::TextUnformatted("Frames:");
    DragFiniteFloat("Debut", &mesh.startFrame, 1.0f, 0.0f, maximum, "%.3f");
    DragFiniteFloat("Fin", &mesh.endFrame, 1.0f, 0.0f, maximum, "%.3f");
    ImGui::Separator();
    ImGui::InputText("Nom", state.clipName, sizeof state.clipName);
    if (ImGui::Button("ENREGISTRER ANIMATION", ImVec2(-1.0f, 30.0f)))
        CommandEditEntity(state, scene, state.animationEntity, "Save Clip of", [&] {
            mesh.clips.push_back(
                {state.clipName, mesh.animationIndex, mesh.startFrame, mesh.endFrame, mesh.loop, mesh.speed});
        });
}

void DrawSavedClips(EditorState& state, Scene& scene, MeshComponent& mesh)
{
    ImGui::TextUnformatted("Mes Animations:");
    if (ImGui::BeginListBox("##UserClips", ImVec2(-FLT_MIN, kListHeight))) {
        for (std::size_t i = 0; i < mesh.clips.size(); ++i) {
            const AnimationClip& clip = mesh.clips[i];
            ImGui::PushID(static_cast<int>(i)); // names need not be unique
            if (ImGui::Selectable(clip.name.c_str(), false)) {
                // A preset copied into the playback fields; playing stays as it is.
                mesh.animationIndex = clip.sourceIdx;
                mesh.startFrame = clip.start;
                mesh.endFrame = clip.end;
                mesh.loop = clip.loop;
                mesh.speed = clip.speed;
                mesh.time = 0.0f;
                CopyClipName(state, clip.name);
            }
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    // Always the last clip, whichever was chosen.
    if (ImGui::Button("Supprimer", ImVec2(-1.0f, 0.0f)) && !mesh.clips.empty())
        CommandEditEntity(state, scene, state.animationEntity, "Delete Clip of", [&mesh] { mesh.clips.pop_back(); });
}

} // namespace

void DrawAnimationEditor(EditorState& state, Scene& scene, std::uint32_t previewTexture)
{
    BeginPanel(Panel::AnimationEditor, &state.showAnimationEditor);

    MeshComponent* mesh = scene.valid(state.animationEntity) ? scene.try_get<MeshComponent>(state.animationEntity)
                                                             : nullptr;
    if (!mesh) {
        ImGui::TextUnformatted("Entite invalide ou sans Mesh.");
        ImGui::End();
        return;
    }

    // The preview gives up height, down to kMinPreviewHeight, so that what is below it (as high
    // as it was in the last frame) fits the window.
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID belowId = ImGui::GetID("##below preview");
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const float width = room.x;
    DrawPreview(state, previewTexture,
                ImVec2(width, std::clamp(room.y - storage.GetFloat(belowId), kMinPreviewHeight, kPreviewHeight)));
    const float belowTop = ImGui::GetCursorPosY();
    ImGui::Separator();
    DrawPlaybackBar(*mesh, width);
    ImGui::Separator();

    ImGui::Columns(3, "AnimCols", false);
    DrawSources(*mesh);
    ImGui::NextColumn();
    DrawClipEditing(state, scene, *mesh);
    ImGui::NextColumn();
    DrawSavedClips(state, scene, *mesh);
    ImGui::Columns(1);
    storage.SetFloat(belowId, ImGui::GetCursorPosY() - belowTop);

    ImGui::End();
}

} // namespace Lmf
