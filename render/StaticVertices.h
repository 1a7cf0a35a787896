#pragma once
// A vertex array of one attribute at location 0, float vectors read from a buffer filled once:
// the line and quad shapes the editor's overlays draw.

#include <cstddef>

#include "model/GlHandle.h"

namespace Lmf {

struct StaticVertices {
    GlVertexArray vao;
    GlBuffer vbo;
};

// components floats a vertex, tightly packed; bytes in all. Needs a current GL context.
StaticVertices UploadStaticVertices(const float* data, std::size_t bytes, int components);

} // namespace Lmf
