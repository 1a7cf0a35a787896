#pragma once
// A section "[Type][Name]" of imgui.ini that an editor object keeps its own settings in, read
// when the file is read (in the first frame) and written whenever Dear ImGui saves it.

struct ImGuiContext;
struct ImGuiSettingsHandler;
struct ImGuiTextBuffer;

namespace Lmf {

struct IniSectionHandler {
    const char* type; // the section's first bracket
    // The entry a section's lines go to (the owner, or null to skip that section).
    void* (*open)(ImGuiContext*, ImGuiSettingsHandler*, const char* name);
    void (*readLine)(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line);
    void (*write)(ImGuiContext*, ImGuiSettingsHandler*, ImGuiTextBuffer* out);
};

// Registers the handler with owner as its data, or, when one of that type is registered
// already (a second editor in one UI context), hands it the new owner.
void InstallIniSection(const IniSectionHandler& handler, void* owner);

} // namespace Lmf
