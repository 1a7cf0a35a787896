// The "Settings" panel: sky and lighting, the gizmo's operation and the editor's gizmo options.
#include <filesystem>
#include <system_error>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/FiniteDrag.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"

namespace Lmf {

namespace {

// Each widget's edit, from activation to release, is one undoable step, as is a drop.
void DrawSkyAndLighting(EditorState& state, EnvironmentSettings& environment)
{
    const auto track = [&state](const char* name) { TrackWidget(state, WidgetSubject::Environment, name); };
    ImGui::ColorEdit3("Sky Color", &environment.skyColor.x);
    track("Edit Sky Color");
    // Both saved in the environment file, which cannot hold infinity or NaN (the clamp lets a
    // typed "nan" through).
    DragFiniteFloat("Ambient", &environment.ambientStrength, 0.01f, 0.0f, 1.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    track("Edit Ambient");
    DragFiniteFloat3("Sun Dir", &environment.sunDir.x, 0.1f, 0.0f, 0.0f, "%.3f");
    track("Edit Sun Dir");
    ImGui::ColorEdit3("Sun Color", &environment.sunColor.x);
    track("Edit Sun Color");
    bool shadows = environment.shadows;
    if (ImGui::Checkbox("Shadows", &shadows))
        CommandEditEnvironment(state, environment, "Edit Shadows", [&] { environment.shadows = shadows; });
    ImGui::Separator();
    ImGui::Text("Texture: %s", environment.skyTexture.c_str());
    ImGui::Button("Drop Sky Texture", ImVec2(-1.0f, 30.0f));
    if (const auto path = AcceptPathDrop()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(*path, error))
            CommandEditEnvironment(state, environment, "Set Sky Texture", [&] { environment.skyTexture = *path; });
    }
}

// A snapping step: a finite number above zero, as imgui.ini reads it back.
bool DragStep(const char* label, float& step, float speed, float largest)
{
    return DragFiniteFloat(label, &step, speed, 0.001f, largest, "%.3f", ImGuiSliderFlags_AlwaysClamp);
}

// The editor's own options, not the scene's: no undo step, and saved with the layout.
void DrawGizmoOptions(GizmoOptions& options)
{
    bool changed = ImGui::Checkbox("Show Grid", &options.showGrid);
    changed |= ImGui::Checkbox("Show Colliders", &options.showColliders);
    changed |= ImGui::Checkbox("Snap", &options.snap);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Holding Control while dragging the gizmo snaps too");
    // Narrower fields than the rest, so that the longer labels fit beside them.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);
    changed |= DragStep("Translate Step", options.steps.translate, 0.01f, 1000.0f);
    changed |= DragStep("Rotate Step", options.steps.rotate, 0.5f, 360.0f);
    changed |= DragStep("Scale Step", options.steps.scale, 0.01f, 1000.0f);
    ImGui::PopItemWidth();
    if (changed)
        MarkGizmoOptionsChanged();
}

void DrawGizmoModes(EditorState& state)
{
    if (ImGui::Button("Translate"))
        state.gizmoOperation = kGizmoTranslate;
    ImGui::SameLine();
    if (ImGui::Button("Rotate"))
        state.gizmoOperation = kGizmoRotate;
    ImGui::SameLine();
    if (ImGui::Button("Scale"))
        state.gizmoOperation = kGizmoScale;
    DrawGizmoOptions(state.gizmoOptions);
}

} // namespace

void DrawSettings(EditorState& state, EnvironmentSettings& environment)
{
    BeginPanel(Panel::Settings);
    if (ImGui::CollapsingHeader("Skybox & Lighting", ImGuiTreeNodeFlags_DefaultOpen))
        DrawSkyAndLighting(state, environment);
    if (ImGui::CollapsingHeader("Gizmos", ImGuiTreeNodeFlags_DefaultOpen))
        DrawGizmoModes(state);
    ImGui::End();
}

} // namespace Lmf
