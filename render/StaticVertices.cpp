/*
 * Copies the caller's floats into a new buffer and records their layout in a new vertex array,
 * which is then all a draw has to bind.
 */
#include "render/StaticVertices.h"

#include <epoxy/gl.h>

namespace Lmf {

StaticVertices UploadStaticVertices(const float* data, std::size_t bytes, int components)
{
    StaticVertices vertices{GlVertexArray::Generate(), GlBuffer::Generate()};
    glBindVertexArray(vertices.vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices.vbo.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Records the buffer bound at this moment, so it must follow glBindBuffer; 3 components give a
    // stride of 12 bytes.
    glVertexAttribPointer(0, components, GL_FLOAT, GL_FALSE, components * static_cast<GLsizei>(sizeof(float)), nullptr);
    // Keeps later attribute calls from changing this array; the GL_ARRAY_BUFFER binding stays.
    glBindVertexArray(0);
    return vertices;
}

} // namespace Lmf
