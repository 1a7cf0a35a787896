/*
 * Hooks an editor object's settings into Dear ImGui's ini handling, with one handler per type
 * name.
 */
#include "editor/IniSection.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace Lmf {

void InstallIniSection(const IniSectionHandler& handler, void* owner)
{
    if (ImGuiSettingsHandler* installed = ImGui::FindSettingsHandler(handler.type)) {
        // Only the owner changes; the callbacks stay those of the first registration.
        installed->UserData = owner;
        return;
    }
    ImGuiSettingsHandler registered;
    registered.TypeName = handler.type;
    // FindSettingsHandler looks handlers up by this hash of the type name.
    registered.TypeHash = ImHashStr(handler.type);
    registered.ReadOpenFn = handler.open;
    registered.ReadLineFn = handler.readLine;
    registered.WriteAllFn = handler.write;
    registered.UserData = owner;
    GImGui->SettingsHandlers.push_back(registered);
}

} // namespace Lmf
