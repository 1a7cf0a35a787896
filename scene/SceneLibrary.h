#pragma once
// The scene files a project keeps under assets/scenes beside the quick-save, and prefabs: scene
// files holding one entity, under assets/prefabs, that the editor drops and scripts spawn.

#include <string>
#include <string_view>
#include <vector>

#include "scene/Registry.h"
#include "scene/SceneFile.h"

namespace Lmf {

inline constexpr const char* kScenesFolder = "assets/scenes";
inline constexpr const char* kPrefabsFolder = "assets/prefabs";

// True for a scene file's name: ".json", but not the ".environment.json" beside a scene.
bool IsSceneFile(std::string_view path);

// The scene files directly under folder, sorted by name: every ".json" file but the
// ".environment.json" files that sit beside them. An unreadable folder lists nothing.
std::vector<std::string> ListSceneFiles(const std::string& folder);

// The file "Save Scene As" writes for a typed name (".json" may be typed or left out), or why
// the name is refused: a name is a file name only, made of letters, digits, spaces, '_' and '-'.
struct ScenePathForName {
    std::string path;
    std::string error; // empty when the name is good
};
ScenePathForName SceneFileForName(std::string_view name);

// The prefab file for an entity's tag. The tag is cut down to a plain file name (every character
// but letters, digits, spaces, '_' and '-' becomes '_'), so no tag leads outside the folder.
std::string PrefabFileForTag(std::string_view tag, const std::string& folder = kPrefabsFolder);

// Writes entity, with every component, as a scene file holding that entity alone.
FileResult SavePrefab(Scene& scene, EntityHandle entity, const std::string& path);

// Creates the entity a prefab file holds in scene, where any new entity goes. A file that does
// not read as a scene, or holds other than exactly one entity, creates nothing and says why.
struct PrefabInstance {
    EntityHandle entity = kNullEntity;
    std::string error; // empty when the entity was created
};
PrefabInstance InstantiatePrefab(Scene& scene, const std::string& path);

} // namespace Lmf
