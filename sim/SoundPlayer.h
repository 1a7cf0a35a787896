#pragma once
// Plays sound files in the background: PlayAudio's one sound, which a newer one replaces;
// up to kSoundChannels sounds at once beside it; and one music track, streamed from its file.
// Each sound file is decoded once and kept for the player's life. The audio device is opened on
// the first call. Failures are printed once per cause and never stop the caller.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Lmf {

// One start of a sound by PlaySound; it names nothing once that sound has ended or was replaced.
struct SoundId {
    int channel = -1; // none: the sound never played
    std::uint64_t serial = 0;
};

class SoundPlayer {
public:
    static constexpr int kSoundChannels = 16;

    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Stops the current sound and starts the file at path, returning at once.
    void Play(const std::string& path);
    // Stops the current sound, if any.
    void Stop();

    // Starts the file at path beside whatever plays, at volume (0 to 1), once or looping. With
    // every channel busy, the sound started longest ago stops for it.
    SoundId PlaySound(const std::string& path, float volume, bool loop);
    // What these do to a sound that has ended is nothing.
    void StopSound(SoundId sound);
    void SetSoundVolume(SoundId sound, float volume);

    // Streams the file at path over and over, in place of the music playing; the track already
    // playing only takes the new volume.
    void PlayMusic(const std::string& path, float volume);
    void StopMusic();

    // Silence: every sound and the music stop.
    void StopAll();

private:
    bool OpenDevice();
    // The decoded sound of the file at path, decoded on its first use; null when it does not decode.
    Mix_Chunk* Decoded(const std::string& path);
    bool Current(SoundId sound) const;
    int ChannelForNewSound() const;
    // Prints the failure unless its cause was already reported.
    void Report(const std::string& cause, const std::string& path, const std::string& reason);
    void ReportFile(const std::string& path, const std::string& reason);

    enum class Device { Unopened, Open, Unavailable };
    Device device = Device::Unopened;
    std::string deviceError;
    bool playing = false; // PlayAudio's channel holds a sound
    std::unordered_map<std::string, Mix_Chunk*> decoded;
    std::array<std::uint64_t, kSoundChannels + 1> serials{}; // of each channel's latest start
    std::uint64_t nextSerial = 1;
    Mix_Music* music = nullptr;
    std::string musicPath;
    std::set<std::string> reported; // causes already printed
};

} // namespace Lmf
