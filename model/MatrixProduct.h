#pragma once
// A 4×4 product that gives exactly glm's bits, four lanes at a time: each result column is
// ((a0·b0 + a1·b1) + a2·b2) + a3·b3 as in glm's own operator*, which the compiler leaves scalar.

#include <glm/glm.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Lmf {

inline glm::mat4 Multiply(const glm::mat4& a, const glm::mat4& b)
{
#if defined(__SSE2__)
    const __m128 a0 = _mm_loadu_ps(&a[0][0]);
    const __m128 a1 = _mm_loadu_ps(&a[1][0]);
    const __m128 a2 = _mm_loadu_ps(&a[2][0]);
    const __m128 a3 = _mm_loadu_ps(&a[3][0]);
    glm::mat4 result;
    for (int c = 0; c < 4; ++c) {
        __m128 column = _mm_mul_ps(a0, _mm_set1_ps(b[c][0]));
        column = _mm_add_ps(column, _mm_mul_ps(a1, _mm_set1_ps(b[c][1])));
        column = _mm_add_ps(column, _mm_mul_ps(a2, _mm_set1_ps(b[c][2])));
        column = _mm_add_ps(column, _mm_mul_ps(a3, _mm_set1_ps(b[c][3])));
        _mm_storeu_ps(&result[c][0], column);
    }
    return result;
#else
    return a * b;
#endif
}

} // namespace Lmf
