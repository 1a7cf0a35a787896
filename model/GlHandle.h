#pragma once
// GL object lifetime, one rule for the whole engine: every GL name is owned by exactly one
// GlHandle of its kind. The handle deletes its name when it is destroyed, reset or assigned
// over, and a moved-from or reset handle holds 0, so an object that let go of its GL side holds
// no stale name that GL may since have handed out again. Owners keep their handles private and
// lend the bare name only where another library needs it (an image for the UI). Handles are
// destroyed while the context is current: the window outlives everything that draws.
//
// It lives in model/, the lowest module that makes GL objects, so model/ and render/ share it
// without render/ being pulled below model/.

#include <cstdint>
#include <utility>

namespace Lmf {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

// A fresh name of the kind from GL, and giving one back; defined apart so this header needs no
// GL loader.
std::uint32_t GenerateGlName(GlKind kind);
void DeleteGlName(GlKind kind, std::uint32_t name);

template <GlKind Kind>
class GlHandle {
public:
    GlHandle() = default;
    // Takes ownership of a name made elsewhere (a linked program).
    explicit GlHandle(std::uint32_t owned) : name(owned) {}
    ~GlHandle() { Reset(); }
    GlHandle(GlHandle&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlHandle& operator=(GlHandle&& other) noexcept
    {
        if (this != &other) {
            Reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GlHandle(const GlHandle&) = delete;
    GlHandle& operator=(const GlHandle&) = delete;

    static GlHandle Generate() { return GlHandle(GenerateGlName(Kind)); }

    std::uint32_t Get() const { return name; }
    explicit operator bool() const { return name != 0; }
    void Reset()
    {
        if (name != 0)
            DeleteGlName(Kind, std::exchange(name, 0));
    }

private:
    std::uint32_t name = 0;
};

using GlBuffer = GlHandle<GlKind::Buffer>;
using GlVertexArray = GlHandle<GlKind::VertexArray>;
using GlTexture = GlHandle<GlKind::Texture>;
using GlFramebuffer = GlHandle<GlKind::Framebuffer>;
using GlRenderbuffer = GlHandle<GlKind::Renderbuffer>;
using GlProgram = GlHandle<GlKind::Program>;

} // namespace Lmf
