/*
 * Turns a JSON input map into a list of bindings per action name, and tests such a list against
 * the frame's keys and pads. LoadActionMap hands the file's text to ParseActionMap, which has
 * ParseBinding sort each name into a key or a pad button. AnyBindingDown and AnyBindingPressed
 * share one loop and differ in the query and pad test they give it.
 */
#include "sim/InputActions.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/ConsoleLog.h"
#include "sim/EngineFunctions.h"
#include "sim/GamePads.h"
#include "sim/ScriptNames.h"

namespace Lmf {

namespace {

constexpr std::string_view kPadPrefix = "PAD_";

bool ParseBinding(const std::string& name, InputBinding& binding)
{
    if (IsScriptKeyName(name)) {
        binding.key = name;
        return true;
    }
    if (name.rfind(kPadPrefix, 0) != 0)
        return false;
    // "PAD_A" leaves "A", which is place 0. An unknown button leaves -1, no valid index, so the
    // caller must drop the binding on false.
    const std::optional<int> button = PadButtonIndex(std::string_view(name).substr(kPadPrefix.size()));
    binding.padButton = button.value_or(-1);
    return button.has_value();
}

template <class Test>
bool AnyBinding(const std::vector<InputBinding>& bindings, const KeyQuery ScriptInput::*query, const ScriptInput* input,
                Test padTest)
{
    for (const InputBinding& binding : bindings) {
        // An empty key marks a pad button. Without input or its query, a key binding counts as not
        // down and the loop goes on to the next.
        if (binding.key.empty() ? padTest(binding.padButton)
                                : input && input->*query && (input->*query)(binding.key))
            return true;
    }
    return false;
}

} // namespace

bool ParseActionMap(const std::string& text, ActionMap& map, std::string& error)
{
    // With exceptions turned off, bad text comes back as a discarded value.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "not JSON";
        return false;
    }
    if (!json.is_object()) {
        error = "not an object of action names";
        return false;
    }
    // Filled apart from map, so a failure halfway leaves the caller's map as it was.
    ActionMap parsed;
    for (const auto& [action, names] : json.items()) {
        if (!names.is_array()) {
            error = "action '" + action + "' is not a list of key and button names";
            return false;
        }
        // Makes the entry even when the list is empty: such an action is known but never down.
        std::vector<InputBinding>& bindings = parsed.actions[action];
        for (const nlohmann::json& name : names) {
            InputBinding binding;
            if (!name.is_string() || !ParseBinding(name.get<std::string>(), binding)) {
                error = "action '" + action + "': " + name.dump() + " is no key or pad button name";
                return false;
            }
            bindings.push_back(std::move(binding));
        }
    }
    map = std::move(parsed);
    return true;
}

ActionMap LoadActionMap(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return {};
    ActionMap map;
    std::string error = "cannot be read";
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file inserts nothing and sets the fail bit, so it is reported as "cannot
    // be read", as a directory is.
    if (std::filesystem::is_regular_file(path, ec) && file && text << file.rdbuf() &&
        ParseActionMap(text.str(), map, error))
        return map;
    PrintError("Failed to load input map: " + path + " (" + error + "); no actions");
    return {};
}

bool AnyBindingDown(const std::vector<InputBinding>& bindings, const ScriptInput* input, const PadLayer& pads)
{
    return AnyBinding(bindings, &ScriptInput::keyDown, input, [&pads](int button) { return pads.Down(0, button); });
}

bool AnyBindingPressed(const std::vector<InputBinding>& bindings, const ScriptInput* input, const PadLayer& pads)
{
    return AnyBinding(bindings, &ScriptInput::keyPressed, input, [&pads](int button) { return pads.Pressed(0, button); });
}

} // namespace Lmf
