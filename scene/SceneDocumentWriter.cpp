// Writes the scene file's text directly, in exactly the layout of the JSON library's pretty
// printer (indent 4, keys sorted), without building the library's document first: a document
// of a large scene costs many small allocations that the text alone does not need.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Utf8.h"
#include "scene/SceneDocument.h"
#include "scene/ScriptParamNames.h"

namespace Lmf {

namespace {

class TextWriter {
public:
    explicit TextWriter(const TextSink& sink) : sink(sink) {}

    // Hands the text written so far to the sink once it makes a whole piece.
    void Pass(bool last = false)
    {
        if (last || text.size() >= kPieceSize) {
            sink(text);
            text.clear();
        }
    }

    // Each member or element starts a line; arrays and objects close on their own line
    // unless empty. The key also names the values below it in error messages.
    void Key(std::string_view key)
    {
        NewItem();
        levels.back().key = key;
        text += '"';
        text += key;
        text += "\": ";
    }
    void Begin(char open)
    {
        text += open;
        levels.push_back({.array = open == '['});
    }
    void End(char close)
    {
        const bool empty = levels.back().items == 0;
        levels.pop_back();
        if (!empty) {
            text += '\n';
            Indent();
        }
        text += close;
    }
    void Element() { NewItem(); }

    void Boolean(bool value) { text += value ? "true" : "false"; }
    void Null() { text += "null"; }
    void LineEnd() { text += '\n'; }

    void Integer(std::int32_t value)
    {
        char digits[16];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }

    // Widened to double and written by the library's public dump(): std::to_chars picks other
    // digits than the library's shortest-text search for some values (7.396053294706385e-42
    // where the library writes ...384e-42), and the saved bytes must stay the library's. The
    // library would write a non-finite value as null, which no load accepts, so it is refused.
    // A scene repeats few distinct values (0, 1, a grid's coordinates), and dump() allocates on
    // every call, so recent texts are kept by bit pattern.
    void Number(float value)
    {
        RequireFinite(value);
        const auto bits = std::bit_cast<std::uint32_t>(value);
        NumberText& cached = numbers[(bits * 2654435761u) >> (32 - kNumberCacheBits)];
        if (cached.text.empty() || cached.bits != bits)
            cached = {bits, nlohmann::json(static_cast<double>(value)).dump()};
        text += cached.text;
    }

    // A fault in any of the three names the vector, not the element.
    void Vector(const glm::vec3& v)
    {
        for (int i = 0; i < 3; ++i)
            RequireFinite(v[i]);
        Begin('[');
        for (int i = 0; i < 3; ++i) {
            Element();
            Number(v[i]);
        }
        End(']');
    }

    // Quotes and backslashes escaped, control characters as the library escapes them; the
    // characters between are copied a run at a time.
    void String(std::string_view value)
    {
        if (!IsValidUtf8(value))
            throw SceneDocumentError(Place() + " is not valid UTF-8 (\"" + PrintableUtf8(value) + "\")");
        text += '"';
        std::size_t run = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
                continue;
            text += value.substr(run, i - run);
            run = i + 1;
            switch (c) {
            case '"': text += "\\\""; break;
            case '\\': text += "\\\\"; break;
            case '\b': text += "\\b"; break;
            case '\f': text += "\\f"; break;
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                text += "\\u00";
                text += hex[(c >> 4) & 0xF];
                text += hex[c & 0xF];
            }
            }
        }
        text += value.substr(run);
        text += '"';
    }

private:
    static constexpr std::size_t kPieceSize = std::size_t(1) << 20;

    static constexpr int kNumberCacheBits = 10;

    struct NumberText {
        std::uint32_t bits = 0;
        std::string text;
    };

    // An open array or object.
    struct Level {
        std::string_view key; // of the member being written, in an object
        std::size_t items = 0;
        bool array = false;
    };

    void NewItem()
    {
        text += levels.back().items++ == 0 ? "\n" : ",\n";
        Indent();
    }
    void Indent() { text.append(4 * levels.size(), ' '); }

    void RequireFinite(float value) const
    {
        if (!std::isfinite(value))
            throw SceneDocumentError(Place() + " is not a finite number");
    }

