#pragma once
// Building GLSL programs and setting their uniforms by name.

#include <cstdint>
#include <span>

#include <glm/glm.hpp>

#include "model/GlHandle.h"

namespace Lmf {

// Compiles both stages and links them. A stage that fails to compile is reported on standard
// output ("VERT ERR: " / "FRAG ERR: " and the driver's log); the program is linked and
// returned regardless.
GlProgram CreateShaderProgram(const char* vertexSource, const char* fragmentSource);

// Each sets one uniform of the current program, whose name its owner lends for the lookup; a
// uniform name the program lacks is ignored.
void SetUniform(std::uint32_t program, const char* name, const glm::mat4& value);
void SetUniform(std::uint32_t program, const char* name, std::span<const glm::mat4> values);
void SetUniform(std::uint32_t program, const char* name, const glm::vec3& value);
void SetUniform(std::uint32_t program, const char* name, float value);
void SetUniform(std::uint32_t program, const char* name, int value); // also sampler units
void SetUniform(std::uint32_t program, const char* name, bool value);

} // namespace Lmf
