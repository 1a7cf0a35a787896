/*
 * Saves Lua values under a name as JSON files and loads them back. Saving walks the value, Encode
 * and EncodeTable calling each other and appending to one `text`, and writes the file when that
 * text differs from the last one known for the name. Loading takes the parsed value from `known`,
 * or from the file if the name is not there yet, and Push rebuilds it as Lua values. A failure is
 * left in `error`: SaveData raises it in the script, LoadData prints it and returns nil.
 */
#include "sim/SavedData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <lua.hpp>

#include "base/ConsoleLog.h"
#include "base/RegularFile.h"
#include "base/ReplaceFile.h"
#include "base/Utf8.h"
#include "sim/EngineFunctions.h"
#include "sim/ScriptArguments.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

// The deepest nesting of arrays and objects in JSON text, counted without parsing: the reader
// and the tables built from it must not go deeper than saving allows.
int NestingDepth(std::string_view text)
{
    // The text [{"a":"]"}] gives 2, as the bracket inside the string does not count.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below 0 and make the count too low, but such text is
            // not JSON and the parser refuses it.
            --depth;
        }
    }
    return deepest;
}

// Takes finite numbers only. to_chars writes the shortest digits that read back as the same
// number: 0.1 stays 0.1 and 1e100 becomes 1e+100, but 2.0 comes out as a bare 2 and needs the
// ending.
void AppendNumber(std::string& text, lua_Number number)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
    // Kept apart from a whole number, so it loads as the same kind of number.
    if (std::find_if(digits, end, [](char c) { return c == '.' || c == 'e'; }) == end)
        text += ".0";
}

void AppendString(std::string& text, std::string_view value)
{
    static constexpr char kHex[] = "0123456789abcdef";
    text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            text += "\\u00";
            text += kHex[(c >> 4) & 0xF];
            text += kHex[c & 0xF];
        } else {
            text += c;
        }
    }
    text += '"';
}

std::string_view CheckName(lua_State* state, const char* function)
{
    const std::string_view name = CheckText(state, 1, function, "the name");
    if (!IsSavedDataName(name))
        RaiseScriptError(state, function,
                         "the name '%s' must be 1 to %d letters, digits, '_' and '-'", lua_tostring(state, 1),
                         static_cast<int>(kMaxSavedNameLength));
    return name;
}

} // namespace

fs::path SavedDataFolder()
{
    fs::path base;
    // A relative XDG_DATA_HOME is passed over for HOME. An empty path stands for no folder, which
    // Save reports and Read treats as nothing saved.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    std::error_code ec;
    // Saves belong to the name of the working directory: started in /games/pong, the path ends in
    // lumenforge/pong. The root directory or a failed look-up gives no name, hence the fallback.
    std::string game = fs::current_path(ec).filename().string();
    if (game.empty() || game == "." || game == "..")
        game = "game";
    return base / "lumenforge" / game;
}

// The name becomes a file name in PathOf, so with no '/' or '.' it cannot lead out of the folder:
// save-1 passes, ../save does not.
bool IsSavedDataName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxSavedNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-';
           });
}

fs::path SavedData::PathOf(std::string_view name) const { return folder / (std::string(name) + ".json"); }

bool SavedData::Fail(std::string why)
{
    error = std::move(why);
    return false;
}

// `depth` counts the tables around this value. On failure `text` and `open` keep what was added so
// far; Save clears them before the next walk.
bool SavedData::Encode(lua_State* state, int index, int depth)
{
    switch (lua_type(state, index)) {
    case LUA_TNIL:
        // nil is written as null, which loads as nil again. A missing argument is LUA_TNONE
        // instead and is refused in the default case.
        text += "null";
        break;
    case LUA_TBOOLEAN:
        text += lua_toboolean(state, index) ? "true" : "false";
        break;
    case LUA_TNUMBER:
        if (lua_isinteger(state, index)) {
            char digits[24];
            text.append(digits, std::to_chars(digits, digits + sizeof digits, lua_tointeger(state, index)).ptr);
        } else if (const lua_Number number = lua_tonumber(state, index); std::isfinite(number)) {
            AppendNumber(text, number);
        } else {
            return Fail(std::string("a number that is not finite (") + (std::isnan(number) ? "nan" : "inf") +
                        ") cannot be saved");
        }
        break;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* value = lua_tolstring(state, index, &length);
        if (length > kMaxSavedBytes)
            return Fail("the value takes more than 1 MiB as JSON");
        if (!IsValidUtf8({value, length}))
            return Fail("a string that is not UTF-8 text cannot be saved");
        AppendString(text, {value, length});
        break;
    }
    case LUA_TTABLE:
        return EncodeTable(state, index, depth);
    default:
        return Fail(std::string("a ") + luaL_typename(state, index) +
                    " cannot be saved (numbers, strings, booleans and tables of them can)");
    }
    return text.size() <= kMaxSavedBytes || Fail("the value takes more than 1 MiB as JSON");
}

