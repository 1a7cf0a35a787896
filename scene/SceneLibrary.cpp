/*
 * Finds and names scene files, and stores single entities as prefabs. A typed scene name that is
 * not plain is refused, whereas a tag is bent into a usable file name. Prefabs pass through a
 * scratch Scene in both directions, so an ordinary scene save and load does the file work, and the
 * target scene is not touched until the file has been read and its entity count checked.
 */
#include "scene/SceneLibrary.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "scene/Components.h"
#include "scene/EntitySnapshot.h"

namespace Lmf {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSceneExtension = ".json";
constexpr std::string_view kEnvironmentSuffix = ".environment.json";
constexpr std::size_t kLongestName = 100;

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
           c == '-';
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The entity a one-entity scene holds, or none.
EntityHandle OnlyEntity(Scene& scene)
{
    // Counts tagged entities. None and several both give the null handle.
    const std::vector<EntityHandle> entities = scene.view<TagComponent>().entities();
    return entities.size() == 1 ? entities.front() : kNullEntity;
}

} // namespace

// The environment suffix itself ends in ".json", so "Cave.environment.json" passes the first test
// and needs the second to be left out.
bool IsSceneFile(std::string_view path) { return EndsWith(path, kSceneExtension) && !EndsWith(path, kEnvironmentSuffix); }

std::vector<std::string> ListSceneFiles(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    // Stepping with increment(error) instead of ++ avoids an exception; a failure midway ends the
    // loop and keeps the files found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Kept apart from error, so an entry whose type cannot be read is skipped without ending
        // the listing.
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsSceneFile(name))
            files.push_back((fs::path(folder) / name).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

ScenePathForName SceneFileForName(std::string_view name)
{
    // Takes off one extension: "Cave" and "Cave.json" both lead to Cave.json, while
    // "Cave.json.json" keeps a dot and is refused below. A bare ".json" becomes empty and counts
    // as no name.
    if (EndsWith(name, kSceneExtension))
        name.remove_suffix(kSceneExtension.size());
    if (name.find_first_not_of(' ') == std::string_view::npos)
        return {"", "a scene needs a name"};
    if (name.size() > kLongestName)
        return {"", "a scene name has at most " + std::to_string(kLongestName) + " characters"};
    if (!std::all_of(name.begin(), name.end(), IsNameCharacter))
        return {"", "\"" + std::string(name) +
                        "\" is not a plain file name: use letters, digits, spaces, '_' and '-' only"};
    return {(fs::path(kScenesFolder) / (std::string(name) + std::string(kSceneExtension))).generic_string(), ""};
}

std::string PrefabFileForTag(std::string_view tag, const std::string& folder)
{
    // Cut and replaced byte by byte, so different tags can share a file: "Door/1" and "Door:1"
    // both become "Door_1".
    std::string stem(tag.substr(0, kLongestName));
    std::replace_if(stem.begin(), stem.end(), [](char c) { return !IsNameCharacter(c); }, '_');
    if (stem.find_first_not_of(' ') == std::string::npos)
        stem = "Entity";
    return (fs::path(folder) / (stem + std::string(kSceneExtension))).generic_string();
}

FileResult SavePrefab(Scene& scene, EntityHandle entity, const std::string& path)
{
    // The tag matters because SaveScene writes tagged entities and InstantiatePrefab counts them.
    if (!scene.valid(entity) || !scene.all_of<TagComponent>(entity))
        return {false, "only an entity with a tag can be saved as a prefab"};
    Scene prefab;
    CopyEntity(scene, entity, prefab);
    return SaveScene(prefab, path);
}

PrefabInstance InstantiatePrefab(Scene& scene, const std::string& path)
{
    Scene prefab;
    const FileResult read = LoadScene(prefab, path);
    if (!read.ok)
        return {kNullEntity, read.error};
    const EntityHandle source = OnlyEntity(prefab);
    if (IsNull(source))
        return {kNullEntity, path + ": a prefab holds exactly one entity, this file holds " +
                                 std::to_string(prefab.size<TagComponent>())};
    return {CopyEntity(prefab, source, scene), ""};
}

} // namespace Lmf
