#pragma once
// Every kind of component an entity can carry, one row each: the record, its key in the scene
// file and the fields the file keeps. Snapshots (undo, copy, duplicate, prefabs), the scene
// file's reader and writer, the inspector and the fuzz check all follow this table, so a new
// component is its record in Components.h, a row here and its inspector section.
//
// A row's fields function names each kept field to a file, which is the reader or the writer:
//   file.Field(key, value)             a value the file must have
//   file.Optional(key, value)          read when present, so older files keep the default
//   file.Optional(key, value, omitted) also not written while it equals omitted
//   file.OptionalWithin(key, value, omitted, lowest, highest)
//                                      the same for an integer, refused outside lowest..highest
//   file.List(key, items, fields)      an array of objects, each with the given fields
// Values are numbers (float, std::int32_t), booleans, strings, glm::vec3 and ScriptParams (an
// object of names to numbers, strings and booleans). The keys go in
// sorted order, as the JSON library keeps an object's keys: the rows' keys are checked below,
// the fields' by the scene file's tests and the fuzz check, which hold the saved text to the
// library's own layout.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "scene/Components.h"

namespace Lmf {

// Fields is a function (file, record) naming the record's fields, or, for a component the
// file keeps as one bare value under its key, a pointer to that member.
template <typename T, typename Fields>
struct ComponentRow {
    using Record = T;
    static constexpr bool kBareValue = std::is_member_object_pointer_v<Fields>;

    const char* key;
    Fields fields;
    bool onEveryEntity;     // the file must have it on every entity
    bool inEntity = false;  // the fields are members of the entity's object, key the first of them
};

// A component the file may leave out.
template <typename T, typename Fields>
constexpr ComponentRow<T, Fields> Component(const char* key, Fields fields)
{
    return {key, fields, false};
}

// A component the file may leave out, whose fields sit beside the others in the entity's object
// rather than in one of their own: it is there when the entity has its first field, key.
template <typename T, typename Fields>
constexpr ComponentRow<T, Fields> ComponentInEntity(const char* key, Fields fields)
{
    return {key, fields, false, true};
}

// A component every entity of the file has.
template <typename T, typename Fields>
constexpr ComponentRow<T, Fields> EveryEntityComponent(const char* key, Fields fields)
{
    return {key, fields, true};
}

// The fields of a mesh's animation clip.
inline constexpr auto kClipFields = [](auto& file, auto& clip) {
    file.Field("End", clip.end);
    file.Field("Loop", clip.loop);
    file.Field("Name", clip.name);
    file.Field("SourceIdx", clip.sourceIdx);
    file.Field("Speed", clip.speed);
    file.Field("Start", clip.start);
};

// In the order of their keys, which is the order the file writes them in.
inline constexpr std::tuple kComponentTable{
    Component<BoxColliderComponent>("BoxCollider", [](auto& file, auto& box) {
        file.Optional("IsTrigger", box.isTrigger);
        // Left out at their defaults, so scenes without layers keep their bytes.
        file.OptionalWithin("Layer", box.layer, 1, 1, kLayerCount);
        file.OptionalWithin("Mask", box.mask, kEveryLayer, 0, kEveryLayer);
        file.Optional("Offset", box.offset);
        file.Field("Size", box.size);
    }),
    Component<CameraComponent>("Camera", [](auto& file, auto& camera) {
        file.Field("FOV", camera.fov);
        file.Field("Far", camera.farPlane);
        file.Field("Near", camera.nearPlane);
        file.Field("Primary", camera.primary);
        file.Optional("ShowDebug", camera.showDebug);
    }),
    Component<MaterialComponent>("Material", [](auto& file, auto& material) {
        file.Field("Path", material.texturePath);
    }),
    // Only the path, the color and the clips; the playback state is the renderer's.
    Component<MeshComponent>("Mesh", [](auto& file, auto& mesh) {
        file.List("Clips", mesh.clips, kClipFields);
        file.Field("Color", mesh.color);
        file.Field("Path", mesh.path);
    }),
    Component<PointLightComponent>("PointLight", [](auto& file, auto& light) {
        file.Field("Color", light.color);
        file.Field("Intensity", light.intensity);
        file.Field("Radius", light.radius);
    }),
    Component<RigidBodyComponent>("RigidBody", [](auto& file, auto& body) {
        file.Optional("Bounce", body.bounce, 0.0f); // so scenes that never bounce keep their bytes
        file.Field("IsStatic", body.isStatic);
        file.Field("UseGravity", body.useGravity);
    }),
    // "ScriptParams" beside "Script", and only when there are some, so older files keep their bytes.
    ComponentInEntity<ScriptComponent>("Script", [](auto& file, auto& script) {
        file.Field("Script", script.path);
        file.Optional("ScriptParams", script.params, ScriptParams{});
    }),
    EveryEntityComponent<TagComponent>("Tag", &TagComponent::tag),
    Component<TransformComponent>("Transform", [](auto& file, auto& transform) {
        file.Field("Pos", transform.position);
        file.Field("Rot", transform.rotation);
        file.Field("Scl", transform.scale);
    }),
};

// Calls visit(row) for each row, in the table's order.
template <typename Visit>
constexpr void ForEachComponent(Visit&& visit)
{
    std::apply([&visit](const auto&... row) { (visit(row), ...); }, kComponentTable);
}

// The record type of a row given as a value, as in ForEachComponent(visit).
template <typename Row>
using RecordOf = typename std::remove_cvref_t<Row>::Record;

namespace ComponentTableDetail {
template <typename Table>
struct Records;
template <typename... Row>
struct Records<std::tuple<Row...>> {
    template <template <typename...> typename List>
    using Into = List<typename Row::Record...>;
};
} // namespace ComponentTableDetail

// A template given every component type of the table, in its order: EveryComponent<std::tuple>
// is std::tuple<BoxColliderComponent, CameraComponent, ...>.
template <template <typename...> typename List>
using EveryComponent = typename ComponentTableDetail::Records<
    std::remove_const_t<decltype(kComponentTable)>>::template Into<List>;

// How many rows of a table (a tuple of rows, each naming its Record) are for T.
template <typename T, typename... Row>
constexpr std::size_t RowsFor(const std::tuple<Row...>&)
{
    return (std::size_t{std::is_same_v<typename Row::Record, T>} + ... + 0);
}

constexpr bool ComponentKeysAreSorted()
{
    bool sorted = true;
    std::string_view previous;
    ForEachComponent([&](const auto& row) {
        const std::string_view key = row.key ? row.key : "";
        sorted = sorted && !key.empty() && previous < key;
        previous = key;
    });
    return sorted;
}
static_assert(ComponentKeysAreSorted(), "each component needs a key, and the keys go in sorted order");

constexpr bool OneRowPerComponent()
{
    bool once = true;
    ForEachComponent([&](const auto& row) { once = once && RowsFor<RecordOf<decltype(row)>>(kComponentTable) == 1; });
    return once;
}
static_assert(OneRowPerComponent(), "a component type has one row");

} // namespace Lmf
