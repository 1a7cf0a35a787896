// PlayAudio through SDL's disk audio driver, which records what would be heard into a file.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "scene/Components.h"
#include "sim/PlaySession.h"
#include "sim/ScriptEngine.h"

using namespace Lmf;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
// That is 176400 bytes for each second of sound, so a wait for a fifth of it covers 35280 bytes,
// or 0.2 s.
constexpr std::uintmax_t kBytesPerSecond = kRate * 2 * 2; // the player's stereo 16-bit output

// A mono 16-bit square wave at 441 Hz whose samples are all +amplitude or -amplitude; or, when
// steady, all +amplitude, so that sounds played together add up whatever their phase.
std::string SquareWaveWav(std::int16_t amplitude, double seconds, bool steady = false)
{
    const auto frames = static_cast<std::uint32_t>(kRate * seconds);
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::int16_t sample = (i / 50) % 2 && !steady ? -amplitude : amplitude;
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    std::string wav;
    const auto put32 = [&wav](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&wav](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    put32(36 + static_cast<std::uint32_t>(data.size()));
    wav += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(static_cast<std::uint32_t>(data.size()));
    return wav + data;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are set before the engine is built, so they are in place however early it
        // opens the audio device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
        engine = std::make_unique<ScriptEngine>();
    }
    void TearDown() override
    {
        engine.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Runs code as a script for one frame.
    void Lua(const std::string& code)
    {
        Scene scene;
        const EntityHandle e = scene.create();
        scene.emplace<TransformComponent>(e);
        scene.emplace<ScriptComponent>(e, dir.Write("call.lua", code).string(), true);
        engine->Update(scene, 0.016f, {});
    }
    std::string Wav(const std::string& name, std::int16_t amplitude, double seconds, bool steady = false)
    {
        return dir.Write(name, SquareWaveWav(amplitude, seconds, steady)).string();
    }
    std::uintmax_t Recorded() const
    {
        std::error_code ec;
        const auto size = fs::file_size(recording, ec);
        return ec ? 0 : size;
    }
    // The device writes in real time; wait until it has written that much more.
    void WaitForMoreRecorded(std::uintmax_t bytes) const
    {
        const std::uintmax_t target = Recorded() + bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Recorded() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Closes the device and returns every recorded sample.
    std::vector<std::int16_t> Samples()
    {
        engine.reset();
        session.reset();
        const std::string bytes = LmfTest::ReadFile(recording);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    LmfTest::TempDir dir;
    const std::string recording = (dir.path() / "recording.raw").string();
    std::unique_ptr<ScriptEngine> engine;
    std::unique_ptr<PlaySession> session;
};

int Magnitude(std::int16_t s) { return s < 0 ? -s : s; }

// Recorded samples within a small margin of the magnitude level, from the sample at from on.
std::size_t CountNear(const std::vector<std::int16_t>& samples, int level, std::size_t from = 0)
{
    std::size_t count = 0;
    for (std::size_t i = from; i < samples.size(); ++i)
        count += std::abs(Magnitude(samples[i]) - level) < 100;
    return count;
}

constexpr std::size_t kTenthOfASecond = kRate * 2 / 10; // samples, both output channels

TEST_F(SoundTest, SoundIsHeardAndANewerOneReplacesIt)
{
    // The quiet sound lasts 3 s and the loud one 0.25 s, less than the half second recorded after
    // it, so a quiet sound that resumed afterwards would be caught too.
    const std::string quiet = Wav("quiet.wav", 3000, 3.0);
    const std::string loud = Wav("loud.wav", 12000, 0.25);
    Lua("PlayAudio('" + quiet + "')");
    WaitForMoreRecorded(kBytesPerSecond / 5);
    Lua("PlayAudio('" + loud + "')");
    WaitForMoreRecorded(kBytesPerSecond / 2);
    const std::vector<std::int16_t> samples = Samples();

    // The size of the recording stands for "never found" in both first positions.
    std::size_t firstQuiet = samples.size(), firstLoud = samples.size(), lastQuiet = 0, mixed = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Within a small margin for the mixer's conversions; a sum of both would be far outside.
        const int m = Magnitude(samples[i]);
        if (std::abs(m - 3000) < 100) {
            firstQuiet = std::min(firstQuiet, i);
            lastQuiet = i;
        } else if (std::abs(m - 12000) < 100) {
            firstLoud = std::min(firstLoud, i);
        } else if (m != 0) {
            // Overlapping waves would give magnitudes near 15000 or 9000, which fit neither band.
            // Zero is silence and is not counted.
            ++mixed;
        }
    }
    ASSERT_LT(firstQuiet, samples.size()) << "the first sound was not heard";
    ASSERT_LT(firstLoud, samples.size()) << "the second sound was not heard";
    EXPECT_LT(firstQuiet, firstLoud);
    EXPECT_LT(lastQuiet, firstLoud) << "the first sound went on after the second started";
    EXPECT_EQ(mixed, 0u) << "the two sounds were mixed";
}

// Seventeen steady sounds of 1000 started at once: sixteen are heard together, the first stops for
// the seventeenth, and its handle then changes nothing; stopping the second leaves fifteen.
TEST_F(SoundTest, SixteenSoundsPlayTogetherAndASeventeenthStopsTheOldest)
{
    const std::string path = Wav("steady.wav", 1000, 0.5, true);
    Lua("sounds = {} for i = 1, 17 do sounds[i] = PlaySound('" + path + "', 1, true) end "
        "sounds[1]:Stop() sounds[1]:SetVolume(0)");
    WaitForMoreRecorded(kBytesPerSecond / 3);
    Lua("sounds[2]:Stop()");
    WaitForMoreRecorded(kBytesPerSecond / 3);
    const std::vector<std::int16_t> samples = Samples();
    EXPECT_GT(CountNear(samples, 16000), kTenthOfASecond);
    EXPECT_GT(CountNear(samples, 15000), kTenthOfASecond);
    EXPECT_EQ(CountNear(samples, 17000), 0u);
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 16000);
}

TEST_F(SoundTest, SoundMethodsCalledWithADotRaiseANamedError)
{
    const std::string path = Wav("beep.wav", 1000, 0.1);
    LmfTest::StdoutCapture capture;
    Lua("function OnUpdate() local s = PlaySound('" + path + "') s:SetVolume(0.5) s.Stop() end");
    const std::string output = capture.Finish();
    EXPECT_NE(output.find("call.lua:1: sound:Stop: call it on a sound with ':', as sound:Stop(...)"), std::string::npos)
        << output;
}

// Two sounds of one file: the second plays what was decoded first, although the file changed.
TEST_F(SoundTest, EachFileIsDecodedOnce)
{
    const std::string path = Wav("steady.wav", 1000, 2.0, true);
    Lua("PlaySound('" + path + "')");
    Wav("steady.wav", 4000, 2.0, true);
    Lua("PlaySound('" + path + "', 1, false)");
    WaitForMoreRecorded(kBytesPerSecond / 3);
    const std::vector<std::int16_t> samples = Samples();
    EXPECT_GT(CountNear(samples, 2000), kTenthOfASecond);
    EXPECT_EQ(CountNear(samples, 4000) + CountNear(samples, 5000), 0u);
}

// A fifth of a second of music is heard for much longer: it loops, beside a sound, until
// StopMusic; a second PlayMusic replaces the first track.
TEST_F(SoundTest, MusicLoopsBesideSoundsUntilStopped)
{
    const std::string first = Wav("first.wav", 7000, 0.2, true);
    const std::string music = Wav("music.wav", 3000, 0.2, true);
    Lua("PlayMusic('" + first + "') PlayMusic('" + music + "', 1) PlaySound('" + Wav("beep.wav", 1000, 0.2, true) + "')");
    WaitForMoreRecorded(kBytesPerSecond);
    Lua("StopMusic()");
    const std::uintmax_t stoppedBy = Recorded() + 4 * 4096;
    WaitForMoreRecorded(kBytesPerSecond / 3);
    const std::vector<std::int16_t> samples = Samples();
    EXPECT_GT(CountNear(samples, 4000), kTenthOfASecond); // music and the sound together
    EXPECT_GT(CountNear(samples, 3000), 5 * kTenthOfASecond);
    EXPECT_LT(CountNear(samples, 7000) + CountNear(samples, 10000), kTenthOfASecond);
    EXPECT_EQ(CountNear(samples, 3000, stoppedBy / 2), 0u);
}

// A play run whose script starts a looping sound and music when it finds the file "play" and
// restarts the level when it finds "restart": STOP and a restart both end every sound.
TEST_F(SoundTest, EverySoundEndsAtStopAndAtARestart)
{
    const std::string sound = Wav("sound.wav", 1000, 0.3, true);
    const std::string music = Wav("music.wav", 3000, 0.3, true);
    const std::string script = dir.Write("player.lua", R"(
local function take(name)
  local file = io.open(name)
  if file then file:close() os.remove(name) end
  return file ~= nil
end
if take(')" + (dir.path() / "play").string() + R"(') then PlaySound(')" + sound + R"(', 1, true) PlayMusic(')" + music + R"(') end
if take(')" + (dir.path() / "restart").string() + R"(') then RestartScene() end
)").string();
    const std::function<void(Scene&, EnvironmentSettings&)> ends[] = {
        [&](Scene&, EnvironmentSettings&) { session->Stop(); },
        [&](Scene& scene, EnvironmentSettings& environment) {
            dir.Write("restart", "");
            session->RunFrame(scene, environment, 0.016f, {});
        },
    };
    for (const auto& end : ends) {
        Scene scene;
        EnvironmentSettings environment;
        const EntityHandle e = scene.create();
        scene.emplace<TransformComponent>(e);
        scene.emplace<ScriptComponent>(e, script);
        session = std::make_unique<PlaySession>();
        session->Start(scene, environment);
        dir.Write("play", "");
        session->RunFrame(scene, environment, 0.016f, {});
        WaitForMoreRecorded(kBytesPerSecond / 2);
        end(scene, environment);
        const std::uintmax_t stoppedBy = Recorded() + 4 * 4096;
        WaitForMoreRecorded(kBytesPerSecond / 3);
        const std::vector<std::int16_t> samples = Samples();
        EXPECT_GT(CountNear(samples, 4000), kTenthOfASecond);
        ASSERT_GT(samples.size(), stoppedBy / 2);
        EXPECT_EQ(std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(stoppedBy / 2), samples.end(),
                                [](std::int16_t s) { return s != 0; }),
                  0);
        fs::remove(recording);
    }
}

