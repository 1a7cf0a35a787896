#pragma once
// Which boxes a camera cannot see, so their draws can be skipped without changing a pixel.

#include <span>

#include <glm/glm.hpp>

#include "base/Box.h"
#include "model/Vertex.h"

namespace Lmf {

// The smallest box, in the model's own space, holding every vertex position as imported (unskinned); no vertices give the
// empty box at the origin.
Box BoundingBox(std::span<const Vertex> vertices);

// The six clip planes of a view-projection, as rows combined the way GL clips: a point p is
// inside when -w <= x, y, z <= w for (x, y, z, w) = viewProjection * p.
struct Frustum {
    explicit Frustum(const glm::mat4& viewProjection);

    // True only when the whole box, placed by model, lies beyond one clip plane by more than
    // float rounding could move it, so the GPU would draw no fragment of it.
    bool Excludes(const glm::mat4& model, const Box& box) const;

    glm::mat4 viewProjection;
};

} // namespace Lmf
