// The Model's GL side: one vertex array with one vertex buffer and one index buffer.

#include <cstddef>

#include <epoxy/gl.h>

#include "model/Model.h"
#include "model/ModelData.h"

namespace Lmf {

namespace {

// The offset travels as a pointer because, with a buffer bound to GL_ARRAY_BUFFER, GL reads that
// argument as a byte offset into it. The vertex array and vertex buffer must therefore already be
// bound.
void FloatAttribute(GLuint location, GLint components, std::size_t offset)
{
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

void Model::Upload()
{
    const std::vector<Vertex>& vertices = data->vertices;
    const std::vector<std::uint32_t>& indices = data->indices;
    data->vao = GlVertexArray::Generate();
    data->vbo = GlBuffer::Generate();
    data->ebo = GlBuffer::Generate();
    // Bound before the index buffer and the attributes are set, so that both are recorded in this
    // vertex array.
    glBindVertexArray(data->vao.Get());

    glBindBuffer(GL_ARRAY_BUFFER, data->vbo.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, data->ebo.Get());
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

bool Model::BindVertexArray() const
{
    if (!data->vao)
        return false;
    glBindVertexArray(data->vao.Get());
    return true;
}

void Model::Draw() const
{
    // The null pointer means offset 0 in the index buffer recorded by the vertex array. An empty
    // index list gives a count of 0, which draws nothing.
    if (BindVertexArray())
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(data->indices.size()), GL_UNSIGNED_INT, nullptr);
}

} // namespace Lmf
