#pragma once
// Unanimated mesh draws of one pass gathered by model and texture, each gathering then drawn
// with one instanced call: the placement and colour travel per instance instead of per draw, and
// a frame of many alike entities costs a few draw calls instead of one each. Rebuilt every pass
// from the scene, so an edit shows in the next frame with nothing to keep in step.

#include <cstddef>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "model/GlHandle.h"
#include "model/Model.h"
#include "render/Texture.h"

namespace Lmf {

// Where the main vertex stage reads an instance: the placement's four columns from this
// location on, then the colour.
inline constexpr std::uint32_t kInstanceTransformLocation = 5;
inline constexpr std::uint32_t kInstanceColorLocation = 9;

class InstanceBatches {
public:
    // Forgets the previous pass's instances, keeping their memory for the next.
    void Clear();
    // Appends one instance to the batch of model and texture (null for untextured).
    void Add(const Model& model, const Texture* texture, const glm::mat4& transform, const glm::vec3& color);
    // One instanced draw per batch, in the order the batches were first added, with the current
    // program; useTexture(texture) runs before each batch's draw. Leaves vertex array 0 bound.
    void Draw(const std::function<void(const Texture*)>& useTexture);

    std::size_t InstanceCount() const;

private:
    struct Instance {
        glm::mat4 transform;
        glm::vec3 color;
    };
    struct Batch {
        const Model* model = nullptr;
        const Texture* texture = nullptr;
        std::vector<Instance> instances;
    };
    using Key = std::pair<const Model*, const Texture*>;

    std::vector<Batch> batches; // the first `used` are this pass's; the rest keep their memory
    std::size_t used = 0;
    std::map<Key, std::size_t> byKey;
    std::size_t last = 0; // alike entities tend to come one after another
    GlBuffer buffer;
};

} // namespace Lmf
