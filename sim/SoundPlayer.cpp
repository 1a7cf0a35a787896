/*
 * Plays sounds and music through SDL_mixer, opening the device on first use. Play keeps to channel
 * 0, while PlaySound picks among channels 1 to 16 and stamps the chosen one with a new serial. The
 * SoundId it returns carries both numbers, so StopSound and SetSoundVolume act only while that
 * very start is still playing. Music has a stream of its own, outside the channels. Failures pass
 * through Report, which remembers the causes already printed.
 */
#include "sim/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

constexpr int kAudioChannel = 0; // PlayAudio's; PlaySound's are the ones after it
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

// Maps 0 to 1 onto the mixer's whole steps up to 128: 0.3 gives 38.4, which rounds to 38.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

SoundPlayer::~SoundPlayer()
{
    // Chunks and music are loaded only once the device is open, and a failed opening cleans up
    // after itself, so otherwise there is nothing to release.
    if (device != Device::Open)
        return;
    StopAll();
    for (const auto& [path, chunk] : decoded)
        Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Play(const std::string& path)
{
    if (!OpenDevice()) {
        // One cause for every file: said once, naming the first file that could not be played.
        Report("no audio device", path, "no audio device: " + deviceError);
        return;
    }
    // Stopping comes before decoding, so a file that cannot be decoded still silences the previous
    // sound.
    Stop();
    Mix_Chunk* chunk = Decoded(path);
    if (!chunk)
        return;
    Mix_Volume(kAudioChannel, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(kAudioChannel, chunk, 0) < 0)
        ReportFile(path, Mix_GetError());
    else
        playing = true;
}

void SoundPlayer::Stop()
{
    // The flag stays set when a sound ends by itself; halting the idle channel then does no harm.
    if (!playing)
        return;
    Mix_HaltChannel(kAudioChannel);
    playing = false;
}

SoundId SoundPlayer::PlaySound(const std::string& path, float volume, bool loop)
{
    if (!OpenDevice()) {
        Report("no audio device", path, "no audio device: " + deviceError);
        return {};
    }
    Mix_Chunk* chunk = Decoded(path);
    if (!chunk)
        return {};
    // Chosen only once the file is decoded, so a bad file never cuts off a running sound.
    const int channel = ChannelForNewSound();
    Mix_HaltChannel(channel);
    Mix_Volume(channel, MixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        ReportFile(path, Mix_GetError());
        return {};
    }
    // Stamped only after a successful start. After a failed one the old serial remains, but its
    // sound was halted, so Current rejects it.
    serials[channel] = nextSerial++;
    return {channel, serials[channel]};
}

bool SoundPlayer::Current(SoundId sound) const
{
    // The range checks come first because they guard the array index; a default SoundId fails
    // there with -1. If channel 3 held serial 7 and now holds 20, the older id no longer matches.
    // Mix_Playing covers a sound that ended with its channel not yet reused.
    return sound.channel > kAudioChannel && sound.channel <= kSoundChannels && serials[sound.channel] == sound.serial &&
           Mix_Playing(sound.channel) != 0;
}

int SoundPlayer::ChannelForNewSound() const
{
    // A free channel, else the one whose sound started first.
    int oldest = kAudioChannel + 1;
    for (int channel = kAudioChannel + 1; channel <= kSoundChannels; ++channel) {
        if (Mix_Playing(channel) == 0)
            return channel;
        // Serials only grow, so the lowest one marks the earliest start.
        if (serials[channel] < serials[oldest])
            oldest = channel;
    }
    return oldest;
}

void SoundPlayer::StopSound(SoundId sound)
{
    if (Current(sound))
        Mix_HaltChannel(sound.channel);
}

void SoundPlayer::SetSoundVolume(SoundId sound, float volume)
{
    if (Current(sound))
        Mix_Volume(sound.channel, MixerVolume(volume));
}

void SoundPlayer::PlayMusic(const std::string& path, float volume)
{
    if (!OpenDevice()) {
        Report("no audio device", path, "no audio device: " + deviceError);
        return;
    }
    if (music && path == musicPath && Mix_PlayingMusic()) {
        Mix_VolumeMusic(MixerVolume(volume));
        return;
    }
    // The old track goes before the new one loads, so a file that fails to load leaves silence.
    StopMusic();
    music = Mix_LoadMUS(path.c_str());
    if (!music) {
        ReportFile(path, Mix_GetError());
        return;
    }
    musicPath = path;
    Mix_VolumeMusic(MixerVolume(volume));
    if (Mix_PlayMusic(music, -1) < 0) {
        ReportFile(path, Mix_GetError());
        // Frees the track that would not start and clears its path.
        StopMusic();
    }
}

void SoundPlayer::StopMusic()
{
    if (!music)
        return;
    Mix_HaltMusic(); // the mixer lets go of the track before this returns
    Mix_FreeMusic(music);
    music = nullptr;
    musicPath.clear();
}

void SoundPlayer::StopAll()
{
    StopMusic();
    // Channel -1 means all channels, Play's included; the mixer is called only while it is open.
    if (device == Device::Open)
        Mix_HaltChannel(-1);
    playing = false;
}

bool SoundPlayer::OpenDevice()
{
    // The first attempt settles the outcome: a failed opening is not retried, and deviceError
    // keeps its reason for later reports.
    if (device != Device::Unopened)
        return device == Device::Open;
    // Termination signals belong to the program, not to SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceError = SDL_GetError();
        device = Device::Unavailable;
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        deviceError = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device = Device::Unavailable;
        return false;
    }
    // One more than kSoundChannels, for channel 0: 17 in all, numbered 0 to 16.
    Mix_AllocateChannels(kSoundChannels + 1);
    device = Device::Open;
    return true;
}

Mix_Chunk* SoundPlayer::Decoded(const std::string& path)
{
    // Only successes are kept, so a file that failed is tried again on the next call.
    if (const auto found = decoded.find(path); found != decoded.end())
        return found->second;
    // The file is opened and closed here: SDL_mixer does not close it when it cannot decode it.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        ReportFile(path, SDL_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!chunk) {
        ReportFile(path, Mix_GetError());
        return nullptr;
    }
    decoded.emplace(path, chunk);
    return chunk;
}

void SoundPlayer::Report(const std::string& cause, const std::string& path, const std::string& reason)
{
    if (reported.insert(cause).second)
        PrintError("Failed to play sound: " + path + " (" + reason + ")");
}

void SoundPlayer::ReportFile(const std::string& path, const std::string& reason)
{
    // The reason is part of the cause, so a file that later fails differently is reported again.
    Report(path + '\n' + reason, path, reason);
}

} // namespace Lmf
