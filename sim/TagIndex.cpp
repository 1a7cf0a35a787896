/*
 * Answers tag searches from lists of entities kept per tag. After an Invalidate, the first Find
 * compares the tag storage with the copy taken at the last rebuild and rebuilds only if they
 * differ. Asking for the last found tag again skips the map too.
 */
#include "sim/TagIndex.h"

#include "scene/Components.h"

namespace Lmf {

void TagIndex::Rebuild(Scene& scene)
{
    const auto& tags = scene.storage<TagComponent>();
    byTag.clear();
    // It pointed into a list that clearing the map destroyed.
    lastFound = nullptr;
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) // hierarchy order, newest first
        byTag[tags.get(*it).tag].push_back(*it);
    indexed.assign(tags.begin(), tags.end());
    indexedTags.clear();
    for (const EntityHandle entity : indexed)
        indexedTags.push_back(tags.get(entity).tag);
}

bool TagIndex::Current(Scene& scene) const
{
    const auto& tags = scene.storage<TagComponent>();
    if (tags.size() != indexed.size())
        return false;
    std::size_t i = 0;
    for (const EntityHandle entity : tags) {
        // Compared position by position, so a mere reordering also forces a rebuild, as the lists
        // follow storage order.
        if (entity != indexed[i] || tags.get(entity).tag != indexedTags[i])
            return false;
        ++i;
    }
    return true;
}

std::span<const EntityHandle> TagIndex::Find(Scene& scene, std::string_view tag)
{
    if (!checked) {
        if (!Current(scene))
            Rebuild(scene);
        checked = true;
        lastFound = nullptr;
    }
    if (lastFound && tag == lastTag)
        return *lastFound;
    const auto found = byTag.find(tag);
    if (found == byTag.end())
        return {};
    lastTag.assign(tag);
    lastFound = &found->second;
    return found->second;
}

} // namespace Lmf
