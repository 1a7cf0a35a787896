#pragma once
// Sampling one animation channel at a tick into a node's local transform.

#include <assimp/anim.h>
#include <assimp/matrix4x4.h>
#include <glm/glm.hpp>

namespace Lmf {

// Translation × rotation at tick t, with unit scale: scaling keys and the node's static scale play
// no part. A track without keys keeps the node's static rotation or position.
glm::mat4 SampleLocalTransform(const aiNodeAnim& channel, const aiMatrix4x4& nodeTransform, float t);

} // namespace Lmf
