#pragma once
// Building GLSL programs and setting their uniforms by name.

#include <cstdint>
#include <span>

#include <glm/glm.hpp>

namespace Lmf {

// A linked GL program name. Programs live as long as the GL context.
using ShaderProgram = std::uint32_t;

// Compiles both stages and links them. A stage that fails to compile is reported on standard
// output ("VERT ERR: " / "FRAG ERR: " and the driver's log); the program is linked and
// returned regardless.
ShaderProgram CreateShaderProgram(const char* vertexSource, const char* fragmentSource);

// Each sets one uniform of the current program; a name the program lacks is ignored.
void SetUniform(ShaderProgram program, const char* name, const glm::mat4& value);
void SetUniform(ShaderProgram program, const char* name, std::span<const glm::mat4> values);
void SetUniform(ShaderProgram program, const char* name, const glm::vec3& value);
void SetUniform(ShaderProgram program, const char* name, float value);
void SetUniform(ShaderProgram program, const char* name, int value); // also sampler units
void SetUniform(ShaderProgram program, const char* name, bool value);

} // namespace Lmf
