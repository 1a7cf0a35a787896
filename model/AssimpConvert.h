#pragma once
// Conversions from Assimp's row-major types into glm; for model/ and its tests only, so Assimp's
// headers stay out of every other module.

#include <assimp/matrix4x4.h>
#include <glm/glm.hpp>

namespace Lmf {

// Keeps every element at its row and column, so the stored floats are Assimp's transposed.
inline glm::mat4 ToGlm(const aiMatrix4x4& m)
{
    return glm::mat4(m.a1, m.b1, m.c1, m.d1,
                     m.a2, m.b2, m.c2, m.d2,
                     m.a3, m.b3, m.c3, m.d3,
                     m.a4, m.b4, m.c4, m.d4);
}

} // namespace Lmf
