#pragma once
// Where a program built on the main vertex stage takes an entity's placement and skinning pose.

#include <cstdint>

namespace Lmf {

struct PoseUniforms {
    explicit PoseUniforms(std::uint32_t program);
    std::int32_t transform, bones, hasAnimation, instanced;
};

} // namespace Lmf
