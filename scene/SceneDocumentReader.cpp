// Reads the scene file's JSON document into records.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/JsonFields.h"
#include "scene/PlainJson.h"
#include "scene/SceneDocument.h"

namespace Lmf {

using nlohmann::json;

namespace {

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
    if (const json* clips = mesh.Find("Clips"); clips && !clips->is_null()) {
        // Iterated as the library iterates any value: array elements, object member values,
        // or a single other value as itself.
        const Place list{&mesh.place, "Clips"};
        std::size_t index = 0;
        for (const json& clip : *clips)
            result.clips.push_back(ReadClip({clip, Place{&list, nullptr, index++}}));
    }
    return result;
}

BoxColliderComponent ReadBoxCollider(const JsonFields& box)
{
    BoxColliderComponent result;
    result.size = box.Vector("Size");
    if (box.Find("Offset"))
        result.offset = box.Vector("Offset");
    if (box.Find("IsTrigger"))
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
    if (camera.Find("ShowDebug"))
        result.showDebug = camera.Boolean("ShowDebug");
    return result;
}

// Appends the entity's tag and components to the records, as entity number `number`.
void ReadEntity(const JsonFields& entity, SceneRecords& records)
{
    const std::size_t number = records.tags.size();
    records.tags.push_back({entity.String("Tag")});
    // Reads the component under key with read, when the entity has the key.
    const auto component = [&](const char* key, auto read) {
        if (const json* value = entity.Find(key)) {
            auto stored = read(JsonFields{*value, Place{&entity.place, key}});
            std::get<RecordColumn<decltype(stored)>>(records.components).emplace_back(number, std::move(stored));
        }
    };
    component("Transform", [](const JsonFields& t) {
        return TransformComponent{t.Vector("Pos"), t.Vector("Rot"), t.Vector("Scl")};
    });
    component("Mesh", ReadMesh);
    component("Material", [](const JsonFields& m) { return MaterialComponent{m.String("Path")}; });
    component("BoxCollider", ReadBoxCollider);
    component("RigidBody", [](const JsonFields& body) {
        RigidBodyComponent result;
        result.useGravity = body.Boolean("UseGravity");
        result.isStatic = body.Boolean("IsStatic");
        if (body.Find("Bounce"))
            result.bounce = body.Number("Bounce");
        return result;
    });
    component("Camera", ReadCamera);
    component("PointLight", [](const JsonFields& light) {
        return PointLightComponent{light.Vector("Color"), light.Number("Intensity"), light.Number("Radius")};
    });
    // A bare string, not an object.
    if (entity.Find("Script"))
        std::get<RecordColumn<ScriptComponent>>(records.components)
            .emplace_back(number, ScriptComponent{entity.String("Script")});
}

// Builds the document's values from the parser's events (the library's SAX interface) with
// the library's public API, and hands over the entity elements one at a time. An array root,
// the file as written, is built one element at a time, so a large scene never holds its whole
// JSON tree; any other root is built whole, then visited as the library iterates it (object
// member values in key order, none for null, a single other value as itself). Like the
// library's stream extraction it reads one value; the text after it is not examined.
class ElementStream {
public:
    explicit ElementStream(std::function<void(const json&)> take) : take(std::move(take)) {}

    // With the quick reader; false when it gave up, having handed over some elements perhaps.
    bool ReadPlain(std::string_view text)
    {
        if (!PlainJsonReader(text, *this).Read())
            return false;
        Finish();
        return true;
    }

    // With the library's parser, which throws its parse error for text that is not JSON.
    void Read(std::string_view text)
    {
        json::sax_parse(text.data(), text.data() + text.size(), this, json::input_format_t::json, false);
        Finish();
    }

    // The library's SAX interface.
    bool null() { return Value(nullptr); }
    bool boolean(bool v) { return Value(v); }
    bool number_integer(json::number_integer_t v) { return Value(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Value(v); }
    bool string(json::string_t& v) { return Value(std::move(v)); }
    bool binary(json::binary_t&) { return false; } // JSON text has none
    bool key(json::string_t& k)
    {
        // As the library's own tree: a repeated key's later value replaces the earlier.
        member = &(*open.back())[k];
        return true;
    }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t)
    {
        if (!started && open.empty()) {
            started = rootIsArray = true; // its elements are taken one by one instead
            return true;
        }
        return Open(json::array());
    }
    bool end_array() { return open.empty() ? true : Close(); }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e)
    {
        throw e;
    }

private:
    void Finish()
    {
        if (!rootIsArray)
            for (const json& element : value)
                take(element);
    }

    // Where the next value goes: the next element or member of the innermost open array or
    // object, or, with none open, the value being built (an element of the root array or
    // the root itself).
    json& Put(json&& v)
    {
        started = true;
        if (open.empty())
            return value = std::move(v);
        json& parent = *open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return parent.back();
        }
        return *member = std::move(v);
    }
    bool Value(json&& v)
    {
        Put(std::move(v));
        return Done();
    }
    bool Open(json&& v)
    {
        open.push_back(&Put(std::move(v)));
        return true;
    }
    bool Close()
    {
        open.pop_back();
        return Done();
    }
    // An element of the root array is done once nothing is open.
    bool Done()
    {
        if (rootIsArray && open.empty())
            take(value);
        return true;
    }

    std::function<void(const json&)> take;
    json value;
    std::vector<json*> open; // the arrays and objects being built, outermost first
    json* member = nullptr;  // the value of the last key read
    bool started = false;
    bool rootIsArray = false;
};

} // namespace

SceneRecords ReadSceneText(std::string_view text)
{
    SceneRecords records;
    const Place entity;
    const auto take = [&](const json& element) {
        const std::size_t entry = records.tags.size() + 1;
        try {
            // Refused before the scene is cleared: it would run out of identifiers part-way.
            if (entry > kMaxEntities)
                throw SceneDocumentError("one more entity than a scene can hold (" + std::to_string(kMaxEntities) +
                                         ")");
            ReadEntity({element, entity}, records);
        } catch (const SceneDocumentError& e) {
            throw SceneDocumentError("entry " + std::to_string(entry) + ": " + e.what());
        }
    };
    if (!ElementStream(take).ReadPlain(text)) {
        // Read again from the start by the library, which also says what is wrong.
        records = {};
        ElementStream(take).Read(text);
    }
    return records;
}

void ReplaceSceneEntities(Scene& scene, SceneRecords&& records)
{
    scene.clear();
    // Views walk newest first, so the last entry is created and stored first: the writer then
    // meets the entities in the file's own order, and a load and a save with no edit between
    // give back the same file.
    std::vector<EntityHandle> entities(records.tags.size());
    for (std::size_t number = entities.size(); number-- > 0;) {
        entities[number] = scene.create();
        scene.emplace<TagComponent>(entities[number], std::move(records.tags[number]));
    }
    std::apply(
        [&](auto&... columns) {
            const auto emplaceAll = [&](auto& column) {
                for (auto it = column.rbegin(); it != column.rend(); ++it)
                    scene.emplace<std::decay_t<decltype(it->second)>>(entities[it->first], std::move(it->second));
            };
            (emplaceAll(columns), ...);
        },
        records.components);
}

} // namespace Lmf
