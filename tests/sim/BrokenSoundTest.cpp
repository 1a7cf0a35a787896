// Sound files of noise: the player says it could not play them, once, and the scripts and
// the frame go on.

#include <cstdlib>
#include <string>

#include "ScriptFixture.h"

using namespace Lmf;

namespace {

class BrokenSoundTest : public ScriptFixture {
protected:
    // SDL's disk driver stands in for a sound card, so the device opens on any machine.
    BrokenSoundTest()
    {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir.path() / "recording.raw").c_str(), 1);
    }
    ~BrokenSoundTest() override
    {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
};

TEST_F(BrokenSoundTest, NoiseIsReportedOnceAndThePlayingScriptGoesOn)
{
    const std::string files[] = {
        dir.Write("noise.wav", RandomBytes(8192, 7)).string(),
        // A valid-looking RIFF header whose chunks are noise.
        dir.Write("riff-noise.wav", "RIFF\x24\x20\x00\x00WAVEfmt " + RandomBytes(8192, 8)).string(),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        scene.clear();
        const std::string script = Script("player.lua", "function OnUpdate(dt, x, y, z) PlayAudio('" + file +
                                                            "') return x + 1, y, z end");
        const EntityHandle e = AddScripted(script);
        const std::string output = CapturedFrames(3);
        EXPECT_EQ(CountLinesStartingWith(output, "Failed to play sound: " + file + " ("), 1) << output;
        EXPECT_EQ(CountLinesStartingWith(output, "["), 0) << output;
        EXPECT_EQ(PositionOf(e).x, 3.0f);
    }
}

} // namespace