bool SavedData::EncodeTable(lua_State* state, int index, int depth)
{
    // A relative index would point elsewhere once keys and values are pushed.
    index = lua_absindex(state, index);
    const void* table = lua_topointer(state, index);
    // `open` holds the tables around this one, not those already finished: a table used twice side
    // by side is written twice, while t.a = t is refused.
    if (std::find(open.begin(), open.end(), table) != open.end())
        return Fail("the value holds itself (a table inside itself cannot be saved)");
    // The outermost table has depth 0, so exactly kMaxSavedDepth levels pass, the same limit Read
    // sets on a file.
    if (depth >= kMaxSavedDepth)
        return Fail("tables nested deeper than " + std::to_string(kMaxSavedDepth) + " cannot be saved");
    if (lua_getmetatable(state, index)) {
        lua_pop(state, 1);
        return Fail("a table with a metatable (such as an entity) cannot be saved");
    }
    // Each level can leave a key and a value on the stack while it encodes the value, so deep
    // nesting would outrun the slots Lua gives a C function at the start.
    if (!lua_checkstack(state, 4))
        return Fail("the value is nested too deep");
    // Keys all strings make an object; keys 1 to n a list.
    lua_Integer count = 0;
    // An empty table leaves both true and is written as {}.
    bool strings = true;
    bool sequence = true;
    lua_pushnil(state);
    while (lua_next(state, index)) {
        ++count;
        if (lua_type(state, -2) == LUA_TSTRING) {
            sequence = false;
        } else {
            strings = false;
            sequence = sequence && lua_isinteger(state, -2) && lua_tointeger(state, -2) >= 1;
        }
        lua_pop(state, 1);
    }
    if (!strings && !sequence)
        return Fail("a table's keys must be all strings, or the whole numbers 1 to n");
    // Whole keys from 1, as many as there are keys: each of 1 to count is there.
    if (!strings) {
        // Keys 1, 2 and 4 give a count of 3, but index 3 is absent, so they are refused.
        for (lua_Integer i = 1; i <= count; ++i) {
            const bool present = lua_rawgeti(state, index, i) != LUA_TNIL;
            lua_pop(state, 1);
            if (!present)
                return Fail("a table's keys must be all strings, or the whole numbers 1 to n");
        }
    }
    open.push_back(table);
    if (strings) {
        text += '{';
        bool first = true;
        lua_pushnil(state);
        while (lua_next(state, index)) {
            if (!first)
                text += ',';
            first = false;
            std::size_t length = 0;
            // Keys here are known to be strings. lua_tolstring would change a number key in place
            // and upset lua_next.
            const char* key = lua_tolstring(state, -2, &length);
            if (!IsValidUtf8({key, length})) {
                lua_pop(state, 2);
                return Fail("a key that is not UTF-8 text cannot be saved");
            }
            AppendString(text, {key, length});
            text += ':';
            if (!Encode(state, -1, depth + 1)) {
                lua_pop(state, 2);
                return false;
            }
            lua_pop(state, 1);
        }
        text += '}';
    } else {
        text += '[';
        for (lua_Integer i = 1; i <= count; ++i) {
            if (i > 1)
                text += ',';
            lua_rawgeti(state, index, i);
            const bool encoded = Encode(state, -1, depth + 1);
            lua_pop(state, 1);
            if (!encoded)
                return false;
        }
        text += ']';
    }
    open.pop_back();
    return true;
}

bool SavedData::Save(lua_State* state, std::string_view name, int index)
{
    text.clear();
    open.clear();
    error.clear();
    if (folder.empty())
        return Fail("there is no data folder: neither $XDG_DATA_HOME nor $HOME is set");
    if (!Encode(state, lua_absindex(state, index), 0))
        return false;
    text += '\n';
    // lua_next promises no order, so equal tables can give different texts; that costs an extra
    // write and nothing else.
    if (const auto last = known.find(name); last != known.end() && last->second.text == text)
        return true;
    const FileResult result = ReplaceFile(PathOf(name).string(), [this](const TextSink& sink) { sink(text); });
    if (!result.ok)
        return Fail(result.error);
    // Updated only after the write worked, so a failed save is tried again next time. The value is
    // parsed from the text, so later changes to the script's table do not reach it.
    known.insert_or_assign(std::string(name), Known{text, nlohmann::json::parse(text)});
    return true;
}

