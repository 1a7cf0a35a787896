/*
 * Turns GLSL source into a linked program and writes uniform values. CreateShaderProgram runs
 * CompileStage for each stage, then attaches and links both; a failed compile is printed but still
 * yields a shader, so the caller receives a program either way. The SetUniform overloads write to
 * whichever program is current, so glUseProgram has to come first.
 */
#include "render/ShaderProgram.h"

#include <string>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

GLuint CompileStage(GLenum type, const char* source, const char* errorPrefix)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        // The zeroed buffer holds at most 511 characters of the driver's log plus the terminator;
        // a longer log is cut there.
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        PrintError(std::string(errorPrefix) + log);
    }
    return shader;
}

} // namespace

GlProgram CreateShaderProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, "VERT ERR: ");
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, "FRAG ERR: ");
    GlProgram program = GlProgram::Generate();
    glAttachShader(program.Get(), vertex);
    glAttachShader(program.Get(), fragment);
    glLinkProgram(program.Get());
    // Attached shaders are only flagged here; GL frees them once the program that holds them is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

std::int32_t UniformLocation(std::uint32_t program, const char* name) { return glGetUniformLocation(program, name); }

void SetUniform(std::int32_t location, const glm::mat4& value)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void SetUniform(std::int32_t location, std::span<const glm::mat4> values)
{
    // A glm::mat4 is 16 consecutive floats in column order, as GL expects, so the array goes up in
    // one call without transposing.
    glUniformMatrix4fv(location, static_cast<GLsizei>(values.size()), GL_FALSE,
                       reinterpret_cast<const GLfloat*>(values.data()));
}

void SetUniform(std::int32_t location, const glm::vec3& value) { glUniform3fv(location, 1, glm::value_ptr(value)); }

void SetUniform(std::int32_t location, float value) { glUniform1f(location, value); }

void SetUniform(std::int32_t location, int value) { glUniform1i(location, value); }

void SetUniform(std::int32_t location, std::uint32_t value) { glUniform1ui(location, value); }

// GLSL bool uniforms have no setter of their own and accept an int.
void SetUniform(std::int32_t location, bool value) { glUniform1i(location, value ? 1 : 0); }

} // namespace Lmf
