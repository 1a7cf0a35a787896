// The palette's matrix product must give glm's bits exactly, signed zeros included.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "model/MatrixProduct.h"

namespace {

TEST(MatrixProduct, GivesGlmsBits)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f};
    for (int round = 0; round < 200; ++round) {
        glm::mat4 a, b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                // Every third element a special value, so zero signs and exact ones get exercised.
                a[c][r] = (c + r + round) % 3 == 0 ? specials[(c * 4 + r + round) % 4] : value(random);
                b[c][r] = (c * r + round) % 3 == 0 ? specials[(c + r * 4 + round) % 4] : value(random);
            }
        const glm::mat4 expected = a * b;
        const glm::mat4 actual = Lmf::Multiply(a, b);
        ASSERT_EQ(std::memcmp(&expected, &actual, sizeof(glm::mat4)), 0) << "round " << round;
    }
}

} // namespace
