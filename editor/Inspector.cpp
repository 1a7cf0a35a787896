// The inspector: one section per component of the selected entity, then "Add Component".
// Each kind of component has a row in kSections (its header, its widgets, its place in the
// menu), one for each row of the scene's component table. Every widget's edit, from
// activation to release, is one undoable step, as is each drop and each component added or
// removed.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <optional>
#include <tuple>
#include <variant>

#include <imgui.h>

#include "editor/EditCommands.h"
#include "editor/FiniteDrag.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"
#include "scene/ComponentTable.h"
#include "scene/ScriptParamNames.h"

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

void DrawTag(const Inspected& in, TagComponent& tag) { InputString(in, "Tag", tag.tag); }

void DrawTransform(const Inspected& in, TransformComponent& transform)
{
    DragVector(in, "Pos", transform.position);
    DragVector(in, "Rot", transform.rotation);
    DragVector(in, "Scl", transform.scale);
}

void DrawMesh(const Inspected& in, MeshComponent& mesh)
{
    ImGui::Text("File: %s", mesh.path.c_str());
    ImGui::ColorEdit3("Color", &mesh.color.x);
    in.Track("Color");
    if (!mesh.animationNames.empty()) {
        ImGui::Spacing();
        if (ImGui::Button("OUVRIR ANIMATION EDITOR", kFullWidthButton)) {
            in.state.showAnimationEditor = true;
            in.state.animationEntity = in.entity;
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

void DrawBoxCollider(const Inspected& in, BoxColliderComponent& collider)
{
    DragVector(in, "Size", collider.size);
    DragVector(in, "Offset", collider.offset);
    Checkbox(in, "Is Trigger", collider.isTrigger);
    // The model's box is the renderer's, so the frame loop fits the collider after the panels.
    ImGui::SameLine();
    ImGui::BeginDisabled(!in.scene.all_of<MeshComponent>(in.entity));
    if (ImGui::Button("Fit to Mesh"))
        in.state.fitColliderEntity = in.entity;
    ImGui::EndDisabled();
    // Folded by default: most colliders keep the layers that meet everything.
    if (!ImGui::TreeNode("Layers"))
        return;
    ImGui::SliderInt("Layer", &collider.layer, 1, kLayerCount, "%d", ImGuiSliderFlags_AlwaysClamp);
    in.Track("Layer");
    // The layers it meets, one box each, in two rows of eight.
    ImGui::TextUnformatted("Mask");
    for (int layer = 1; layer <= kLayerCount; ++layer) {
        if (layer % 8 != 1)
            ImGui::SameLine();
        const std::string label = std::to_string(layer) + "##Mask" + std::to_string(layer);
        ImGui::CheckboxFlags(label.c_str(), &collider.mask, 1 << (layer - 1));
        in.Track("Mask");
    }
    ImGui::TreePop();
}

void DrawRigidBody(const Inspected& in, RigidBodyComponent& body)
{
    Checkbox(in, "Use Gravity", body.useGravity);
    Checkbox(in, "Is Static", body.isStatic);
    // 1 keeps the speed of a bounce; above 1 every bounce would gain speed.
    DragNumber(in, "Bounce", body.bounce, 0.0f, 1.0f, 0.01f);
}

void DrawCamera(const Inspected& in, CameraComponent& camera)
{
    Checkbox(in, "Primary", camera.primary);
    DragNumber(in, "FOV", camera.fov, 10.0f, 150.0f);
    Checkbox(in, "Show Icon", camera.showDebug);
}

void DrawLight(const Inspected& in, PointLightComponent& light)
{
    ImGui::ColorEdit3("Color", &light.color.x);
    in.Track("Color");
    DragNumber(in, "Intensity", light.intensity);
    DragNumber(in, "Radius", light.radius);
}

// Why name cannot be a parameter of the script beside the others (it may be `current`, the name
// being changed); nothing when it can.
const char* ParamNameProblem(const ScriptParams& params, std::string_view name, std::string_view current = {})
{
    if (!IsScriptParamName(name))
        return "A name is a letter or _, then letters, digits and _ (and not a Lua word)";
    if (name != current && params.contains(name))
        return "There is a parameter of that name";
    return nullptr;
}

void ShowProblem(const char* problem)
{
    if (problem)
        ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", problem);
}

void DrawParamValue(const Inspected& in, const char* name, ScriptParamValue& value)
{
    if (auto* number = std::get_if<float>(&value))
        DragNumber(in, name, *number, 0.0f, 0.0f, 0.1f);
    else if (auto* text = std::get_if<std::string>(&value))
        InputString(in, name, *text);
    else
        Checkbox(in, name, std::get<bool>(value));
}

// The menu of a parameter's right-click: a new name (taken with Enter, unless refused) and its
// removal. Answers what the user chose, done once the parameters are no longer being drawn.
struct ParamChoice {
    std::string name;
    std::optional<std::string> renameTo;
    bool remove = false;
};

std::optional<ParamChoice> DrawParamMenu(const Inspected& in, const ScriptParams& params, const std::string& name)
{
    if (!ImGui::BeginPopupContextItem("ParamMenu"))
        return std::nullopt;
    char* buffer = in.state.paramRename;
    if (ImGui::IsWindowAppearing()) {
        const std::size_t length = std::min(name.size(), sizeof in.state.paramRename - 1);
        std::memcpy(buffer, name.data(), length);
        buffer[length] = '\0';
    }
    std::optional<ParamChoice> choice;
    const char* problem = ParamNameProblem(params, buffer, name);
    if (ImGui::InputText("Rename", buffer, sizeof in.state.paramRename, ImGuiInputTextFlags_EnterReturnsTrue) &&
        !problem) {
        choice = ParamChoice{name, std::string(buffer)};
        ImGui::CloseCurrentPopup();
    }
    ShowProblem(problem);
    if (ImGui::MenuItem("Remove Parameter"))
        choice = ParamChoice{name, std::nullopt, true};
    ImGui::EndPopup();
    return choice;
}

// The script's parameters, each a field named after it with a right-click menu to rename or
// remove it, then a name and a button for each kind to add one.
void DrawScriptParams(const Inspected& in, ScriptComponent& script)
{
    ImGui::PushID("Params");
    std::optional<ParamChoice> choice;
    for (auto& [name, value] : script.params) {
        ImGui::PushID(name.c_str());
        DrawParamValue(in, name.c_str(), value);
        if (auto chosen = DrawParamMenu(in, script.params, name))
            choice = std::move(chosen);
        ImGui::PopID();
    }
    if (choice && choice->remove) {
        in.Edit("Remove Parameter from", [&] { script.params.erase(choice->name); });
    } else if (choice && *choice->renameTo != choice->name) {
        in.Edit("Rename Parameter of", [&] {
            auto moved = script.params.extract(choice->name);
            moved.key() = *choice->renameTo;
            script.params.insert(std::move(moved));
        });
    }

    // One row: the new parameter's name, then a button for each kind. A refused name says why.
    char* buffer = in.state.paramName;
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.45f);
    ImGui::InputTextWithHint("##NewParam", "new parameter", buffer, sizeof in.state.paramName);
    const char* problem = buffer[0] ? ParamNameProblem(script.params, buffer) : nullptr;
    const struct {
        const char* label;
        ScriptParamValue value;
    } kinds[] = {{"+Number", 0.0f}, {"+Text", std::string()}, {"+Bool", false}};
    for (const auto& kind : kinds) {
        ImGui::SameLine();
        if (ImGui::Button(kind.label) && buffer[0] && !problem) {
            in.Edit("Add Parameter to", [&] { script.params.emplace(buffer, kind.value); });
            buffer[0] = '\0';
        }
    }
    ShowProblem(problem);
    ImGui::PopID();
}

void DrawScript(const Inspected& in, ScriptComponent& script)
{
    InputString(in, "File", script.path);
    const auto path = AcceptPathDrop();
    if (path && path->find(".lua") != std::string::npos)
        in.Edit("Set Script of", [&] { script.path = *path; });
    DrawScriptParams(in, script);
}

// One inspector section per component type of the scene's table (scene/ComponentTable.h).
template <typename T>
struct SectionRow {
    using Record = T;
    const char* header; // a tree node; null for widgets shown without one (the tag)
    void (*draw)(const Inspected&, T&);
    bool removable = true; // "Remove Component" on the header's context menu
    const char* offer = nullptr; // its name in "Add Component"; null when not offered there
    int offerPlace = 0;          // its place in "Add Component", from 1
};

// In the order the inspector shows them.
constexpr std::tuple kSections{
    SectionRow<TagComponent>{.header = nullptr, .draw = DrawTag, .removable = false},
    SectionRow<TransformComponent>{.header = "Transform", .draw = DrawTransform, .removable = false},
    SectionRow<MeshComponent>{.header = "Mesh", .draw = DrawMesh},
    SectionRow<MaterialComponent>{.header = "Material", .draw = DrawMaterial},
    SectionRow<BoxColliderComponent>{
        .header = "Box Collider", .draw = DrawBoxCollider, .offer = "Box Collider", .offerPlace = 4},
    SectionRow<RigidBodyComponent>{.header = "RigidBody", .draw = DrawRigidBody, .offer = "RigidBody", .offerPlace = 3},
    SectionRow<CameraComponent>{.header = "Camera", .draw = DrawCamera, .offer = "Camera", .offerPlace = 1},
    SectionRow<PointLightComponent>{.header = "Light", .draw = DrawLight, .offer = "Point Light", .offerPlace = 2},
    SectionRow<ScriptComponent>{.header = "Script", .draw = DrawScript, .offer = "Script", .offerPlace = 5},
};

template <typename Visit>
constexpr void ForEachSection(Visit&& visit)
{
    std::apply([&visit](const auto&... row) { (visit(row), ...); }, kSections);
}

// Every component of the scene's table has one section, with its widgets.
constexpr bool OneSectionPerComponent()
{
    bool once = std::tuple_size_v<decltype(kSections)> == std::tuple_size_v<decltype(kComponentTable)>;
    ForEachComponent([&](const auto& row) { once = once && RowsFor<RecordOf<decltype(row)>>(kSections) == 1; });
    ForEachSection([&](const auto& row) { once = once && row.draw != nullptr; });
    return once;
}
static_assert(OneSectionPerComponent(), "each component needs one section, with its widgets");

constexpr int CountOffered()
{
    int offered = 0;
    ForEachSection([&](const auto& row) { offered += row.offer ? 1 : 0; });
    return offered;
}
constexpr int kOffered = CountOffered();

// The components "Add Component" offers take its places 1 to kOffered, one each.
constexpr bool OffersArePlaced()
{
    bool placed = true;
    for (int place = 1; place <= kOffered; ++place) {
        int taken = 0;
        ForEachSection([&](const auto& row) { taken += row.offer && row.offerPlace == place ? 1 : 0; });
        placed = placed && taken == 1;
    }
    ForEachSection([&](const auto& row) { placed = placed && (row.offer != nullptr) == (row.offerPlace != 0); });
    return placed;
}
static_assert(OffersArePlaced(), "each component offered in \"Add Component\" needs its own place there");

// Shown only when the entity has the component. Removable components offer "Remove Component"
// on the header's context menu; the removal waits until the section is drawn, which holds a
// reference to the component.
template <typename T>
void DrawSection(const Inspected& in, const SectionRow<T>& row)
{
    T* component = in.scene.try_get<T>(in.entity);
    if (!component)
        return;
    if (!row.header) {
        row.draw(in, *component);
        return;
    }
    const bool open = ImGui::TreeNodeEx(row.header, ImGuiTreeNodeFlags_DefaultOpen);
    bool remove = false;
    if (row.removable && ImGui::BeginPopupContextItem()) {
        remove = ImGui::MenuItem("Remove Component");
        ImGui::EndPopup();
    }
    if (open) {
        row.draw(in, *component);
        ImGui::TreePop();
    }
    if (remove)
        in.Edit(std::string("Remove ") + row.header + " from", [&in] { in.scene.erase<T>(in.entity); });
}

// A menu item of "AddComp" for a component the entity lacks.
template <typename T>
void OfferComponent(const Inspected& in, const SectionRow<T>& row)
{
    if (!in.scene.all_of<T>(in.entity) && ImGui::MenuItem(row.offer))
        in.Edit(std::string("Add ") + row.offer + " to", [&in] { in.scene.emplace<T>(in.entity); });
}

} // namespace

void DrawInspector(EditorState& state, Scene& scene, EntityHandle entity)
{
    const Inspected in{state, scene, entity};
    ForEachSection([&in](const auto& row) { DrawSection(in, row); });

    ImGui::Separator();
    if (ImGui::Button("Add Component", kFullWidthButton))
        ImGui::OpenPopup("AddComp");
    if (ImGui::BeginPopup("AddComp")) {
        for (int place = 1; place <= kOffered; ++place)
            ForEachSection([&](const auto& row) {
                if (row.offerPlace == place)
                    OfferComponent(in, row);
            });
        ImGui::EndPopup();
    }
}

} // namespace Lmf
