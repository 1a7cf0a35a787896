// The "Asset Browser": a grid of the current folder's entries below "assets". Files are dragged
// out of it as "CONTENT_BROWSER_ITEM"; folders are entered with a click.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include <imgui.h>

#include "editor/Panels.h"
#include "editor/PathPayload.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

constexpr float kCellWidth = 112.0f;
constexpr float kThumbnailSize = 96.0f;
const ImVec4 kFolderColor(0.5f, 0.4f, 0.2f, 1.0f);
const ImVec4 kFileColor(0.2f, 0.2f, 0.2f, 1.0f);

void ShowListingError(const fs::path& folder, const std::error_code& error)
{
    ImGui::TextColored(kErrorTextColor, "Cannot list %s: %s", folder.string().c_str(), error.message().c_str());
}

// One grid cell. Returns true when it is a folder and was clicked. A double-click on a scene
// file under assets/scenes opens it.
bool DrawEntry(EditorState& state, const fs::directory_entry& entry, const std::string& name, bool isFolder)
{
    ImGui::PushID(name.c_str());
    ImGui::PushStyleColor(ImGuiCol_Button, isFolder ? kFolderColor : kFileColor);
    const bool clicked = ImGui::Button(name.c_str(), ImVec2(kThumbnailSize, kThumbnailSize));
    if (!isFolder && ImGui::BeginDragDropSource()) {
        SetPathPayload(entry.path());
        ImGui::Text("%s", name.c_str());
        ImGui::EndDragDropSource();
    }
    if (!isFolder && ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) &&
        entry.path().parent_path() == fs::path(kScenesFolder) && IsSceneFile(name))
        RequestOpenScene(state, entry.path().generic_string());
    ImGui::PopStyleColor();
    ImGui::TextWrapped("%s", name.c_str());
    ImGui::NextColumn();
    ImGui::PopID();
    return clicked && isFolder;
}

// Lists the folder into the grid; any listing error ends the grid with one error line.
void DrawFolder(EditorState& state)
{
    const fs::path folder = state.currentDirectory;
    std::error_code error;
    if (!fs::exists(folder, error)) {
        if (error)
            ShowListingError(folder, error);
        return;
    }
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::string name;
        try {
            name = it->path().filename().string();
        } catch (const std::exception&) {
            error = std::make_error_code(std::errc::illegal_byte_sequence);
            break;
        }
        std::error_code typeError;
        const bool isFolder = it->is_directory(typeError);
        if (DrawEntry(state, *it, name, isFolder))
            state.currentDirectory /= name;
    }
    if (error) {
        ImGui::Columns(1);
        ShowListingError(folder, error);
    }
}

} // namespace

int AssetBrowserColumns(float contentWidth) { return std::max(1, static_cast<int>(contentWidth / kCellWidth)); }

void DrawAssetBrowser(EditorState& state)
{
    BeginPanel(Panel::AssetBrowser);
    if (state.currentDirectory != fs::path("assets") && ImGui::Button("<-"))
        state.currentDirectory = state.currentDirectory.parent_path();
    ImGui::Columns(AssetBrowserColumns(ImGui::GetContentRegionAvail().x), nullptr, false);
    DrawFolder(state);
    ImGui::Columns(1);
    ImGui::End();
}

} // namespace Lmf
