// The Model's GL side: one vertex array with one vertex buffer and one index buffer.

#include <cstddef>

#include <epoxy/gl.h>

#include "model/Model.h"

namespace Lmf {

namespace {

void FloatAttribute(GLuint location, GLint components, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

void Model::Upload()
{
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);

    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);

    FloatAttribute(0, 3, offsetof(Vertex, position));
    FloatAttribute(1, 3, offsetof(Vertex, normal));
    FloatAttribute(2, 2, offsetof(Vertex, texCoords));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, MAX_BONE_INFLUENCE, GL_INT, sizeof(Vertex),
                           reinterpret_cast<const void*>(offsetof(Vertex, boneIds)));
    FloatAttribute(4, MAX_BONE_INFLUENCE, offsetof(Vertex, weights));

    // The element buffer binding stays recorded in the vertex array.
    glBindVertexArray(0);
}

// A Model is destroyed while the context is current (the window outlives the renderer), so it
// gives its GL names back; a Model that never uploaded makes no GL call.
Model::~Model()
{
    if (ebo)
        glDeleteBuffers(1, &ebo);
    if (vbo)
        glDeleteBuffers(1, &vbo);
    if (vao)
        glDeleteVertexArrays(1, &vao);
}

} // namespace Lmf
