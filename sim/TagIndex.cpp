/*
 * Answers tag lookups from entity lists grouped by tag, rebuilt only when found stale. While
 * checked is false, Find compares the storage with the indexed snapshot; it then verifies the list
 * it found and remembers it for repeats of the same tag.
 */
#include "sim/TagIndex.h"

#include <algorithm>

#include "scene/Components.h"

namespace Lmf {

void TagIndex::Rebuild(Scene& scene)
{
    const auto& tags = scene.storage<TagComponent>();
    byTag.clear();
    lastFound = nullptr;
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) // hierarchy order, newest first
        byTag[tags.get(*it).tag].push_back(*it);
    indexed.assign(tags.begin(), tags.end());
}

bool TagIndex::StillTagged(Scene& scene, std::span<const EntityHandle> entities, std::string_view tag)
{
    for (const EntityHandle entity : entities) {
        const TagComponent* current = scene.valid(entity) ? scene.try_get<TagComponent>(entity) : nullptr;
        if (!current || current->tag != tag)
            return false;
    }
    return true;
}

std::span<const EntityHandle> TagIndex::Find(Scene& scene, std::string_view tag)
{
    if (!checked) {
        const auto& tags = scene.storage<TagComponent>();
        // Catches entities added, removed or reordered, such as {7, 9} indexed against {7, 9, 12}
        // stored; a changed tag text leaves both sides equal.
        if (!std::equal(tags.begin(), tags.end(), indexed.begin(), indexed.end()))
            Rebuild(scene);
        checked = true;
        lastFound = nullptr;
    }
    if (lastFound && tag == lastTag)
        return *lastFound;
    auto found = byTag.find(tag);
    if (found != byTag.end() && !StillTagged(scene, found->second, tag)) {
        Rebuild(scene);
        found = byTag.find(tag);
    }
    if (found == byTag.end())
        return {};
    // Copied because the caller's text may be gone by the next call.
    lastTag.assign(tag);
    lastFound = &found->second;
    return found->second;
}

} // namespace Lmf
