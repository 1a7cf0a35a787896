#pragma once
// Entities by tag for "Find" and "FindAll", so a search costs a hash lookup however large the
// scene is. The index is rebuilt only when the tagged entities or their tags changed since it
// was built.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/Registry.h"

namespace Lmf {

class TagIndex {
public:
    // The scene may have changed since the last search: the next one checks it first.
    void Invalidate() { checked = false; }

    // Entities with the tag in hierarchy order (newest first). An entity created, destroyed or
    // renamed (in the editor, during play) since the last Invalidate is seen at the next one;
    // scripts cannot rename, so within a frame the tags stay as they are.
    std::span<const EntityHandle> Find(Scene& scene, std::string_view tag);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void Rebuild(Scene& scene);
    // Whether the scene's tagged entities and their tags are still the indexed ones.
    bool Current(Scene& scene) const;

    bool checked = false;
    // The last tag found since the last Invalidate, checked then: scripts mostly ask for the
    // same one again, which then costs no hashing and no check.
    std::string lastTag;
    const std::vector<EntityHandle>* lastFound = nullptr;
    std::vector<EntityHandle> indexed; // the tag storage's entities, in order, when built
    std::vector<std::string> indexedTags; // and their tags
    std::unordered_map<std::string, std::vector<EntityHandle>, TextHash, std::equal_to<>> byTag;
};

} // namespace Lmf