    // Where the value being written sits in its entry, such as "Mesh.Clips[1].Name". The
    // outermost level is the root array, whose entries are named by the caller.
    std::string Place() const
    {
        std::string place;
        for (std::size_t i = 1; i < levels.size(); ++i) {
            if (levels[i].array) {
                place += "[" + std::to_string(levels[i].items - 1) + "]";
            } else {
                if (!place.empty())
                    place += '.';
                place += levels[i].key;
            }
        }
        return place;
    }

    const TextSink& sink;
    std::string text;
    std::vector<Level> levels;
    std::vector<NumberText> numbers = std::vector<NumberText>(std::size_t(1) << kNumberCacheBits);
};

// The writer's side of a row's fields (ComponentTable.h): each field as a member.
struct FieldWriter {
    TextWriter& w;

    void Field(std::string_view key, float value) const { Key(key).Number(value); }
    void Field(std::string_view key, bool value) const { Key(key).Boolean(value); }
    void Field(std::string_view key, const std::string& value) const { Key(key).String(value); }
    void Field(std::string_view key, std::int32_t value) const { Key(key).Integer(value); }
    void Field(std::string_view key, const glm::vec3& value) const { Key(key).Vector(value); }

    // Names go out as keys unescaped, so only those a load accepts are written.
    void Field(std::string_view key, const ScriptParams& params) const
    {
        Key(key).Begin('{');
        for (const auto& [name, value] : params) {
            if (!IsScriptParamName(name))
                throw SceneDocumentError(std::string(key) + ": the parameter name \"" + PrintableUtf8(name) +
                                         "\" is not a Lua identifier");
            w.Key(name);
            std::visit([this](const auto& held) { Value(held); }, value);
        }
        w.End('}');
    }
    void Value(float value) const { w.Number(value); }
    void Value(bool value) const { w.Boolean(value); }
    void Value(const std::string& value) const { w.String(value); }

    template <typename T>
    void Optional(std::string_view key, const T& value) const
    {
        Field(key, value);
    }
    template <typename T>
    void Optional(std::string_view key, const T& value, const T& omitted) const
    {
        if (value != omitted)
            Field(key, value);
    }
    void OptionalWithin(std::string_view key, std::int32_t value, std::int32_t omitted, std::int32_t,
                        std::int32_t) const
    {
        Optional(key, value, omitted);
    }

    template <typename T, typename Fields>
    void List(std::string_view key, const std::vector<T>& items, Fields fields) const
    {
        Key(key).Begin('[');
        for (const T& item : items) {
            w.Element();
            Object(item, fields);
        }
        w.End(']');
    }

    template <typename T, typename Fields>
    void Object(const T& record, Fields fields) const
    {
        w.Begin('{');
        fields(*this, record);
        w.End('}');
    }

    TextWriter& Key(std::string_view key) const
    {
        w.Key(key);
        return w;
    }
};

// Keys in sorted order, as the library's objects keep them: the table's order.
void WriteEntity(TextWriter& w, Scene& scene, EntityHandle e)
{
    const FieldWriter file{w};
    w.Begin('{');
    ForEachComponent([&](const auto& row) {
        const auto* component = scene.try_get<RecordOf<decltype(row)>>(e);
        if (!component)
            return;
        if constexpr (std::remove_cvref_t<decltype(row)>::kBareValue) {
            file.Field(row.key, component->*row.fields);
        } else if (row.inEntity) {
            row.fields(file, *component);
        } else {
            file.Key(row.key);
            file.Object(*component, row.fields);
        }
    });
    w.End('}');
}

} // namespace

void WriteSceneText(Scene& scene, const TextSink& sink)
{
    TextWriter w(sink);
    int entry = 0;
    scene.view<TagComponent>().each([&](EntityHandle e, const TagComponent& tag) {
        if (entry++ == 0)
            w.Begin('[');
        w.Element();
        try {
            WriteEntity(w, scene, e);
        } catch (const SceneDocumentError& error) {
            throw SceneDocumentError("entry " + std::to_string(entry) + " (\"" + PrintableUtf8(tag.tag) +
                                     "\"): " + error.what());
        }
        w.Pass();
    });
    if (entry == 0)
        w.Null();
    else
        w.End(']');
    w.LineEnd();
    w.Pass(true);
}

} // namespace Lmf
