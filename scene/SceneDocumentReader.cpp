// Reads the scene file's JSON document into records.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/JsonFields.h"
#include "scene/PlainJson.h"
#include "scene/SceneDocument.h"
#include "scene/ScriptParamNames.h"

namespace Lmf {

using nlohmann::json;

namespace {

// The reader's side of a row's fields (ComponentTable.h): each field into the record.
struct FieldReader {
    const JsonFields& object;

    void Field(const char* key, float& value) const { value = object.Number(key); }
    void Field(const char* key, bool& value) const { value = object.Boolean(key); }
    void Field(const char* key, std::string& value) const { value = object.String(key); }
    void Field(const char* key, std::int32_t& value) const { value = object.Integer(key); }
    void Field(const char* key, glm::vec3& value) const { value = object.Vector(key); }

    // An object of names to numbers, strings and booleans, each name a Lua identifier.
    void Field(const char* key, ScriptParams& params) const
    {
        const json& value = object.At(key);
        const Place place{&object.place, key};
        if (!value.is_object())
            Fail(place, std::string("expected an object, found ") + value.type_name());
        const JsonFields members{value, place};
        for (auto member = value.begin(); member != value.end(); ++member) {
            const char* name = member.key().c_str();
            const Place at{&place, name};
            if (!IsScriptParamName(member.key()))
                Fail(at, "a parameter's name must be a Lua identifier");
            if (member->is_boolean())
                params.emplace(member.key(), member->get<bool>());
            else if (member->is_number())
                params.emplace(member.key(), members.Number(name));
            else if (member->is_string())
                params.emplace(member.key(), member->get<std::string>());
            else
                Fail(at, std::string("expected a number, a string or a boolean, found ") + member->type_name());
        }
    }

    template <typename T>
    void Optional(const char* key, T& value, const T& = {}) const
    {
        if (object.Find(key))
            Field(key, value);
    }

    void OptionalWithin(const char* key, std::int32_t& value, std::int32_t, std::int32_t lowest,
                        std::int32_t highest) const
    {
        if (!object.Find(key))
            return;
        const std::int32_t read = object.Integer(key);
        if (read < lowest || read > highest)
            Fail({&object.place, key}, "must be an integer from " + std::to_string(lowest) + " to " +
                                           std::to_string(highest) + ", not " + std::to_string(read));
        value = read;
    }

    // Absent or null is no items. Iterated as the library iterates any value: array elements,
    // object member values, or a single other value as itself.
    template <typename T, typename Fields>
    void List(const char* key, std::vector<T>& items, Fields fields) const
    {
        const json* list = object.Find(key);
        if (!list || list->is_null())
            return;
        const Place at{&object.place, key};
        std::size_t index = 0;
        for (const json& element : *list) {
            const Place place{&at, nullptr, index++};
            const JsonFields item{element, place};
            const FieldReader file{item};
            fields(file, items.emplace_back());
        }
    }
};

// Adds the component of row to its column when the entity has its key.
template <typename Row>
void ReadComponent(const Row& row, const JsonFields& entity, std::size_t number, SceneRecords& records)
{
    using T = RecordOf<Row>;
    auto& column = std::get<RecordColumn<T>>(records.components);
    if constexpr (Row::kBareValue) {
        if (!row.onEveryEntity && !entity.Find(row.key))
            return;
        T& record = column.emplace_back(number, T{}).second;
        const FieldReader file{entity};
        file.Field(row.key, record.*row.fields);
    } else if (row.inEntity) {
        if (!entity.Find(row.key))
            return;
        T& record = column.emplace_back(number, T{}).second;
        const FieldReader file{entity};
        row.fields(file, record);
    } else {
        const json* value = row.onEveryEntity ? &entity.At(row.key) : entity.Find(row.key);
        if (!value)
            return;
        const Place place{&entity.place, row.key};
        if (!value->is_object())
            Fail(place, std::string("expected an object, found ") + value->type_name());
        T& record = column.emplace_back(number, T{}).second;
        const JsonFields fields{*value, place};
        const FieldReader file{fields};
        row.fields(file, record);
    }
}

// Appends the entity's components to the records, as the next entity.
void ReadEntity(const JsonFields& entity, SceneRecords& records)
{
    const std::size_t number = records.entities++;
    ForEachComponent([&](const auto& row) { ReadComponent(row, entity, number, records); });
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
        const std::size_t entry = records.entities + 1;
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
    std::vector<EntityHandle> entities(records.entities);
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        *it = scene.create();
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
