// The inspector: one section per component of the selected entity, then "Add Component".
// Every widget's edit, from activation to release, is one undoable step, as is each drop and
// each component added or removed.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/FiniteDrag.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"

namespace Lmf {

namespace {

constexpr std::size_t kTextBufferSize = 256;
const ImVec2 kFullWidthButton(-1.0f, 30.0f);

// The inspector's frame: the editor state and the entity it shows.
struct Inspected {
    EditorState& state;
    Scene& scene;
    EntityHandle entity;

    // Call right after each editing widget; its step is "Edit <label> of \"<tag>\"".
    void Track(const char* label) const
    {
        TrackWidget(state, WidgetSubject::SelectedEntity, std::string("Edit ") + label + " of");
    }

    template <typename Change>
    void Edit(std::string_view action, Change&& change) const
    {
        CommandEditEntity(state, scene, entity, action, std::forward<Change>(change));
    }
};

// A text field on a string through a 256-byte buffer: a longer string shows its first 255
// characters. Every edit stores the buffer's text.
void InputString(const Inspected& in, const char* label, std::string& value)
{
    char buffer[kTextBufferSize];
    const std::size_t length = std::min(value.size(), kTextBufferSize - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    if (ImGui::InputText(label, buffer, sizeof buffer))
        value = buffer;
    in.Track(label);
}

void DragVector(const Inspected& in, const char* label, glm::vec3& value)
{
    DragFiniteFloat3(label, &value.x, 0.1f, 0.0f, 0.0f, "%.3f");
    in.Track(label);
}

void Checkbox(const Inspected& in, const char* label, bool& value)
{
    ImGui::Checkbox(label, &value);
    in.Track(label);
}

void DragNumber(const Inspected& in, const char* label, float& value, float minimum = 0.0f, float maximum = 0.0f,
                float speed = 1.0f)
{
    DragFiniteFloat(label, &value, speed, minimum, maximum, "%.3f", ImGuiSliderFlags_AlwaysClamp);
    in.Track(label);
}

// A tree section shown only when the entity has T; body draws its widgets while it is open.
// Removable components offer "Remove Component" on the header's context menu; the removal
// waits until the section is drawn, which holds a reference to the component.
template <typename T, typename Body>
void Section(const Inspected& in, const char* label, Body body, bool removable = true)
{
    T* component = in.scene.try_get<T>(in.entity);
    if (!component)
        return;
    const bool open = ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen);
    bool remove = false;
    if (removable && ImGui::BeginPopupContextItem()) {
        remove = ImGui::MenuItem("Remove Component");
        ImGui::EndPopup();
    }
    if (open) {
        body(*component);
        ImGui::TreePop();
    }
    if (remove)
        in.Edit(std::string("Remove ") + label + " from", [&in] { in.scene.erase<T>(in.entity); });
}

// A menu item of "AddComp" for a component the entity lacks.
template <typename T>
void OfferComponent(const Inspected& in, const char* label)
{
    if (!in.scene.all_of<T>(in.entity) && ImGui::MenuItem(label))
        in.Edit(std::string("Add ") + label + " to", [&in] { in.scene.emplace<T>(in.entity); });
}

void DrawMesh(EditorState& state, EntityHandle entity, MeshComponent& mesh)
{
    ImGui::Text("File: %s", mesh.path.c_str());
    if (!mesh.animationNames.empty()) {
        ImGui::Spacing();
        if (ImGui::Button("OUVRIR ANIMATION EDITOR", kFullWidthButton)) {
            state.showAnimationEditor = true;
            state.animationEntity = entity;
        }
    }
    if (!mesh.clips.empty()) {
        ImGui::Separator();
        ImGui::TextUnformatted("Clips:");
        for (const AnimationClip& clip : mesh.clips)
            ImGui::BulletText("%s", clip.name.c_str());
    }
}

void DrawMaterial(const Inspected& in, MaterialComponent& material)
{
    ImGui::Text("Texture: %s", material.texturePath.c_str());
    ImGui::Button("Drop Texture", kFullWidthButton);
    if (auto path = AcceptPathDrop())
        in.Edit("Set Texture of", [&] { material.texturePath = std::move(*path); });
}

void DrawScript(const Inspected& in, ScriptComponent& script)
{
    InputString(in, "File", script.path);
    const auto path = AcceptPathDrop();
    if (path && path->find(".lua") != std::string::npos)
        in.Edit("Set Script of", [&] { script.path = *path; });
}

} // namespace

void DrawInspector(EditorState& state, Scene& scene, EntityHandle entity)
{
    const Inspected in{state, scene, entity};
    if (TagComponent* tag = scene.try_get<TagComponent>(entity))
        InputString(in, "Tag", tag->tag);

    Section<TransformComponent>(
        in, "Transform",
        [&in](TransformComponent& transform) {
            DragVector(in, "Pos", transform.position);
            DragVector(in, "Rot", transform.rotation);
            DragVector(in, "Scl", transform.scale);
        },
        false);
    Section<MeshComponent>(in, "Mesh", [&state, entity](MeshComponent& mesh) { DrawMesh(state, entity, mesh); });
    Section<MaterialComponent>(in, "Material", [&in](MaterialComponent& material) { DrawMaterial(in, material); });
    Section<BoxColliderComponent>(in, "Box Collider", [&in](BoxColliderComponent& collider) {
        DragVector(in, "Size", collider.size);
        DragVector(in, "Offset", collider.offset);
        Checkbox(in, "Is Trigger", collider.isTrigger);
    });
    Section<RigidBodyComponent>(in, "RigidBody", [&in](RigidBodyComponent& body) {
        Checkbox(in, "Use Gravity", body.useGravity);
        Checkbox(in, "Is Static", body.isStatic);
        // 1 keeps the speed of a bounce; above 1 every bounce would gain speed.
        DragNumber(in, "Bounce", body.bounce, 0.0f, 1.0f, 0.01f);
    });
    Section<CameraComponent>(in, "Camera", [&in](CameraComponent& camera) {
        Checkbox(in, "Primary", camera.primary);
        DragNumber(in, "FOV", camera.fov, 10.0f, 150.0f);
        Checkbox(in, "Show Icon", camera.showDebug);
    });
    Section<PointLightComponent>(in, "Light", [&in](PointLightComponent& light) {
        ImGui::ColorEdit3("Color", &light.color.x);
        in.Track("Color");
        DragNumber(in, "Intensity", light.intensity);
        DragNumber(in, "Radius", light.radius);
    });
    Section<ScriptComponent>(in, "Script", [&in](ScriptComponent& script) { DrawScript(in, script); });

    ImGui::Separator();
    if (ImGui::Button("Add Component", kFullWidthButton))
        ImGui::OpenPopup("AddComp");
    if (ImGui::BeginPopup("AddComp")) {
        OfferComponent<CameraComponent>(in, "Camera");
        OfferComponent<PointLightComponent>(in, "Point Light");
        OfferComponent<RigidBodyComponent>(in, "RigidBody");
        OfferComponent<BoxColliderComponent>(in, "Box Collider");
        OfferComponent<ScriptComponent>(in, "Script");
        ImGui::EndPopup();
    }
}

} // namespace Lmf
