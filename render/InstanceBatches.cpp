/*
 * Gathers mesh draws into batches keyed by model and texture, then uploads all their instances
 * into one buffer and issues an instanced call per batch. Add fills the batches and Draw reads
 * them without emptying them, so Clear must run before the next pass gathers or the old instances
 * are drawn again. `used`, byKey and last all describe the live slots, so they are reset together.
 */
#include "render/InstanceBatches.h"

#include <cstddef>

#include <epoxy/gl.h>

namespace Lmf {

void InstanceBatches::Clear()
{
    for (std::size_t i = 0; i < used; ++i)
        batches[i].instances.clear();
    used = 0;
    byKey.clear();
    last = 0;
}

void InstanceBatches::Add(const Model& model, const Texture* texture, const glm::mat4& transform,
                          const glm::vec3& color)
{
    // After Clear, last is 0 while batches[0] may be absent or still name the previous pass's
    // model, so the test against `used` must come first.
    if (last >= used || batches[last].model != &model || batches[last].texture != texture) {
        // A new key takes slot `used`, a known one keeps its slot: adding A, B, A lands in slots
        // 0, 1, 0.
        const auto [found, added] = byKey.try_emplace(Key{&model, texture}, used);
        if (added) {
            if (used == batches.size())
                batches.emplace_back();
            batches[used].model = &model;
            batches[used].texture = texture;
            ++used;
        }
        last = found->second;
    }
    batches[last].instances.push_back({transform, color});
}

std::size_t InstanceBatches::InstanceCount() const
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < used; ++i)
        count += batches[i].instances.size();
    return count;
}

void InstanceBatches::Draw(const std::function<void(const Texture*)>& useTexture)
{
    const std::size_t total = InstanceCount();
    if (total == 0)
        return;
    if (!buffer)
        buffer = GlBuffer::Generate();
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
    // A fresh store each pass, so the driver need not wait for the last pass's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);

    std::size_t offset = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const Batch& batch = batches[i];
        const std::size_t bytes = batch.instances.size() * sizeof(Instance);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                        batch.instances.data());
        // A model that cannot be bound is skipped, but its bytes are already in the buffer, so
        // offset still advances past them below.
        if (batch.model->BindVertexArray()) {
            // The instance attributes live in the model's vertex array only for this draw: its
            // single draws read the program's uniforms and must not find them enabled.
            glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
            for (std::uint32_t column = 0; column < 4; ++column) {
                const GLuint location = kInstanceTransformLocation + column;
                glEnableVertexAttribArray(location);
                // The batch's start is built into the pointer. With 76-byte instances, a batch
                // after two others' instances starts at 152, and its column 2 at 184.
                glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<const void*>(offset + column * sizeof(glm::vec4)));
                glVertexAttribDivisor(location, 1);
            }
            glEnableVertexAttribArray(kInstanceColorLocation);
            glVertexAttribPointer(kInstanceColorLocation, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(offset + offsetof(Instance, color)));
            glVertexAttribDivisor(kInstanceColorLocation, 1);

            useTexture(batch.texture);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.model->Indices().size()),
                                    GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.instances.size()));
            for (GLuint location = kInstanceTransformLocation; location <= kInstanceColorLocation; ++location)
                glDisableVertexAttribArray(location);
        }
        offset += bytes;
    }
    glBindVertexArray(0);
}

} // namespace Lmf
