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

// The location of a uniform in a linked program, -1 when the program lacks it. Programs drawn
// many times a frame look their locations up once and set by location.
std::int32_t UniformLocation(std::uint32_t program, const char* name);

// Each sets one uniform of the current program; location -1 is ignored.
void SetUniform(std::int32_t location, const glm::mat4& value);
void SetUniform(std::int32_t location, std::span<const glm::mat4> values);
void SetUniform(std::int32_t location, const glm::vec3& value);
void SetUniform(std::int32_t location, float value);
void SetUniform(std::int32_t location, int value); // also sampler units
void SetUniform(std::int32_t location, std::uint32_t value);
void SetUniform(std::int32_t location, bool value);

// The same by name, looked up at each call, for uniforms set a few times a frame.
template <typename Value>
void SetUniform(std::uint32_t program, const char* name, const Value& value)
{
    SetUniform(UniformLocation(program, name), value);
}

} // namespace Lmf
