#include "sim/TagIndex.h"

#include "scene/Components.h"

namespace Lmf {

void TagIndex::Rebuild(Scene& scene)
{
    const auto& tags = scene.Pool<TagComponent>();
    byTag.clear();
    for (std::size_t i = tags.dense.size(); i-- > 0;)
        byTag[tags.components[i].tag].push_back(tags.dense[i]);
    indexed = tags.dense;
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
        if (scene.Pool<TagComponent>().dense != indexed)
            Rebuild(scene);
        checked = true;
    }
    auto found = byTag.find(tag);
    if (found != byTag.end() && !StillTagged(scene, found->second, tag)) {
        Rebuild(scene);
        found = byTag.find(tag);
    }
    if (found == byTag.end())
        return {};
    return found->second;
}

} // namespace Lmf
