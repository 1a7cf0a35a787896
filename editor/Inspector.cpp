// The inspector: one section per component of the selected entity, then "Add Component".
#include <algorithm>
#include <cstring>
#include <string>

#include <imgui.h>

#include "editor/FiniteDrag.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"

namespace Lmf {

namespace {

constexpr std::size_t kTextBufferSize = 256;
const ImVec2 kFullWidthButton(-1.0f, 30.0f);

// A text field on a string through a 256-byte buffer: a longer string shows its first 255
// characters. Every edit stores the buffer's text.
void InputString(const char* label, std::string& value)
{
    char buffer[kTextBufferSize];
    const std::size_t length = std::min(value.size(), kTextBufferSize - 1);
    std::memcpy(buffer, value.data(), length);
    buffer[length] = '\0';
    if (ImGui::InputText(label, buffer, sizeof buffer))
        value = buffer;
}

void DragVector(const char* label, glm::vec3& value) { DragFiniteFloat3(label, &value.x, 0.1f, 0.0f, 0.0f, "%.3f"); }

// A tree section shown only when the entity has T; body draws its widgets while it is open.
template <typename T, typename Body>
void Section(Scene& scene, EntityHandle entity, const char* label, Body body)
{
    T* component = scene.try_get<T>(entity);
    if (!component)
        return;
    if (ImGui::TreeNodeEx(label, ImGuiTreeNodeFlags_DefaultOpen)) {
        body(*component);
        ImGui::TreePop();
    }
}

// A menu item of "AddComp" for a component the entity lacks.
template <typename T>
void OfferComponent(Scene& scene, EntityHandle entity, const char* label)
{
    if (!scene.all_of<T>(entity) && ImGui::MenuItem(label))
        scene.emplace<T>(entity);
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

void DrawMaterial(MaterialComponent& material)
{
    ImGui::Text("Texture: %s", material.texturePath.c_str());
    ImGui::Button("Drop Texture", kFullWidthButton);
    if (auto path = AcceptPathDrop())
        material.texturePath = std::move(*path);
}

void DrawScript(ScriptComponent& script)
{
    InputString("File", script.path);
    const auto path = AcceptPathDrop();
    if (path && path->find(".lua") != std::string::npos)
        script.path = *path;
}

} // namespace

void DrawInspector(EditorState& state, Scene& scene, EntityHandle entity)
{
    if (TagComponent* tag = scene.try_get<TagComponent>(entity))
        InputString("Tag", tag->tag);

    Section<TransformComponent>(scene, entity, "Transform", [](TransformComponent& transform) {
        DragVector("Pos", transform.position);
        DragVector("Rot", transform.rotation);
        DragVector("Scl", transform.scale);
    });
    Section<MeshComponent>(scene, entity, "Mesh",
                           [&state, entity](MeshComponent& mesh) { DrawMesh(state, entity, mesh); });
    Section<MaterialComponent>(scene, entity, "Material", DrawMaterial);
    Section<BoxColliderComponent>(scene, entity, "Box Collider", [](BoxColliderComponent& collider) {
        DragVector("Size", collider.size);
        DragVector("Offset", collider.offset);
        ImGui::Checkbox("Is Trigger", &collider.isTrigger);
    });
    Section<RigidBodyComponent>(scene, entity, "RigidBody", [](RigidBodyComponent& body) {
        ImGui::Checkbox("Use Gravity", &body.useGravity);
        ImGui::Checkbox("Is Static", &body.isStatic);
    });
    Section<CameraComponent>(scene, entity, "Camera", [](CameraComponent& camera) {
        ImGui::Checkbox("Primary", &camera.primary);
        DragFiniteFloat("FOV", &camera.fov, 1.0f, 10.0f, 150.0f, "%.3f", ImGuiSliderFlags_AlwaysClamp);
        ImGui::Checkbox("Show Icon", &camera.showDebug);
    });
    Section<PointLightComponent>(scene, entity, "Light", [](PointLightComponent& light) {
        ImGui::ColorEdit3("Color", &light.color.x);
        DragFiniteFloat("Intensity", &light.intensity, 1.0f, 0.0f, 0.0f, "%.3f");
        DragFiniteFloat("Radius", &light.radius, 1.0f, 0.0f, 0.0f, "%.3f");
    });
    Section<ScriptComponent>(scene, entity, "Script", DrawScript);

    ImGui::Separator();
    if (ImGui::Button("Add Component", kFullWidthButton))
        ImGui::OpenPopup("AddComp");
    if (ImGui::BeginPopup("AddComp")) {
        OfferComponent<CameraComponent>(scene, entity, "Camera");
        OfferComponent<PointLightComponent>(scene, entity, "Point Light");
        OfferComponent<RigidBodyComponent>(scene, entity, "RigidBody");
        OfferComponent<BoxColliderComponent>(scene, entity, "Box Collider");
        OfferComponent<ScriptComponent>(scene, entity, "Script");
        ImGui::EndPopup();
    }
}

} // namespace Lmf
