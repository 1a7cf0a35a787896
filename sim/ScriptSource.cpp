#include "sim/ScriptSource.h"

#include "base/RegularFile.h"

namespace Lmf {

namespace {

// Passes the pieces of another reader on, refusing a precompiled chunk at its first byte.
struct TextOnlyReader {
    lua_Reader reader;
    void* data;
    const char* who;
    bool first = true;
};

const char* ReadTextOnly(lua_State* state, void* data, std::size_t* size)
{
    auto& text = *static_cast<TextOnlyReader*>(data);
    const char* piece = text.reader(state, text.data, size);
    if (text.first && piece && *size > 0) {
        text.first = false;
        if (piece[0] == LUA_SIGNATURE[0]) {
            // Raised inside lua_load, which catches it as the load's failure.
            lua_pushfstring(state, "%s: a precompiled chunk is refused (scripts run from Lua source text only)",
                            text.who);
            lua_error(state);
        }
    }
    return piece;
}

// Hands the whole of a string over in one piece.
struct WholeText {
    std::string_view text;
    bool given = false;
};

const char* ReadWhole(lua_State*, void* data, std::size_t* size)
{
    auto& whole = *static_cast<WholeText*>(data);
    if (whole.given) {
        *size = 0;
        return nullptr;
    }
    whole.given = true;
    *size = whole.text.size();
    return whole.text.data();
}

// What luaL_loadfilex skips: a UTF-8 byte order mark, then a first line starting with '#' (a
// "#!" line), whose end of line is kept so that line numbers stay right; a precompiled chunk
// after such a line is met at its first byte, as Lua would.
std::string_view WithoutFileHeader(std::string_view source)
{
    if (source.starts_with("\xEF\xBB\xBF"))
        source.remove_prefix(3);
    if (source.starts_with('#')) {
        const std::size_t end = source.find('\n');
        source.remove_prefix(end == std::string_view::npos ? source.size() : end);
        if (source.size() > 1 && source[1] == LUA_SIGNATURE[0])
            source.remove_prefix(1);
    }
    return source;
}

} // namespace

bool ReadScriptSource(const std::string& path, std::string& source, std::string& error)
{
    std::string why;
    if (ReadRegularFile(path, kLargestScriptFile, source, why))
        return true;
    error = "cannot open " + path + ": " + why;
    return false;
}

int LoadScriptSource(lua_State* state, std::string_view source, const std::string& path)
{
    return LoadText(state, WithoutFileHeader(source), ("@" + path).c_str(), path.c_str());
}

int LoadScriptFile(lua_State* state, const std::string& path)
{
    std::string source;
    std::string error;
    if (!ReadScriptSource(path, source, error)) {
        lua_pushlstring(state, error.data(), error.size());
        return LUA_ERRFILE;
    }
    return LoadScriptSource(state, source, path);
}

int LoadText(lua_State* state, lua_Reader reader, void* data, const char* chunkName, const char* who)
{
    TextOnlyReader text{reader, data, who};
    return lua_load(state, ReadTextOnly, &text, chunkName, "t");
}

int LoadText(lua_State* state, std::string_view text, const char* chunkName, const char* who)
{
    WholeText whole{text};
    return LoadText(state, ReadWhole, &whole, chunkName, who);
}

} // namespace Lmf
