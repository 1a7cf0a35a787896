// Reads the scene file's JSON document into records. The place of a value in the file is
// only spelled out when it is at fault, so a large scene reads without building those texts.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/PlainJson.h"
#include "scene/SceneDocument.h"

namespace Lmf {

using nlohmann::json;

namespace {

// Where a value sits below its entity: a chain of keys and array positions.
struct Place {
    const Place* parent = nullptr;
    const char* key = nullptr; // set for an object member
    std::size_t index = 0;     // otherwise the position in an array

    std::string Text() const
    {
        if (!parent)
            return {};
        const std::string above = parent->Text();
        if (!key)
            return above + "[" + std::to_string(index) + "]";
        return above.empty() ? key : above + "." + key;
    }
};

[[noreturn]] void Fail(const Place& place, const std::string& reason)
{
    const std::string where = place.Text();
    throw SceneDocumentError(where.empty() ? reason : where + ": " + reason);
}

// The library's message without its "[json.exception.type_error.302] " prefix.
std::string Reason(const json::exception& e)
{
    const std::string text = e.what();
    const auto end = text.find("] ");
    return end == std::string::npos ? text : text.substr(end + 2);
}

// The library's conversion rules: a number also takes a boolean, a boolean only true/false,
// a string only a string.
template <typename T>
T Convert(const json& value, const Place& place)
{
    try {
        return value.get<T>();
    } catch (const json::exception& e) {
        Fail(place, Reason(e));
    }
}

// A number beyond the float range would load as infinity, which the writer refuses: the scene
// would open but could never be saved again.
float Float(const json& value, const Place& place)
{
    // Checked as a double first: narrowing a value beyond the float range is not defined.
    // A boolean counts as a number here (true is 1), as the library's float conversion has it.
    const double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : Convert<double>(value, place);
    if (std::abs(number) > std::numeric_limits<float>::max())
        Fail(place, "out of the 32-bit float range");
    return static_cast<float>(number);
}

// Whether a number converts to a 32-bit integer as it stands, a fraction truncated toward zero.
// Beyond that range the library's conversion wraps a whole number (2147483648 would read as
// -2147483648) and has no defined result for a fraction. Other kinds are left to the conversion.
bool FitsInt32(const json& value)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
    if (value.is_number_integer())
        return value.get<std::int64_t>() >= kMin && value.get<std::int64_t>() <= kMax;
    if (value.is_number_float())
        return value.get<double>() > kMin - 1.0 && value.get<double>() < kMax + 1.0;
    return true;
}

// An object of the document with its place in the file, so that errors can say where.
struct JsonFields {
    const json& object;
    const Place& place;

    // A key is present whatever its value; a null value is then an error like any wrong kind.
    const json* Find(const char* key) const
    {
        if (!object.is_object())
            return nullptr;
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    const json& At(const char* key) const
    {
        if (!object.is_object())
            Fail(place, std::string("expected an object, found ") + object.type_name());
        const auto it = object.find(key);
        if (it == object.end())
            Fail({&place, key}, "required key missing");
        return *it;
    }

    float Number(const char* key) const { return Float(At(key), {&place, key}); }
    bool Boolean(const char* key) const { return Convert<bool>(At(key), {&place, key}); }
    std::string String(const char* key) const { return Convert<std::string>(At(key), {&place, key}); }

    std::int32_t Integer(const char* key) const
    {
        const json& value = At(key);
        const Place here{&place, key};
        if (!FitsInt32(value))
            Fail(here, "out of the 32-bit integer range");
        return Convert<std::int32_t>(value, here);
    }

    // At least three numbers; further elements are ignored.
    glm::vec3 Vector(const char* key) const
    {
        const json& value = At(key);
        const Place here{&place, key};
        if (!value.is_array() || value.size() < 3)
            Fail(here, "expected an array of three numbers, found " +
                           (value.is_array() ? std::to_string(value.size()) + " elements" : value.type_name()));
        glm::vec3 v;
        for (std::size_t i = 0; i < 3; ++i)
            v[static_cast<int>(i)] = Float(value[i], {&here, nullptr, i});
        return v;
    }
};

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

// Parses the document as the library's stream extraction does (one value, the text after it
// not examined), first with the quick reader, and hands over its entity elements one at a time. An array root, the file as
// written, is built one element at a time, so a large scene never holds its whole JSON tree;
// any other root is built whole, then visited as the library iterates it (object member values
// in key order, none for null, a single other value as itself).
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
    bool null() { return Value([](Builder& b) { return b.null(); }); }
    bool boolean(bool v) { return Value([v](Builder& b) { return b.boolean(v); }); }
    bool number_integer(json::number_integer_t v) { return Value([v](Builder& b) { return b.number_integer(v); }); }
    bool number_unsigned(json::number_unsigned_t v) { return Value([v](Builder& b) { return b.number_unsigned(v); }); }
    bool number_float(json::number_float_t v, const json::string_t& s)
    {
        return Value([&](Builder& b) { return b.number_float(v, s); });
    }
    bool string(json::string_t& v) { return Value([&v](Builder& b) { return b.string(v); }); }
    bool binary(json::binary_t& v) { return Value([&v](Builder& b) { return b.binary(v); }); }
    bool key(json::string_t& k) { return builder->key(k); }
    bool start_object(std::size_t n) { return Open([n](Builder& b) { return b.start_object(n); }); }
    bool end_object() { return Close([](Builder& b) { return b.end_object(); }); }
    bool start_array(std::size_t n)
    {
        if (depth == 0) {
            rootIsArray = true;
            depth = 1;
            return true;
        }
        return Open([n](Builder& b) { return b.start_array(n); });
    }
    bool end_array()
    {
        if (rootIsArray && depth == 1) {
            depth = 0;
            return true;
        }
        return Close([](Builder& b) { return b.end_array(); });
    }
    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e)
    {
        throw e;
    }

private:
    using Builder = nlohmann::detail::json_sax_dom_parser<json>;

    void Finish()
    {
        if (!rootIsArray)
            for (const json& element : value)
                take(element);
    }

    // Starts a fresh tree for the next element, or for the whole root when it is no array.
    Builder& Current()
    {
        if (!builder) {
            value = nullptr;
            builder.emplace(value, true);
        }
        return *builder;
    }
    // An element of the root array is done once the nesting is back at the root's level.
    bool Done(bool result)
    {
        if (rootIsArray && depth == 1) {
            builder.reset();
            take(value);
        }
        return result;
    }
    template <typename Event>
    bool Value(Event event)
    {
        return Done(event(Current()));
    }
    template <typename Event>
    bool Open(Event event)
    {
        Builder& b = Current();
        ++depth;
        return event(b);
    }
    template <typename Event>
    bool Close(Event event)
    {
        --depth;
        return Done(event(*builder));
    }

    std::function<void(const json&)> take;
    json value;
    std::optional<Builder> builder;
    int depth = 0; // nesting of the next event; 1 directly inside the root array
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
    std::vector<EntityHandle> entities;
    entities.reserve(records.tags.size());
    for (TagComponent& tag : records.tags) {
        entities.push_back(scene.create());
        scene.emplace<TagComponent>(entities.back(), std::move(tag));
    }
    std::apply(
        [&](auto&... columns) {
            const auto emplaceAll = [&](auto& column) {
                for (auto& [number, component] : column)
                    scene.emplace<std::decay_t<decltype(component)>>(entities[number], std::move(component));
            };
            (emplaceAll(columns), ...);
        },
        records.components);
}

} // namespace Lmf
