/*
 * Converts between the tagged entities of a scene, plain SceneEntityRecord values and a JSON
 * document. To save, CollectTaggedEntities copies components out of the scene and
 * WriteSceneDocument turns the records into JSON; to load, ReadSceneDocument builds records and
 * ReplaceSceneEntities puts them into the scene. The records stand between the two sides, so a
 * faulty document throws before the scene is changed. Faults surface as SceneDocumentError, whose
 * text gains the key path deep down and the entity or entry further up. A key written on one side
 * has to be matched by the reader on the other.
 */
#include "scene/SceneDocument.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace Lmf {

using nlohmann::json;

namespace {

// ---- Writing ----

json Number(float value, const std::string& key)
{
    // The library writes a non-finite value as null, which no reader accepts as a number.
    if (!std::isfinite(value))
        throw SceneDocumentError(key + " is not a finite number");
    // Every float is exact as a double, so narrowing it again on load gives back the same value.
    return static_cast<double>(value);
}

json Vector(const glm::vec3& v, const std::string& key)
{
    return json::array({Number(v.x, key), Number(v.y, key), Number(v.z, key)});
}

// The caller passes the clip's place as key, so a bad end time in the second clip is reported as
// "Mesh.Clips[1].End".
json WriteClip(const AnimationClip& clip, const std::string& key)
{
    return {{"End", Number(clip.end, key + ".End")},       {"Loop", clip.loop},
            {"Name", clip.name},                           {"SourceIdx", clip.sourceIdx},
            {"Speed", Number(clip.speed, key + ".Speed")}, {"Start", Number(clip.start, key + ".Start")}};
}

json WriteMesh(const MeshComponent& mesh)
{
    // Made an array explicitly: a default json is null, and a mesh without clips would then be
    // written as null instead of [].
    json clips = json::array();
    for (std::size_t i = 0; i < mesh.clips.size(); ++i)
        clips.push_back(WriteClip(mesh.clips[i], "Mesh.Clips[" + std::to_string(i) + "]"));
    return {{"Clips", clips}, {"Color", Vector(mesh.color, "Mesh.Color")}, {"Path", mesh.path}};
}

// An unset component leaves no key at all, and ReadEntity takes a missing key as an unset
// component. Only the tag is written unconditionally, as the reader requires it.
json WriteEntity(const SceneEntityRecord& entity)
{
    json object = json::object();
    object["Tag"] = entity.tag.tag;
    if (const auto& t = entity.transform)
        object["Transform"] = {{"Pos", Vector(t->position, "Transform.Pos")},
                               {"Rot", Vector(t->rotation, "Transform.Rot")},
                               {"Scl", Vector(t->scale, "Transform.Scl")}};
    if (entity.mesh)
        object["Mesh"] = WriteMesh(*entity.mesh);
    if (entity.material)
        object["Material"] = {{"Path", entity.material->texturePath}};
    if (const auto& box = entity.boxCollider)
        object["BoxCollider"] = {{"IsTrigger", box->isTrigger},
                                 {"Offset", Vector(box->offset, "BoxCollider.Offset")},
                                 {"Size", Vector(box->size, "BoxCollider.Size")}};
    if (const auto& body = entity.rigidBody)
        object["RigidBody"] = {{"IsStatic", body->isStatic}, {"UseGravity", body->useGravity}};
    if (const auto& camera = entity.camera)
        object["Camera"] = {{"FOV", Number(camera->fov, "Camera.FOV")},
                            {"Far", Number(camera->farPlane, "Camera.Far")},
                            {"Near", Number(camera->nearPlane, "Camera.Near")},
                            {"Primary", camera->primary},
                            {"ShowDebug", camera->showDebug}};
    if (const auto& light = entity.pointLight)
        object["PointLight"] = {{"Color", Vector(light->color, "PointLight.Color")},
                                {"Intensity", Number(light->intensity, "PointLight.Intensity")},
                                {"Radius", Number(light->radius, "PointLight.Radius")}};
    if (entity.script)
        object["Script"] = entity.script->path;
    return object;
}

// ---- Reading ----

[[noreturn]] void Fail(const std::string& where, const std::string& reason)
{
    // The entity itself has an empty path, so its message gets no leading ": ".
    throw SceneDocumentError(where.empty() ? reason : where + ": " + reason);
}

// The library's message without its "[json.exception.type_error.302] " prefix.
std::string Reason(const json::exception& e)
{
    const std::string text = e.what();
    // The first "] " ends the prefix, and the two characters are skipped with it. Text without
    // that mark is returned whole.
    const auto end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// The library's conversion rules: a number also takes a boolean, a boolean only true/false,
// a string only a string.
template <typename T>
T Convert(const json& value, const std::string& where)
{
    try {
        // Library exceptions become SceneDocumentError here, the one type ReadSceneDocument
        // catches to add the entry number. Fail does not return, so the catch branch needs no
        // return value.
        return value.get<T>();
    } catch (const json::exception& e) {
        Fail(where, Reason(e));
    }
}

// A number beyond the float range would load as infinity, which the writer refuses: the scene
// would open but could never be saved again.
float Float(const json& value, const std::string& where)
{
    // Checked as a double first: narrowing a value beyond the float range is not defined.
    // A boolean counts as a number here (true is 1), as the library's float conversion has it.
    const double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : Convert<double>(value, where);
    // The comparison is strict, so the largest float itself still loads, while 1e39 is refused.
    // Values too small for a float are let through and round toward zero.
    if (std::abs(number) > std::numeric_limits<float>::max())
        Fail(where, "out of the 32-bit float range");
    return static_cast<float>(number);
}

// An object of the document with its place in the file, so that errors can say where.
struct JsonFields {
    // A reference, not a copy: the document being read must outlive this object and everything
    // made from it by Object().
    const json& object;
    std::string where; // e.g. "Mesh.Clips[0]"; empty for the entity itself

    std::string PathOf(const char* key) const { return where.empty() ? key : where + "." + key; }

    // A key is present whatever its value; a null value is then an error like any wrong kind.
    bool Has(const char* key) const { return object.is_object() && object.contains(key); }

    // The required lookup behind all the typed readers below. It throws for a missing key, so
    // optional keys have to be tested with Has first.
    const json& At(const char* key) const
    {
        // Tested before the lookup, because find() on a non-object just returns end() and the
        // fault would be reported as a missing key.
        if (!object.is_object())
            Fail(where, std::string("expected an object, found ") + object.type_name());
        const auto it = object.find(key);
        if (it == object.end())
            Fail(PathOf(key), "required key missing");
        return *it;
    }

    // Does not check that the value is an object; the first At() on the result does, and names
    // this path if it is not.
    JsonFields Object(const char* key) const { return {At(key), PathOf(key)}; }
    float Number(const char* key) const { return Float(At(key), PathOf(key)); }
    bool Boolean(const char* key) const { return Convert<bool>(At(key), PathOf(key)); }
    std::string String(const char* key) const { return Convert<std::string>(At(key), PathOf(key)); }

    std::int32_t Integer(const char* key) const
    {
        const json& value = At(key);
        // A fraction is truncated toward zero; one beyond the 32-bit range has no defined conversion.
        if (value.is_number_float()) {
            const double d = value.get<double>();
            // The bounds are open and one beyond the integer limits because truncation comes
            // afterwards: 2147483647.9 becomes 2147483647 and passes, 2147483648.0 does not. The
            // negated form also refuses NaN.
            if (!(d > -2147483649.0 && d < 2147483648.0))
                Fail(PathOf(key), "out of the 32-bit integer range");
        }
        return Convert<std::int32_t>(value, PathOf(key));
    }

    // At least three numbers; further elements are ignored.
    glm::vec3 Vector(const char* key) const
    {
        const json& value = At(key);
        const std::string path = PathOf(key);
        // The size has to be known before the loop, since indexing a const array past its end is
        // undefined.
        if (!value.is_array() || value.size() < 3)
            Fail(path, "expected an array of three numbers, found " +
                           (value.is_array() ? std::to_string(value.size()) + " elements" : value.type_name()));
        glm::vec3 v;
        for (int i = 0; i < 3; ++i)
            v[i] = Float(value[i], path + "[" + std::to_string(i) + "]");
        return v;
    }
};

// All six keys are required; one missing or of the wrong kind fails the whole document, not just
// this clip.
AnimationClip ReadClip(const JsonFields& clip)
{
    AnimationClip result;
    result.name = clip.String("Name");
    result.sourceIdx = clip.Integer("SourceIdx");
    result.start = clip.Number("Start");
    result.end = clip.Number("End");
    result.loop = clip.Boolean("Loop");
    result.speed = clip.Number("Speed");
    return result;
}

MeshComponent ReadMesh(const JsonFields& mesh)
{
    MeshComponent result;
    result.color = mesh.Vector("Color");
    result.path = mesh.String("Path");
    // A missing or null "Clips" both mean no clips. The null test is needed because Has is true
    // for a null value.
    if (mesh.Has("Clips") && !mesh.At("Clips").is_null()) {
        // Iterated as the library iterates any value: array elements, object member values,
        // or a single other value as itself.
        int index = 0;
        for (const json& clip : mesh.At("Clips"))
            result.clips.push_back(ReadClip({clip, mesh.PathOf("Clips") + "[" + std::to_string(index++) + "]"}));
    }
    return result;
}

// Only "Size" is required. Without the other two keys the component keeps its default values.
BoxColliderComponent ReadBoxCollider(const JsonFields& box)
{
    BoxColliderComponent result;
    result.size = box.Vector("Size");
    if (box.Has("Offset"))
        result.offset = box.Vector("Offset");
    if (box.Has("IsTrigger"))
        result.isTrigger = box.Boolean("IsTrigger");
    return result;
}

CameraComponent ReadCamera(const JsonFields& camera)
{
    CameraComponent result;
    result.primary = camera.Boolean("Primary");
    result.fov = camera.Number("FOV");
    result.nearPlane = camera.Number("Near");
    result.farPlane = camera.Number("Far");
    if (camera.Has("ShowDebug"))
        result.showDebug = camera.Boolean("ShowDebug");
    return result;
}

SceneEntityRecord ReadEntity(const JsonFields& entity)
{
    SceneEntityRecord record;
    // Read first and required, so an entry that is not an object fails here, before the Has calls
    // below could quietly treat it as having no components.
    record.tag.tag = entity.String("Tag");
    if (entity.Has("Transform")) {
        const JsonFields t = entity.Object("Transform");
        // Braces evaluate left to right, so with several bad vectors the error names "Pos" first.
        record.transform = TransformComponent{t.Vector("Pos"), t.Vector("Rot"), t.Vector("Scl")};
    }
    if (entity.Has("Mesh"))
        record.mesh = ReadMesh(entity.Object("Mesh"));
    if (entity.Has("Material"))
        record.material = MaterialComponent{entity.Object("Material").String("Path")};
    if (entity.Has("BoxCollider"))
        record.boxCollider = ReadBoxCollider(entity.Object("BoxCollider"));
    if (entity.Has("RigidBody")) {
        const JsonFields body = entity.Object("RigidBody");
        // The optional must hold a component before its members can be assigned through the arrow.
        record.rigidBody = RigidBodyComponent{};
        record.rigidBody->useGravity = body.Boolean("UseGravity");
        record.rigidBody->isStatic = body.Boolean("IsStatic");
    }
    if (entity.Has("Camera"))
        record.camera = ReadCamera(entity.Object("Camera"));
    if (entity.Has("PointLight")) {
        const JsonFields light = entity.Object("PointLight");
        record.pointLight = PointLightComponent{light.Vector("Color"), light.Number("Intensity"), light.Number("Radius")};
    }
    // The script is a bare string under its key, not an object with a "Path" as for the material.
    if (entity.Has("Script"))
        record.script = ScriptComponent{entity.String("Script")};
    return record;
}

// Copies the component, so a record stays valid after the scene is changed or cleared.
template <typename T>
std::optional<T> CopyIfPresent(Scene& scene, EntityHandle e)
{
    const T* component = scene.try_get<T>(e);
    return component ? std::optional<T>(*component) : std::nullopt;
}

template <typename T>
void EmplaceIfSet(Scene& scene, EntityHandle e, const std::optional<T>& component)
{
    if (component)
        scene.emplace<T>(e, *component);
}

} // namespace

// Entities without a TagComponent are not visited and so are not saved. The order is that of the
// view.
std::vector<SceneEntityRecord> CollectTaggedEntities(Scene& scene)
{
    std::vector<SceneEntityRecord> entities;
    scene.view<TagComponent>().each([&](EntityHandle e, TagComponent& tag) {
        // The values are matched to the record's members by position, so this order must follow
        // their declaration.
        entities.push_back({tag, CopyIfPresent<TransformComponent>(scene, e), CopyIfPresent<MeshComponent>(scene, e),
                            CopyIfPresent<MaterialComponent>(scene, e), CopyIfPresent<BoxColliderComponent>(scene, e),
                            CopyIfPresent<RigidBodyComponent>(scene, e), CopyIfPresent<CameraComponent>(scene, e),
                            CopyIfPresent<PointLightComponent>(scene, e), CopyIfPresent<ScriptComponent>(scene, e)});
    });
    return entities;
}

json WriteSceneDocument(const std::vector<SceneEntityRecord>& entities)
{
    json document; // null until the first entity turns it into an array
    for (const SceneEntityRecord& entity : entities) {
        try {
            document.push_back(WriteEntity(entity));
        } catch (const SceneDocumentError& e) {
            // Adds the tag, since the inner text holds only the key, as in: entity "Lamp":
            // PointLight.Radius is not a finite number.
            throw SceneDocumentError("entity \"" + entity.tag.tag + "\": " + e.what());
        }
    }
    return document;
}

std::vector<SceneEntityRecord> ReadSceneDocument(const json& root)
{
    std::vector<SceneEntityRecord> entities;
    int number = 1;
    // A null root has no elements, so the document written for an empty scene reads back as no
    // records.
    for (const json& element : root) {
        try {
            entities.push_back(ReadEntity({element, ""}));
        } catch (const SceneDocumentError& e) {
            // Entries count from 1 and the number rises only after a success, so it is that of the
            // failing one: "entry 3: Mesh.Color: required key missing".
            throw SceneDocumentError("entry " + std::to_string(number) + ": " + e.what());
        }
        ++number;
    }
    return entities;
}

void ReplaceSceneEntities(Scene& scene, const std::vector<SceneEntityRecord>& entities)
{
    // Nothing restores the old entities after this, so the records should be complete before the
    // call.
    scene.clear();
    for (const SceneEntityRecord& record : entities) {
        const EntityHandle e = scene.create();
        // Every entity gets its tag, even an empty one, which is what lets CollectTaggedEntities
        // find it at the next save.
        scene.emplace<TagComponent>(e, record.tag);
        EmplaceIfSet(scene, e, record.transform);
        EmplaceIfSet(scene, e, record.mesh);
        EmplaceIfSet(scene, e, record.material);
        EmplaceIfSet(scene, e, record.boxCollider);
        EmplaceIfSet(scene, e, record.rigidBody);
        EmplaceIfSet(scene, e, record.camera);
        EmplaceIfSet(scene, e, record.pointLight);
        EmplaceIfSet(scene, e, record.script);
    }
}

} // namespace Lmf
