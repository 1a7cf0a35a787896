/*
 * Sorts a listed entry into a kind by its folder flag and name, then gives the colour and badge
 * for that kind from a constant table. The browser calls KindOf and passes the result to TileStyle
 * for each tile it draws.
 */
#include "editor/AssetTiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "editor/EntityFactory.h"
#include "scene/SceneLibrary.h"

namespace Lmf {

namespace {

// Folders and other files keep the colours they always had; each kind gets its own.
const std::array<AssetTileStyle, 7> kTileStyles{{
    {AssetKind::Folder, ImVec4(0.5f, 0.4f, 0.2f, 1.0f), ""},
    {AssetKind::Image, ImVec4(0.2f, 0.2f, 0.2f, 1.0f), ""}, // a plain tile until its thumbnail shows
    {AssetKind::Model, ImVec4(0.2f, 0.3f, 0.55f, 1.0f), "MODEL"},
    {AssetKind::Script, ImVec4(0.2f, 0.45f, 0.25f, 1.0f), "LUA"},
    {AssetKind::Scene, ImVec4(0.45f, 0.25f, 0.5f, 1.0f), "SCENE"},
    {AssetKind::Sound, ImVec4(0.55f, 0.25f, 0.2f, 1.0f), "SOUND"},
    {AssetKind::Other, ImVec4(0.2f, 0.2f, 0.2f, 1.0f), ""},
}};

// The caller lowers the extension first; the entries in the list are lower case and include the
// dot.
bool HasExtension(const std::string& lowered, std::initializer_list<const char*> extensions)
{
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return lowered == e; });
}

} // namespace

AssetKind KindOf(const AssetEntry& entry)
{
    if (entry.isFolder)
        return AssetKind::Folder;
    // Tested on the name as it stands, before any lowering, because models are matched in exact
    // case.
    if (IsModelFile(entry.name))
        return AssetKind::Model;
    if (IsSceneFile(entry.name))
        return AssetKind::Scene;
    // From the last dot on: "photo.PNG" gives ".png" and is an image, while a file named just
    // ".lua" has no extension and ends as Other.
    std::string extension = entry.path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".lua")
        return AssetKind::Script;
    if (HasExtension(extension, {".png", ".jpg", ".jpeg", ".bmp", ".tga", ".gif", ".psd", ".hdr"}))
        return AssetKind::Image;
    if (HasExtension(extension, {".wav", ".ogg", ".mp3", ".flac"}))
        return AssetKind::Sound;
    return AssetKind::Other;
}

// The kind's value is the index, so the rows of kTileStyles must stay in the order of the
// AssetKind enumerators.
const AssetTileStyle& TileStyle(AssetKind kind) { return kTileStyles[static_cast<std::size_t>(kind)]; }

} // namespace Lmf
