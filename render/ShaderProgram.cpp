#include "render/ShaderProgram.h"

#include <iostream>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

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
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::cout << errorPrefix << log << std::endl;
    }
    return shader;
}

GLint Location(std::uint32_t program, const char* name) { return glGetUniformLocation(program, name); }

} // namespace

GlProgram CreateShaderProgram(const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, "VERT ERR: ");
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, "FRAG ERR: ");
    GlProgram program = GlProgram::Generate();
    glAttachShader(program.Get(), vertex);
    glAttachShader(program.Get(), fragment);
    glLinkProgram(program.Get());
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

void SetUniform(std::uint32_t program, const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(Location(program, name), 1, GL_FALSE, glm::value_ptr(value));
}

void SetUniform(std::uint32_t program, const char* name, std::span<const glm::mat4> values)
{
    glUniformMatrix4fv(Location(program, name), static_cast<GLsizei>(values.size()), GL_FALSE,
                       reinterpret_cast<const GLfloat*>(values.data()));
}

void SetUniform(std::uint32_t program, const char* name, const glm::vec3& value)
{
    glUniform3fv(Location(program, name), 1, glm::value_ptr(value));
}

void SetUniform(std::uint32_t program, const char* name, float value) { glUniform1f(Location(program, name), value); }

void SetUniform(std::uint32_t program, const char* name, int value) { glUniform1i(Location(program, name), value); }

void SetUniform(std::uint32_t program, const char* name, bool value)
{
    glUniform1i(Location(program, name), value ? 1 : 0);
}

} // namespace Lmf
