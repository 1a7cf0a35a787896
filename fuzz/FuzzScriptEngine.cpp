// libFuzzer target for the script engine: any text, run as one entity's script for one
// play-mode frame in a fresh engine with small limits, must end within the time its two calls
// (main chunk, OnUpdate) may spend, plus slack for loading and collecting. A frame that takes
// longer aborts; crashes and leaks are the sanitizers' to catch.

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "scene/Components.h"
#include "sim/ScriptEngine.h"

namespace {

using namespace Lmf;

using namespace std::chrono_literals;

constexpr ScriptLimits kLimits{100ms, std::size_t{64} << 20};
constexpr auto kSlack = 2s;

// Run first in every engine: takes away what reaches outside the process or waits on it
// (programs, files, standard input, exiting, native libraries), and binary chunks, whose
// bytecode Lua does not verify (a precompiled script is trusted like native code).
constexpr std::string_view kSandbox = R"(
for _, name in ipairs({ "execute", "exit", "remove", "rename", "tmpname" }) do os[name] = nil end
for name in pairs(io) do io[name] = nil end
dofile, loadfile, require, package.loadlib = nil, nil, nil, nil
local loadText = load
load = function(chunk, name, mode, ...) return loadText(chunk, name, "t", ...) end
)";

// A file in memory with a path Lua can open, rewritten for every input.
class MemoryFile {
public:
    explicit MemoryFile(const char* name)
        : fd(::memfd_create(name, MFD_CLOEXEC))
        , path("/proc/self/fd/" + std::to_string(fd))
    {
    }
    ~MemoryFile() { ::close(fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Write(std::string_view bytes)
    {
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            std::abort(); // the check itself cannot go on
        return path;
    }

private:
    int fd;
    std::string path;
};

// Runs the script at path for one frame on an entity of a scene of its own.
void RunFrame(ScriptEngine& engine, const std::string& path)
{
    Scene scene;
    const EntityHandle e = scene.create();
    scene.emplace<TransformComponent>(e);
    scene.emplace<MeshComponent>(e).animationNames = {"Idle", "Walk"};
    scene.emplace<ScriptComponent>(e, path, true);
    const KeyQuery keys = [](std::string_view name) { return name == "W"; };
    engine.Update(scene, 0.016f, {keys});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.starts_with('\x1b')) // the mark of a binary chunk; see kSandbox
        return 0;
    static const bool quietAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
    static MemoryFile sandbox("sandbox.lua");
    static MemoryFile script("script.lua");
    (void)quietAudio;

    const auto start = std::chrono::steady_clock::now();
    {
        ScriptEngine engine(kLimits);
        RunFrame(engine, sandbox.Write(kSandbox));
        RunFrame(engine, script.Write(text));
    } // closing the state runs the script's finalizers, which count too
    const auto took = std::chrono::steady_clock::now() - start;
    if (took > 2 * kLimits.time + kSlack) {
        std::fprintf(stderr, "script engine fault: the frame took %lld ms; its two calls may spend %lld ms each\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                     static_cast<long long>(kLimits.time.count()));
        std::abort();
    }
    return 0;
}