TEST_F(SoundTest, ArgumentThatIsNoPathStopsTheSound)
{
    Lua("PlayAudio('" + Wav("long.wav", 3000, 3.0) + "')");
    WaitForMoreRecorded(kBytesPerSecond / 5);
    Lua("PlayAudio({})");
    // What was already mixed or buffered when the call returned may still be written.
    const std::uintmax_t stoppedBy = Recorded() + 4 * 4096;
    // This waits for 88200 bytes, well past the 16384 of allowance, which leaves about 0.4 s to
    // check for silence.
    WaitForMoreRecorded(kBytesPerSecond / 2);
    const std::vector<std::int16_t> samples = Samples();
    // Without enough recording the loop below would check nothing and the test would pass emptily.
    ASSERT_GT(samples.size(), stoppedBy / 2);
    std::size_t heard = 0;
    // stoppedBy is in bytes and a sample takes two, hence the halving.
    for (std::size_t i = stoppedBy / 2; i < samples.size(); ++i)
        heard += samples[i] != 0;
    EXPECT_EQ(heard, 0u);
}

TEST_F(SoundTest, UnplayableFileIsReportedOnceAndTheFrameGoesOn)
{
    const std::string missing = (dir.path() / "missing.wav").string();
    const std::string notSound = dir.Write("notes.wav", "not a sound").string();
    const std::string script =
        dir.Write("noisy.lua", "PlayAudio('" + missing + "') PlayAudio('" + notSound + "') "
                               "function OnUpdate(dt, x, y, z) return x + 1 end")
            .string();
    Scene scene;
    const EntityHandle e = scene.create();
    scene.emplace<TransformComponent>(e);
    scene.emplace<ScriptComponent>(e, script, true);

    LmfTest::StdoutCapture capture;
    for (int frame = 0; frame < 3; ++frame)
        engine->Update(scene, 0.016f, {});
    const std::string output = capture.Finish();
    // OnUpdate adds 1 to x, so 3 means it ran in all three frames despite the failed sounds.
    EXPECT_EQ(scene.get<TransformComponent>(e).position.x, 3.0f);
    const std::string missingLine = "Failed to play sound: " + missing + " (";
    const std::string notSoundLine = "Failed to play sound: " + notSound + " (";
    ASSERT_NE(output.find(missingLine), std::string::npos) << output;
    // The first and last match coincide only if there is one. The assertion before it is needed
    // because two failed searches would also compare equal.
    EXPECT_EQ(output.find(missingLine), output.rfind(missingLine)) << output;
    ASSERT_NE(output.find(notSoundLine), std::string::npos) << output;
    EXPECT_EQ(output.find(notSoundLine), output.rfind(notSoundLine)) << output;
}

TEST_F(SoundTest, NoAudioDeviceIsReportedOnceWhateverTheFile)
{
    // The engine from SetUp is dropped and a new one built after the driver name changes, so none
    // of its audio state carries over.
    engine.reset();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine = std::make_unique<ScriptEngine>();
    const std::string path = Wav("beep.wav", 3000, 0.1);
    LmfTest::StdoutCapture capture;
    // Six calls over two different files must produce one line, naming the first file.
    Lua("for i = 1, 3 do PlayAudio('" + path + "') PlayAudio('other.wav') end");
    const std::string output = capture.Finish();
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(output.rfind("Failed to play sound: " + path + " (no audio device: ", 0), 0u) << output;
    // The first newline is also the last character, so there is exactly one line.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
}

} // namespace
