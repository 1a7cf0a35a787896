// Gamepads fed through the script input's pad states, frame by frame, and actions read from an
// input map of keys and pad buttons.

#include <functional>
#include <string>

#include "ScriptFixture.h"
#include "sim/InputActions.h"
#include "sim/PlaySession.h"

using namespace Lmf;

namespace {

// Pad and key states are set by hand, a small Lua script runs for a frame, and the text it prints
// is compared with the expected line. The input states belong to the fixture and carry over from
// one frame to the next, so the rows of a frame table build on each other and must keep their
// order. The later tests go through a play session instead: they put an input map on disk, start
// the session and check both the map's load message and what a script then gets for an action.
class GamePadsTest : public ScriptFixture {
protected:
    // Pads are numbered from 1 as in the scripts, so pad 1 is pads[0]; 0 would index before the
    // start.
    PadState& Pad(int number) { return input.pads[number - 1]; }
    // The looked-up index is dereferenced unchecked, so the name must be one PadButtonIndex knows.
    bool& Button(int pad, const char* name) { return Pad(pad).buttons[*PadButtonIndex(name)]; }
    float& Axis(int pad, const char* name) { return Pad(pad).axes[*PadAxisIndex(name)]; }

    // Runs one frame of a script that prints what it reads, as one line.
    std::string Read(const std::string& reads)
    {
        // table.concat takes strings and numbers but no booleans, hence the tostring around each
        // boolean read. Every call rewrites the same file.
        const std::string path = Script("reads.lua", "function OnUpdate() print(table.concat({" + reads + "}, ' ')) end");
        // One entity serves all reads of a test. A new one per call would leave the earlier ones
        // printing too, and the output would no longer be a single line.
        if (!reader)
            reader = AddScripted(path);
        return CapturedFrames(1);
    }

    std::optional<EntityHandle> reader;
};

TEST_F(GamePadsTest, ButtonsAndAxesAnswerFromThePadsFedEachFrame)
{
    // Pad 4 is never fed, so its button has to read false in every row.
    const std::string reads = "tostring(IsButtonDown('A')), tostring(IsButtonPressed('A')), "
                              "tostring(IsButtonDown('DPAD_LEFT', 2)), tostring(IsButtonPressed('DPAD_LEFT', 2)), "
                              "tostring(IsButtonDown('A', 4)), "
                              "string.format('%.2f %.2f %.2f', GetAxis('LEFT_X'), GetAxis('LEFT_Y', 2), GetAxis('RT'))";
    const struct {
        const char* name;
        std::function<void()> feed; // changes this frame's pads from the last frame's
        const char* read;
    } frames[] = {
        {"no pad", [] {}, "false false false false false 0.00 0.00 0.00"},
        {"pressed, the stick within the dead zone",
         [&] {
             // Down and pressed are both true in this frame; the next row feeds nothing, so the
             // buttons stay down but no longer count as pressed.
             Button(1, "A") = true;
             Button(2, "DPAD_LEFT") = true;
             Axis(1, "LEFT_X") = 0.1f;
             Axis(2, "LEFT_Y") = -1.0f;
             Axis(1, "RT") = 1.0f;
         },
         "true true true true false 0.00 -1.00 1.00"},
        {"held", [] {}, "true false true false false 0.00 -1.00 1.00"},
        {"the stick past the dead zone, stretched", [&] { Axis(1, "LEFT_X") = 0.575f; },
         "true false true false false 0.50 -1.00 1.00"},
        {"released", [&] { Pad(1) = {}; }, "false false true false false 0.00 -1.00 0.00"},
        {"pressed again, the stick beyond its range",
         [&] {
             Button(1, "A") = true;
             Axis(1, "LEFT_X") = -7.0f;
         },
         "true true true false false -1.00 -1.00 0.00"},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        frame.feed();
        EXPECT_EQ(Read(reads), std::string("[LUA] ") + frame.read + "\n");
    }
}

// "A" is the key and "PAD_A" the pad button, so they can belong to different actions. An empty
// list is valid: "none" exists but is never down.
constexpr char kGoodMap[] = R"({"jump": ["SPACE", "PAD_A"], "left": ["A", "LEFT", "PAD_DPAD_LEFT"], "none": []})";

TEST_F(GamePadsTest, ActionsAreDownWhileAnyOfTheirKeysOrButtonsIs)
{
    ActionMap map;
    std::string error;
    ASSERT_TRUE(ParseActionMap(kGoodMap, map, error)) << error;
    engine.UseActions(map);
    const std::string reads = "tostring(IsActionDown('jump')), tostring(IsActionPressed('jump')), "
                              "tostring(IsActionDown('left')), tostring(IsActionPressed('left')), "
                              "tostring(IsActionDown('none'))";
    // Held and pressed keys are fed separately, so LEFT held is down without being pressed, and
    // SPACE pressed is pressed without being down. For a pad button, pressed follows from the
    // change since the last frame.
    const struct {
        const char* name;
        std::function<void()> feed;
        const char* read;
    } frames[] = {
        {"nothing", [] {}, "false false false false false"},
        {"a key held", [&] { heldKeys = {"LEFT"}; }, "false false true false false"},
        {"a key pressed", [&] { pressedKeys = {"SPACE"}; }, "false true true false false"},
        {"pad 1's button", [&] { Button(1, "A") = true; }, "true true true false false"},
        {"held", [] {}, "true false true false false"},
        {"pad 2's button is not pad 1's", [&] {
             // Letting go of the keys and pad 1 first leaves pad 2's button as the sole input, so
             // "left" reading false shows that actions ignore pad 2.
             heldKeys.clear();
             Pad(1) = {};
             Button(2, "DPAD_LEFT") = true;
         },
         "false false false false false"},
    };
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        frame.feed();
        EXPECT_EQ(Read(reads), std::string("[LUA] ") + frame.read + "\n");
    }
    // An action missing from the map is a script error, unlike "none", which just reads false.
    const std::string output = Read("tostring(IsActionDown('fly'))");
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] " + (dir.path() / "reads.lua").string() +
                                                 ":1: IsActionDown: unknown action 'fly'"),
              1)
        << output;
}

