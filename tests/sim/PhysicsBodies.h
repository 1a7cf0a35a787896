/*
 * Describes an entity as a plain aggregate and turns it into scene components, each of the three
 * attached only when its flag is set.
 */
#pragma once
// Bodies for physics test scenes, described field by field and added to a scene in one call.

#include <glm/glm.hpp>

#include "scene/Components.h"
#include "scene/Registry.h"

// Tests fill this by position as well as by name, so the order of the fields is part of its
// contract.
struct Body {
    glm::vec3 position{0.0f};
    glm::vec3 size{1.0f};
    bool isStatic = false;
    bool useGravity = true;
    glm::vec3 velocity{0.0f};
    bool hasRigidBody = true;
    bool hasCollider = true;
    glm::vec3 scale{1.0f};
    glm::vec3 offset{0.0f};
    bool hasTransform = true;
    float bounce = 0.0f;
    bool isTrigger = false;
    std::int32_t layer = 1;
    std::int32_t mask = Lmf::kEveryLayer;
};

inline Lmf::EntityHandle Add(Lmf::Scene& scene, const Body& body)
{
    const Lmf::EntityHandle e = scene.create();
    if (body.hasTransform)
        scene.emplace<Lmf::TransformComponent>(e, body.position, glm::vec3(0.0f), body.scale);
    if (body.hasRigidBody)
        scene.emplace<Lmf::RigidBodyComponent>(e, body.useGravity, body.isStatic, body.velocity, body.bounce);
    if (body.hasCollider)
        scene.emplace<Lmf::BoxColliderComponent>(e, body.size, body.offset, body.isTrigger, body.layer, body.mask);
    return e;
}

// The third value is isStatic; the fields after it keep their defaults, useGravity included.
inline Body StaticBox(glm::vec3 position, glm::vec3 size) { return {position, size, true}; }