const nlohmann::json& SavedData::Read(std::string_view name)
{
    static const nlohmann::json kNothing;
    error.clear();
    // Once known, a name is answered from memory, so a change made to the file from outside is not
    // seen.
    if (const auto last = known.find(name); last != known.end())
        return last->second.value;
    if (folder.empty())
        return kNothing;
    const std::string path = PathOf(name).string();
    std::error_code ec;
    // A missing file is no error: it is remembered as null, so the next load skips the disk.
    // symlink_status does not follow links, so a dangling one counts as present and goes on to the
    // read.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return known.insert_or_assign(std::string(name), Known{}).first->second.value;
    std::string content;
    std::string why;
    if (!ReadRegularFile(path, 2 * kMaxSavedBytes, content, why)) {
        // Failures are not put in `known`, so the next load tries the file again.
        Fail(path + " does not read: " + why);
        return kNothing;
    }
    if (NestingDepth(content) > kMaxSavedDepth) {
        Fail(path + " does not read: tables nested deeper than " + std::to_string(kMaxSavedDepth));
        return kNothing;
    }
    nlohmann::json value = nlohmann::json::parse(content, nullptr, false);
    if (value.is_discarded()) {
        Fail(path + " does not read: it is not JSON");
        return kNothing;
    }
    return known.insert_or_assign(std::string(name), Known{std::move(content), std::move(value)}).first->second.value;
}

// Leaves exactly one value on the stack. Each level of nesting keeps its table, and in an object
// the key too, below the child being pushed, so the stack is grown at every level.
void SavedData::Push(lua_State* state, const nlohmann::json& value)
{
    luaL_checkstack(state, 3, "LoadData: the saved value is nested too deep");
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        lua_pushboolean(state, value.get<bool>());
        break;
    case nlohmann::json::value_t::number_integer:
        lua_pushinteger(state, value.get<std::int64_t>());
        break;
    case nlohmann::json::value_t::number_unsigned: // what the library makes of a whole number from 0 up
        // Above 2^63 - 1 a Lua integer would overflow, so 9223372036854775808 loads as a float.
        if (const auto number = value.get<std::uint64_t>(); number <= std::uint64_t{LUA_MAXINTEGER})
            lua_pushinteger(state, static_cast<lua_Integer>(number));
        else
            lua_pushnumber(state, static_cast<lua_Number>(number));
        break;
    case nlohmann::json::value_t::number_float:
        lua_pushnumber(state, value.get<double>());
        break;
    case nlohmann::json::value_t::string: {
        const std::string& string = value.get_ref<const std::string&>();
        lua_pushlstring(state, string.data(), string.size());
        break;
    }
    case nlohmann::json::value_t::array: {
        lua_createtable(state, static_cast<int>(std::min<std::size_t>(value.size(), 1 << 20)), 0);
        lua_Integer i = 0;
        for (const nlohmann::json& element : value) {
            // A null pushes nil but still takes up its index: [1, null, 3] fills 1 and 3 and
            // leaves 2 empty.
            Push(state, element);
            lua_rawseti(state, -2, ++i);
        }
        break;
    }
    case nlohmann::json::value_t::object:
        lua_createtable(state, 0, static_cast<int>(std::min<std::size_t>(value.size(), 1 << 20)));
        for (auto member = value.begin(); member != value.end(); ++member) {
            lua_pushlstring(state, member.key().data(), member.key().size());
            Push(state, member.value());
            lua_rawset(state, -3);
        }
        break;
    default:
        lua_pushnil(state);
    }
}

void SavedData::Load(lua_State* state, std::string_view name)
{
    // The value stays in the map while it is pushed: a Lua error on the way leaks nothing.
    Push(state, Read(name));
}

int SaveData(lua_State* state)
{
    const std::string_view name = CheckName(state, "SaveData");
    SavedData& saved = TargetsOf(state).saved;
    // The "%s" keeps a '%' in the message, say from a path, from being read as a format.
    if (!saved.Save(state, name, 2))
        RaiseScriptError(state, "SaveData", "%s", saved.Error().c_str());
    return 0;
}

int LoadData(lua_State* state)
{
    const std::string_view name = CheckName(state, "LoadData");
    SavedData& saved = TargetsOf(state).saved;
    saved.Load(state, name);
    // On failure Load has already pushed nil, so there is one result either way.
    if (!saved.Error().empty())
        PrintError("[LUA RUNTIME] LoadData: " + saved.Error() + "; it reads as nil");
    return 1;
}

} // namespace Lmf
