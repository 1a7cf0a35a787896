#pragma once
// What kind of asset an asset browser entry is, and how its tile looks.

#include <imgui.h>

#include "editor/AssetListing.h"

namespace Lmf {

enum class AssetKind { Folder, Image, Model, Script, Scene, Sound, Other };

struct AssetTileStyle {
    AssetKind kind;
    ImVec4 color;      // the tile's button colour
    const char* badge; // drawn in the tile's corner; empty for none
};

// By the entry's type and extension: models as the scene view accepts them (exact case), scenes
// and prefabs as scene files; images and sounds by extension in any case.
AssetKind KindOf(const AssetEntry& entry);
const AssetTileStyle& TileStyle(AssetKind kind);

} // namespace Lmf
