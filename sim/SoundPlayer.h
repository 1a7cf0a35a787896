#pragma once
// Plays one sound file at a time in the background; a newer sound replaces the one playing.
// The audio device is opened on the first call. Failures are printed once per cause and
// never stop the caller.

#include <set>
#include <string>

struct Mix_Chunk;

namespace Lmf {

class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops the current sound and starts the file at path, returning at once.
    void Play(const std::string& path);
    // Stops the current sound, if any.
    void Stop();

private:
    bool OpenDevice();
    // Prints the failure unless its cause was already reported.
    void Report(const std::string& cause, const std::string& path, const std::string& reason);
    void ReportFile(const std::string& path, const std::string& reason);

    enum class Device { Unopened, Open, Unavailable };
    Device device = Device::Unopened;
    std::string deviceError;
    Mix_Chunk* playing = nullptr;
    std::set<std::string> reported; // causes already printed
};

} // namespace Lmf
