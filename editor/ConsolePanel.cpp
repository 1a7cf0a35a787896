// The "Console": the lines the engine printed, newest at the bottom, errors in red, a line
// repeated frame after frame once with its count.
#include <imgui.h>

#include "editor/Panels.h"
#include "base/ConsoleLog.h"

namespace Lmf {

void DrawConsole()
{
    BeginPanel(Panel::Console);
    ConsoleBuffer& console = EngineConsole();
    if (ImGui::Button("Clear"))
        console.Clear();
    ImGui::Separator();
    ImGui::BeginChild("##lines", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Follows new lines while the view is at the bottom; a user who scrolled up keeps reading.
    const bool following = ImGui::GetScrollY() >= ImGui::GetScrollMaxY();
    // Only the visible rows are drawn, so thousands of lines cost no more than a screenful.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(console.Size()));
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const ConsoleLine& line = console[static_cast<std::size_t>(row)];
            const bool error = line.kind == LineKind::Error;
            if (error)
                ImGui::PushStyleColor(ImGuiCol_Text, kErrorTextColor);
            ImGui::TextUnformatted(line.text.data(), line.text.data() + line.text.size());
            if (line.repeats > 1) { // printed again frame after frame: how often, after the line
                ImGui::SameLine();
                ImGui::Text("(x%u)", static_cast<unsigned>(line.repeats));
            }
            if (error)
                ImGui::PopStyleColor();
        }
    }
    if (following)
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
    ImGui::End();
}

} // namespace Lmf
