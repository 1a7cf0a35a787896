/*
 * Converts the gizmo options to "Key=value" lines and back, with both directions walking one
 * table, so an option added there is saved and read alike. ImGui drives it through the section
 * handlers: opening the section yields the options object, each line then goes through
 * ReadGizmoOptionLine to Store, and writing goes through SerialiseGizmoOptions. Lines are applied
 * one by one, so a refused one leaves the other options as they are.
 */
#include "editor/GizmoOptions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "base/ConsoleLog.h"
#include "editor/IniSection.h"

namespace Lmf {

namespace {

// One row per saved option: its key, and where it lives as a flag or a step.
struct OptionRow {
    const char* key;
    // Each row sets exactly one of flag and step; the code tests flag and otherwise uses step
    // unchecked.
    bool GizmoOptions::*flag = nullptr;
    float GizmoSnap::*step = nullptr;
};

constexpr OptionRow kOptionRows[] = {
    {"ShowGrid", &GizmoOptions::showGrid},
    {"ShowColliders", &GizmoOptions::showColliders},
    {"Snap", &GizmoOptions::snap},
    {"TranslateStep", nullptr, &GizmoSnap::translate},
    {"RotateStep", nullptr, &GizmoSnap::rotate},
    {"ScaleStep", nullptr, &GizmoSnap::scale},
};

std::optional<float> ParseNumber(std::string_view text)
{
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing text is refused: "0.5x" parses as 0.5 but stops before the x.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Stores value into the row's option; false when the option cannot take it.
bool Store(GizmoOptions& options, const OptionRow& row, std::string_view value)
{
    if (row.flag) {
        if (value != "0" && value != "1")
            return false;
        options.*row.flag = value == "1";
        return true;
    }
    const auto number = ParseNumber(value);
    // from_chars also accepts "inf" and "nan", so a parsed number can still be unusable.
    if (!number || !std::isfinite(*number) || *number <= 0.0f)
        return false;
    options.steps.*row.step = *number;
    return true;
}

void* OpenSection(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    // A null entry makes ImGui skip the lines of that section.
    return std::strcmp(name, "Options") == 0 ? handler->UserData : nullptr;
}

void ReadSectionLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line)
{
    if (*line != '\0') // imgui.ini ends a section with an empty line
        ReadGizmoOptionLine(*static_cast<GizmoOptions*>(entry), line);
}

void WriteSection(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    const auto& options = *static_cast<const GizmoOptions*>(handler->UserData);
    out->appendf("[Gizmos][Options]\n%s\n", SerialiseGizmoOptions(options).c_str());
}

} // namespace

std::string SerialiseGizmoOptions(const GizmoOptions& options)
{
    std::string text;
    for (const OptionRow& row : kOptionRows) {
        text += row.key;
        text += '=';
        if (row.flag) {
            text += options.*row.flag ? '1' : '0';
        } else {
            char number[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // float, so steps do not drift over saves.
            const auto end = std::to_chars(number, number + sizeof number, options.steps.*row.step).ptr;
            text.append(number, end);
        }
        text += '\n';
    }
    return text;
}

void ReadGizmoOptionLine(GizmoOptions& options, std::string_view line)
{
    const std::size_t equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    for (const OptionRow& row : kOptionRows) {
        // Without the npos test, a bare "Snap" would match its key and pass the whole line as the
        // value.
        if (equals != std::string_view::npos && key == row.key && Store(options, row, line.substr(equals + 1)))
            return;
    }
    PrintLine("Gizmo options in imgui.ini: cannot read \"" + std::string(line) + "\"; that option keeps its value");
}

void InstallGizmoSettings(GizmoOptions& options)
{
    // The handlers reach options through this pointer, so it must outlive ImGui's last read or
    // write of the settings.
    InstallIniSection({"Gizmos", OpenSection, ReadSectionLine, WriteSection}, &options);
}

void MarkGizmoOptionsChanged() { ImGui::MarkIniSettingsDirty(); }

} // namespace Lmf
