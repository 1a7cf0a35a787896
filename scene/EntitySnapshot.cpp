#include "scene/EntitySnapshot.h"

namespace Lmf {

namespace {

template <typename T>
std::optional<PlacedComponent<T>> CapturePart(Scene& scene, EntityHandle entity)
{
    T* component = scene.try_get<T>(entity);
    if (!component)
        return std::nullopt;
    return PlacedComponent<T>{*component, static_cast<std::uint32_t>(scene.storage<T>().index(entity))};
}

template <typename T>
void RestorePart(Scene& scene, EntityHandle entity, const std::optional<PlacedComponent<T>>& part)
{
    T* current = scene.try_get<T>(entity);
    if (!part) {
        if (current)
            scene.erase<T>(entity);
        return;
    }
    if (current)
        *current = part->value;
    else
        scene.emplace<T>(entity, part->value);
    scene.storage<T>().relocate(entity, part->position);
}

template <typename... T>
void CaptureParts(Scene& scene, EntityHandle entity, ComponentCopies<T...>& copies)
{
    copies.parts = {CapturePart<T>(scene, entity)...};
}

template <typename... T>
void RestoreParts(Scene& scene, EntityHandle entity, const ComponentCopies<T...>& copies)
{
    (RestorePart<T>(scene, entity, std::get<std::optional<PlacedComponent<T>>>(copies.parts)), ...);
}

template <typename... T>
void CopyParts(Scene& scene, EntityHandle source, EntityHandle target, const ComponentCopies<T...>&)
{
    // In the component order, so the copy's storages grow as a freshly built entity's would.
    (
        [&] {
            if (const T* component = scene.try_get<T>(source))
                scene.emplace<T>(target, T(*component));
        }(),
        ...);
}

} // namespace

EntitySnapshot CaptureEntity(Scene& scene, EntityHandle entity)
{
    EntitySnapshot snapshot;
    snapshot.entity = entity;
    CaptureParts(scene, entity, snapshot.components);
    return snapshot;
}

void RestoreEntity(Scene& scene, const EntitySnapshot& snapshot)
{
    const EntityHandle entity = scene.valid(snapshot.entity) ? snapshot.entity : scene.create(snapshot.entity);
    RestoreParts(scene, entity, snapshot.components);
}

std::optional<EntitySnapshot> CaptureIfValid(Scene& scene, EntityHandle entity)
{
    return scene.valid(entity) ? std::optional(CaptureEntity(scene, entity)) : std::nullopt;
}

void PutEntity(Scene& scene, EntityHandle entity, const std::optional<EntitySnapshot>& state)
{
    if (state)
        RestoreEntity(scene, *state);
    else if (scene.valid(entity))
        scene.destroy(entity);
}

EntityHandle DuplicateEntity(Scene& scene, EntityHandle source)
{
    const EntityHandle copy = scene.create();
    CopyParts(scene, source, copy, EntityComponents{});
    return copy;
}

} // namespace Lmf
