#include "editor/StepBytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace Lmf {

namespace {

// What the allocator takes for a block: glibc's chunk header and 16-byte rounding.
std::size_t Allocated(std::size_t bytes)
{
    return bytes == 0 ? 0 : std::max<std::size_t>(32, (bytes + 8 + 15) & ~std::size_t{15});
}

std::size_t HeapBytes(const std::string& text)
{
    static const std::size_t inlineCapacity = std::string().capacity();
    return text.capacity() > inlineCapacity ? Allocated(text.capacity() + 1) : 0;
}

// Plain values hold nothing outside themselves; a record with a string or a list needs its
// own overload below, or this does not compile for it.
template <typename T>
    requires std::is_trivially_copyable_v<T>
std::size_t HeapBytes(const T&)
{
    return 0;
}

std::size_t HeapBytes(const TagComponent& tag) { return HeapBytes(tag.tag); }
std::size_t HeapBytes(const MaterialComponent& material) { return HeapBytes(material.texturePath); }
std::size_t HeapBytes(const ScriptComponent& script)
{
    std::size_t bytes = HeapBytes(script.path);
    for (const auto& [name, value] : script.params) {
        // A tree node: three links and a colour beside the pair.
        bytes += Allocated(4 * sizeof(void*) + sizeof(std::pair<const std::string, ScriptParamValue>)) +
                 HeapBytes(name);
        if (const auto* text = std::get_if<std::string>(&value))
            bytes += HeapBytes(*text);
    }
    return bytes;
}
std::size_t HeapBytes(const EnvironmentSettings& environment) { return HeapBytes(environment.skyTexture); }

std::size_t HeapBytes(const MeshComponent& mesh)
{
    std::size_t bytes = HeapBytes(mesh.path) + Allocated(mesh.animationNames.capacity() * sizeof(std::string)) +
                        Allocated(mesh.clips.capacity() * sizeof(AnimationClip));
    for (const std::string& name : mesh.animationNames)
        bytes += HeapBytes(name);
    for (const AnimationClip& clip : mesh.clips)
        bytes += HeapBytes(clip.name);
    return bytes;
}

template <typename... T>
std::size_t SnapshotHeapBytes(const ComponentCopies<T...>& copies)
{
    return std::apply([](const auto&... part) { return ((part ? HeapBytes(part->value) : 0) + ... + 0); },
                      copies.parts);
}

// The components in the pages their storage holds, and its dense and sparse arrays.
template <typename T>
std::size_t StorageBytes(Scene& scene)
{
    const std::size_t count = scene.size<T>();
    if (count == 0) // and no view, which would add an empty storage to the kept scene
        return 0;
    std::size_t bytes = Allocated(scene.storage<T>().capacity() * sizeof(T)) +
                        Allocated(count * sizeof(EntityHandle)) + Allocated(count * sizeof(std::uint32_t));
    scene.view<T>().each([&bytes](EntityHandle, T& component) { bytes += HeapBytes(component); });
    return bytes;
}

template <typename... T>
std::size_t SceneBytes(Scene& scene, const ComponentCopies<T...>&)
{
    return (StorageBytes<T>(scene) + ...);
}

} // namespace

std::size_t EstimatedBytes(EditStep& step)
{
    std::size_t bytes = sizeof(EditStep);
    if (step.entity && step.entity->state)
        bytes += SnapshotHeapBytes(step.entity->state->components);
    if (step.environment)
        bytes += HeapBytes(*step.environment);
    if (step.scene)
        bytes += SceneBytes(*step.scene, EntityComponents{});
    return bytes;
}

} // namespace Lmf
