#pragma once
// One entity as it stands, copied out of the registry so that it can be put back exactly:
// the same identifier, the same components and the same place in each component's storage
// (the hierarchy, the scene file and the views all follow that order).

#include <cstdint>
#include <optional>
#include <tuple>

#include "scene/ComponentTable.h"
#include "scene/Registry.h"

namespace Lmf {

// A component's value and its position in its storage.
template <typename T>
struct PlacedComponent {
    T value;
    std::uint32_t position = 0;
};

template <typename... T>
struct ComponentCopies {
    std::tuple<std::optional<PlacedComponent<T>>...> parts;
};

// Every component type an entity can carry.
using EntityComponents = EveryComponent<ComponentCopies>;

struct EntitySnapshot {
    EntityHandle entity = kNullEntity;
    EntityComponents components;
};

// entity must be valid.
EntitySnapshot CaptureEntity(Scene& scene, EntityHandle entity);

// Makes the snapshot's entity exist again under its identifier with exactly the captured
// components, each back at its captured position. Exact when the scene is as it was when the
// snapshot was taken, less or plus this one entity. When another entity holds the identifier's
// index (the snapshot comes from another scene), changes nothing, says so in one line and
// returns false.
bool RestoreEntity(Scene& scene, const EntitySnapshot& snapshot);

// The entity's state when it exists, none when it does not.
std::optional<EntitySnapshot> CaptureIfValid(Scene& scene, EntityHandle entity);

// Puts the entity into the given state: restored when there is one, destroyed when there is none.
void PutEntity(Scene& scene, EntityHandle entity, const std::optional<EntitySnapshot>& state);

// A new entity in to with copies of every component of source in from; it goes where any new
// entity goes (last in every storage, so first in the hierarchy).
EntityHandle CopyEntity(Scene& from, EntityHandle source, Scene& to);

// CopyEntity within one scene.
EntityHandle DuplicateEntity(Scene& scene, EntityHandle source);

} // namespace Lmf
