#pragma once
// Saved data of a game ("SaveData", "LoadData"): Lua values kept as JSON files in a folder of the
// game's own under the user's data folder, so they last across plays and runs of the program and
// never mix with the game's assets.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct lua_State;

namespace Lmf {

inline constexpr std::size_t kMaxSavedBytes = std::size_t{1} << 20; // one value's JSON text
inline constexpr std::size_t kMaxSavedNameLength = 64;
inline constexpr int kMaxSavedDepth = 100; // tables inside tables

// $XDG_DATA_HOME (when it is an absolute path), else ~/.local/share, then "lumenforge" and the
// name of the folder the game runs in (its working folder). Empty when neither is set.
std::filesystem::path SavedDataFolder();

// 1 to kMaxSavedNameLength letters, digits, '_' and '-'.
bool IsSavedDataName(std::string_view name);

class SavedData {
public:
    SavedData() : SavedData(SavedDataFolder()) {}
    explicit SavedData(std::filesystem::path folder) : folder(std::move(folder)) {}

    // The file a name is saved in.
    std::filesystem::path PathOf(std::string_view name) const;

    // Writes the value at index under name, replacing the file whole. False with Error() set when
    // the value cannot be saved or the file not written; a value whose text is what was last
    // written under the name is not written again.
    bool Save(lua_State* state, std::string_view name, int index);

    // Pushes what was saved under name, or nil when nothing was. A file that does not read is
    // nil with Error() set, and is read again at the next load.
    void Load(lua_State* state, std::string_view name);

    const std::string& Error() const { return error; }

private:
    // The Lua calls below may leave by a Lua error, past any local with a destructor; what they
    // build is kept in members instead.
    bool Encode(lua_State* state, int index, int depth);
    bool EncodeTable(lua_State* state, int index, int depth);
    bool Fail(std::string why);
    // The value saved under name, from the file the first time: null when there is none, or
    // when the file does not read (Error() then says why).
    const nlohmann::json& Read(std::string_view name);
    // Nested no deeper than saving allows.
    void Push(lua_State* state, const nlohmann::json& value);

    std::filesystem::path folder;
    std::string text;                       // the value being saved, as JSON
    std::vector<const void*> open;          // the tables being encoded, outermost first
    // What this engine last wrote or read under each name, so that saving the same value again
    // writes nothing and a load reads no file: the game's own saves are the only writers.
    struct Known {
        std::string text;      // empty when there is no file
        nlohmann::json value;
    };
    std::map<std::string, Known, std::less<>> known;
    std::string error;
};

// The global functions "SaveData(name, value)" and "LoadData(name)", for the engine's table of
// functions.
int SaveData(lua_State* state);
int LoadData(lua_State* state);

} // namespace Lmf