struct BrokenMap {
    const char* name;
    const char* text;
    const char* why; // in the line's brackets
};

class BrokenInputMapTest : public ::testing::TestWithParam<BrokenMap> {};

// One bad name rejects the whole map: in UnknownKey "SPACE" is valid, yet "jump" must end up
// unknown. Names are case-sensitive, and the reason quotes the offending value as JSON, so 32 has
// no quotes.
const BrokenMap kBrokenMaps[] = {
    {"NotJson", R"({"jump": ["SPACE")", "not JSON"},
    {"NotAnObject", R"(["SPACE"])", "not an object of action names"},
    {"NotAList", R"({"jump": "SPACE"})", "action 'jump' is not a list of key and button names"},
    {"UnknownKey", R"({"jump": ["SPACE", "space"]})", "action 'jump': \"space\" is no key or pad button name"},
    {"UnknownPadButton", R"({"fire": ["PAD_TRIGGER"]})", "action 'fire': \"PAD_TRIGGER\" is no key or pad button name"},
    {"NotAName", R"({"jump": [32]})", "action 'jump': 32 is no key or pad button name"},
};

// What one play frame of a scene with one entity running source prints, PLAY included.
std::string PlayOneFrame(const LmfTest::TempDir& dir, const std::string& source)
{
    Scene scene;
    EnvironmentSettings environment;
    const EntityHandle e = scene.create();
    scene.emplace<TransformComponent>(e);
    scene.emplace<ScriptComponent>(e, dir.Write("jump.lua", source).string());
    PlaySession session;
    // Capturing begins before Start so that lines printed while the map loads are included.
    LmfTest::StdoutCapture capture;
    session.Start(scene, environment);
    session.RunFrame(scene, environment, 0.016f, {});
    return capture.Finish();
}

// At PLAY, a broken map is one line and leaves no action: a script asking for one gets an error.
TEST_P(BrokenInputMapTest, IsOneLineAtPlayAndNoActions)
{
    const LmfTest::CurrentTempDir dir;
    // The map has to be on disk before PlayOneFrame starts its session.
    dir.Write(kInputMapPath, GetParam().text);
    const std::string output = PlayOneFrame(dir, "print(tostring(IsActionDown('jump')))");
    // Position 0 means the load message comes before anything the script prints.
    EXPECT_EQ(output.find("Failed to load input map: assets/input.json (" + std::string(GetParam().why) +
                          "); no actions\n"),
              0u)
        << output;
    EXPECT_EQ(CountLinesStartingWith(output, "Failed"), 1) << output;
    EXPECT_NE(output.find("IsActionDown: unknown action 'jump'"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Maps, BrokenInputMapTest, ::testing::ValuesIn(kBrokenMaps),
                         [](const auto& info) { return std::string(info.param.name); });

// The same script with no map at all, which is no error, and with a good map.
TEST(InputMapTest, AGoodMapAtPlayGivesItsActionsAndNoMapIsNoLine)
{
    const LmfTest::CurrentTempDir dir;
    // print skips booleans: pcall's false leaves the message, its true nothing.
    const std::string script = "print(pcall(IsActionDown, 'jump'))";
    // Comparing the whole output also proves that no load message was printed.
    EXPECT_EQ(PlayOneFrame(dir, script),
              "[LUA] IsActionDown: unknown action 'jump' (the actions are those of assets/input.json)\n");
    dir.Write(kInputMapPath, kGoodMap);
    // With no input "jump" is false, so pcall returns true and false; print skips both and leaves
    // an empty line.
    EXPECT_EQ(PlayOneFrame(dir, script), "\n");
}

} // namespace
