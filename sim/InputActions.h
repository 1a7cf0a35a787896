#pragma once
// Named actions a game reads instead of keys ("jump", "left"), from an optional input map: a
// JSON object of action name to a list of key names ("SPACE", "A", as IsKeyDown takes them) and
// pad 1's buttons with "PAD_" before the button's name ("PAD_A", "PAD_DPAD_LEFT").

#include <string>
#include <unordered_map>
#include <vector>

namespace Lmf {

class PadLayer;
struct ScriptInput;

inline constexpr char kInputMapPath[] = "assets/input.json";

struct InputBinding {
    std::string key; // a key name, or empty for a pad button
    int padButton = -1;
};

struct ActionMap {
    std::unordered_map<std::string, std::vector<InputBinding>> actions;
};

// The map in text; false with error set when it is no such map (not JSON, not an object of
// lists of names, or a name that is no key or pad button).
bool ParseActionMap(const std::string& text, ActionMap& map, std::string& error);

// The map in the file at path: none when there is no file; a file that does not read or parse
// gives none too, with one line naming it.
ActionMap LoadActionMap(const std::string& path);

// Whether any of the bindings is down, or went down since the last frame.
bool AnyBindingDown(const std::vector<InputBinding>& bindings, const ScriptInput* input, const PadLayer& pads);
bool AnyBindingPressed(const std::vector<InputBinding>& bindings, const ScriptInput* input, const PadLayer& pads);

} // namespace Lmf
