/*
 * Copies an entity's components out of a scene, puts them back, or clones them onto a new entity.
 * A capture holds, for each component type, either nothing or the value with its storage index;
 * restoring first makes the identifier exist, then goes through the types one by one. The helpers
 * deduce their types from ComponentCopies, so a type added to EntityComponents is captured,
 * restored and cloned without further changes here.
 */
#include "scene/EntitySnapshot.h"

#include <string>

#include "base/ConsoleLog.h"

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

// An empty part means the entity lacked this component at capture, so one added since is erased.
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
    // Comes last because the component has to be in the storage before it can be moved to its
    // captured place.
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
void CopyParts(Scene& from, EntityHandle source, Scene& to, EntityHandle target, const ComponentCopies<T...>&)
{
    // In the component order, so the copy's storages grow as a freshly built entity's would.
    (
        [&] {
            // T(*component) makes the copy before emplace runs, so when both scenes are the same,
            // the argument does not point into the storage that is growing.
            if (const T* component = from.try_get<T>(source))
                to.emplace<T>(target, T(*component));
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

bool RestoreEntity(Scene& scene, const EntitySnapshot& snapshot)
{
    const EntityHandle entity = snapshot.entity;
    if (!scene.valid(entity)) {
        // create() would hand out a new identifier: a stray entity nothing refers to.
        if (scene.occupied(entity)) {
            PrintError("Entity " + std::to_string(EntityIndex(entity)) +
                       " not restored: another entity holds its place");
            // Leaves before any component is touched, so the entity holding the place keeps its
            // own.
            return false;
        }
        scene.create(entity);
    }
    RestoreParts(scene, entity, snapshot.components);
    return true;
}

std::optional<EntitySnapshot> CaptureIfValid(Scene& scene, EntityHandle entity)
{
    return scene.valid(entity) ? std::optional(CaptureEntity(scene, entity)) : std::nullopt;
}

void PutEntity(Scene& scene, EntityHandle entity, const std::optional<EntitySnapshot>& state)
{
    // An entity that should not exist and already doesn't is left alone, so repeating the call is
    // harmless.
    if (state)
        RestoreEntity(scene, *state);
    else if (scene.valid(entity))
        scene.destroy(entity);
}

EntityHandle CopyEntity(Scene& from, EntityHandle source, Scene& to)
{
    const EntityHandle copy = to.create();
    // The empty EntityComponents only supplies the list of types; its contents are not read.
    CopyParts(from, source, to, copy, EntityComponents{});
    return copy;
}

EntityHandle DuplicateEntity(Scene& scene, EntityHandle source) { return CopyEntity(scene, source, scene); }

} // namespace Lmf
