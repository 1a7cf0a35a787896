// The "Asset Browser": a grid of the current folder's entries below "assets", folders first and
// then files, each by name, images with a thumbnail of themselves and models, scripts, scenes and
// sounds each in a tile of their own. Files are dragged out of it as "CONTENT_BROWSER_ITEM"; folders are
// entered with a click. The folder is listed once (again when it changes), and only the rows in
// sight are laid out, so a folder of thousands of files costs what a small one does.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include <imgui.h>

#include "base/ConsoleLog.h"
#include "editor/AssetTiles.h"
#include "editor/Panels.h"
#include "editor/PathPayload.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

constexpr float kCellWidth = 112.0f;
constexpr float kThumbnailSize = 96.0f;
constexpr int kLabelLines = 2; // a longer name is cut, so that every row has the same height
constexpr float kThumbnailInset = 4.0f; // tile colour left around a thumbnail

// A double-click on a scene file under assets/scenes opens it in edit mode, as the "File" menu
// does; in play mode one line says why nothing opens.
void OpenSceneTile(EditorState& state, const fs::path& path, bool editing)
{
    if (editing)
        RequestOpenScene(state, path.generic_string());
    else
        PrintLine("Scenes open in edit mode: press STOP, then open " + path.filename().string() + " again");
}

// Over the button just drawn: an image's thumbnail once it is ready (on the tile's colour, which
// hides the name drawn on the button), else the kind's badge in the corner.
void DrawTileFace(EditorState& state, const AssetEntry& entry, const AssetTileStyle& style)
{
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    if (style.kind == AssetKind::Image) {
        const Thumbnails::Thumbnail& thumbnail = state.thumbnails.Ask(entry.path);
        if (!thumbnail.texture)
            return;
        const ImVec2 room(max.x - min.x - 2.0f * kThumbnailInset, max.y - min.y - 2.0f * kThumbnailInset);
        const float scale = std::min(room.x / static_cast<float>(thumbnail.size.x),
                                     room.y / static_cast<float>(thumbnail.size.y));
        const ImVec2 shown(static_cast<float>(thumbnail.size.x) * scale, static_cast<float>(thumbnail.size.y) * scale);
        const ImVec2 at(min.x + (max.x - min.x - shown.x) * 0.5f, min.y + (max.y - min.y - shown.y) * 0.5f);
        drawList->AddRectFilled(ImVec2(min.x + 1.0f, min.y + 1.0f), ImVec2(max.x - 1.0f, max.y - 1.0f),
                                ImGui::GetColorU32(style.color));
        drawList->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(thumbnail.texture.Get())), at,
                           ImVec2(at.x + shown.x, at.y + shown.y));
    } else if (style.badge[0] != '\0') {
        drawList->AddText(ImVec2(min.x + kThumbnailInset, min.y + kThumbnailInset),
                          ImGui::GetColorU32(ImVec4(1.0f, 1.0f, 1.0f, 0.7f)), style.badge);
    }
}

// One tile at the cursor: the button, and the name below it within width. Returns true when it
// is a folder and was clicked.
bool DrawEntry(EditorState& state, const AssetEntry& entry, float width, bool editing)
{
    const char* name = entry.name.c_str();
    const AssetTileStyle& style = TileStyle(KindOf(entry));
    ImGui::PushID(name);
    ImGui::PushStyleColor(ImGuiCol_Button, style.color);
    const bool clicked = ImGui::Button(name, ImVec2(kThumbnailSize, kThumbnailSize));
    DrawTileFace(state, entry, style);
    if (!entry.isFolder && ImGui::BeginDragDropSource()) {
        SetPathPayload(entry.path);
        ImGui::Text("%s", name);
        ImGui::EndDragDropSource();
    }
    if (!entry.isFolder && ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) &&
        entry.path.parent_path() == fs::path(kScenesFolder) && IsSceneFile(entry.name))
        OpenSceneTile(state, entry.path, editing);
    ImGui::PopStyleColor();
    // Drawn, not laid out: the label never makes its row taller.
    const ImVec2 at(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + ImGui::GetStyle().ItemSpacing.y);
    const ImVec4 clip(at.x, at.y, at.x + width, at.y + kLabelLines * ImGui::GetTextLineHeight());
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), at, ImGui::GetColorU32(ImGuiCol_Text),
                                        name, nullptr, width, &clip);
    ImGui::PopID();
    return clicked && entry.isFolder;
}

// The listed entries as rows of tiles, only those in sight; then the listing's error, if any.
void DrawTiles(EditorState& state, bool editing)
{
    const std::vector<AssetEntry>& entries = state.assets.Entries();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::GetContentRegionAvail().x;
    const int columns = AssetBrowserColumns(width);
    const float cellWidth = width / static_cast<float>(columns);
    const float rowHeight = kThumbnailSize + kLabelLines * ImGui::GetTextLineHeight() + 2.0f * style.ItemSpacing.y;
    const int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
    std::string entered;
    ImGuiListClipper clipper;
    clipper.Begin(rows, rowHeight);
    while (clipper.Step()) {
        for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
            const ImVec2 rowStart = ImGui::GetCursorScreenPos();
            for (int column = 0; column < columns; ++column) {
                const std::size_t index = static_cast<std::size_t>(row * columns + column);
                if (index >= entries.size())
                    break;
                ImGui::SetCursorScreenPos(ImVec2(rowStart.x + column * cellWidth, rowStart.y));
                if (DrawEntry(state, entries[index], cellWidth - style.ItemSpacing.x, editing))
                    entered = entries[index].name;
            }
            ImGui::SetCursorScreenPos(rowStart);
            ImGui::Dummy(ImVec2(width, rowHeight - style.ItemSpacing.y));
        }
    }
    clipper.End();
    if (!state.assets.Error().empty())
        ImGui::TextColored(kErrorTextColor, "Cannot list %s: %s", state.currentDirectory.string().c_str(),
                           state.assets.Error().c_str());
    if (!entered.empty())
        state.currentDirectory /= entered;
}

} // namespace

int AssetBrowserColumns(float contentWidth) { return std::max(1, static_cast<int>(contentWidth / kCellWidth)); }

void DrawAssetBrowser(EditorState& state, bool editing)
{
    BeginPanel(Panel::AssetBrowser);
    // The line of "<-" is kept at the root too, so the tiles do not move when it comes and goes.
    if (state.currentDirectory == fs::path("assets"))
        ImGui::Dummy(ImVec2(0.0f, ImGui::GetFrameHeight()));
    else if (ImGui::Button("<-"))
        state.currentDirectory = state.currentDirectory.parent_path();
    state.assets.Update(state.currentDirectory, ImGui::GetTime());
    DrawTiles(state, editing);
    state.thumbnails.DecodeAsked(); // those of the tiles in sight, a few a frame
    ImGui::End();
}

} // namespace Lmf
