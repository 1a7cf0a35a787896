#include "sim/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "base/ConsoleLog.h"

namespace Lmf {

namespace {

constexpr int kChannel = 0;
constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;

} // namespace

SoundPlayer::~SoundPlayer()
{
    if (device != Device::Open)
        return;
    Stop();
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
    Stop();
    // The file is opened and closed here: SDL_mixer does not close it when it cannot decode it.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        ReportFile(path, SDL_GetError());
        return;
    }
    playing = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!playing) {
        ReportFile(path, Mix_GetError());
        return;
    }
    if (Mix_PlayChannel(kChannel, playing, 0) < 0) {
        ReportFile(path, Mix_GetError());
        Stop();
    }
}

void SoundPlayer::Stop()
{
    if (!playing)
        return;
    Mix_HaltChannel(kChannel); // the mixer lets go of the chunk before this returns
    Mix_FreeChunk(playing);
    playing = nullptr;
}

bool SoundPlayer::OpenDevice()
{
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
    device = Device::Open;
    return true;
}

void SoundPlayer::Report(const std::string& cause, const std::string& path, const std::string& reason)
{
    if (reported.insert(cause).second)
        PrintError("Failed to play sound: " + path + " (" + reason + ")");
}

void SoundPlayer::ReportFile(const std::string& path, const std::string& reason)
{
    Report(path + '\n' + reason, path, reason);
}

} // namespace Lmf
