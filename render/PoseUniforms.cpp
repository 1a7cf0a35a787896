/*
 * Looks up the pose uniforms by name once, so later draws through the program need no string
 * lookups.
 */
#include "render/PoseUniforms.h"

#include "render/ShaderProgram.h"

namespace Lmf {

PoseUniforms::PoseUniforms(std::uint32_t program)
    : transform(UniformLocation(program, "u_Transform")),
      bones(UniformLocation(program, "u_FinalBonesMatrices")),
      hasAnimation(UniformLocation(program, "u_HasAnimation")),
      instanced(UniformLocation(program, "u_Instanced"))
{
}

} // namespace Lmf
