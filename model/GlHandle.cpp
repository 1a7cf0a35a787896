/*
 * Pairs each GlKind with the GL calls that make and free its names, and needs a current GL context
 * for both. Programs have calls of their own that handle one name directly, while the other kinds
 * go through array calls with a count of 1.
 */
#include "model/GlHandle.h"

#include <epoxy/gl.h>

namespace Lmf {

std::uint32_t GenerateGlName(GlKind kind)
{
    // If GL makes no name this stays 0, which GlHandle treats as owning nothing.
    GLuint name = 0;
    switch (kind) {
    case GlKind::Buffer: glGenBuffers(1, &name); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &name); break;
    case GlKind::Texture: glGenTextures(1, &name); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &name); break;
    case GlKind::Renderbuffer: glGenRenderbuffers(1, &name); break;
    case GlKind::Program: name = glCreateProgram(); break;
    }
    return name;
}

void DeleteGlName(GlKind kind, std::uint32_t name)
{
    switch (kind) {
    case GlKind::Buffer: glDeleteBuffers(1, &name); break;
    case GlKind::VertexArray: glDeleteVertexArrays(1, &name); break;
    case GlKind::Texture: glDeleteTextures(1, &name); break;
    case GlKind::Framebuffer: glDeleteFramebuffers(1, &name); break;
    case GlKind::Renderbuffer: glDeleteRenderbuffers(1, &name); break;
    case GlKind::Program: glDeleteProgram(name); break;
    }
}

} // namespace Lmf
