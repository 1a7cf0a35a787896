// A bad call to a scripting function raises a Lua error that names the function and the
// problem, printed once per frame with the script's file and line; the frame and every other
// script go on, and nothing that could not be saved reaches the scene.

#include <cmath>
#include <string>

#include "ScriptFixture.h"

using namespace Lmf;

namespace {

// One wrong call and the error it must raise. The call is pasted into a one-line function, so it
// must stay on a single line for the reported line to be 1.
struct BadCall {
    const char* name;
    const char* call;    // runs in OnUpdate(dt, x, y, z, self); `gone` is a destroyed entity
    // Compared as the start of the line only, so a row may stop early: the NaN row ends at "not "
    // because the text for a NaN differs between platforms.
    const char* message; // after "file:1: "
};

class ScriptBadCallTest : public ScriptFixture, public ::testing::WithParamInterface<BadCall> {};

// Some rows depend on the test's setup: the entity stands at (1, 2, 3), so LookAt(1, 2, 3) aims at
// its own place. Others sit just past a limit: 65536 is one more than sixteen layer bits can hold,
// and 1e39 is finite as a Lua number but above the largest float, about 3.4e38. With a dot instead
// of a colon the first argument lands where the entity belongs, hence "not number".
const BadCall kBadCalls[] = {
    {"MethodWithADot", "self.SetPosition(1, 2, 3)", "SetPosition: expected an entity, not number"},
    {"NotANumber", "self:SetPosition('far')", "SetPosition: x must be a number, not string"},
    {"NaN", "self:SetPosition(0, 0 / 0)", "SetPosition: y must be a finite number, not "},
    {"Infinite", "self:SetScale(nil, nil, math.huge)", "SetScale: z must be a finite number, not inf"},
    {"TooLargeForAFloat", "self:SetRotation(1e39)", "SetRotation: x must be a finite number, not 1e+39"},
    {"DestroyedEntity", "gone:GetPosition()", "GetPosition: the entity was destroyed"},
    {"DestroyedTwice", "gone:Destroy()", "Destroy: the entity was destroyed"},
    {"MissingComponent", "self:GetVelocity()", "GetVelocity: the entity has no RigidBody component"},
    {"NotACamera", "SetCamera(self)", "SetCamera: the entity has no Camera component"},
    {"UnknownKey", "IsKeyPressed('w')", "IsKeyPressed: unknown key name 'w'"},
    {"UnknownButton", "IsMouseDown('BACK')", "IsMouseDown: unknown mouse button 'BACK'"},
    {"PrefabThatDoesNotRead", "Spawn('no-such-prefab.json')", "Spawn: the prefab no-such-prefab.json does not read"},
    {"SpawnOfAPlainTable", "Spawn({})", "Spawn: expected an entity, not table"},
    {"FindWithoutATag", "Find()", "Find: the tag must be a string, not no value"},
    {"TextAtNaN", "DrawText('a', 0 / 0, 0)", "DrawText: x must be a finite number"},
    {"TextOfNoSize", "DrawText('a', 0, 0, 0)", "DrawText: size must be above 0"},
    {"TextOfAnUnknownAlignment", "DrawText('a', 0, 0, 20, 1, 1, 1, 'middle')",
     "DrawText: the alignment must be \"left\", \"center\" or \"right\", not 'middle'"},
    {"LoadSceneOfATable", "LoadScene({})", "LoadScene: the path must be a string, not table"},
    {"SoundOfATable", "PlaySound({})", "PlaySound: the path must be a string, not table"},
    {"SoundVolumeOfText", "PlaySound('a.wav', 'loud')", "PlaySound: the volume must be a number, not string"},
    {"SoundLoopOfText", "PlaySound('a.wav', 1, 'yes')", "PlaySound: loop must be true or false, not string"},
    {"MusicOfNothing", "PlayMusic()", "PlayMusic: the path must be a string, not no value"},
    {"UnknownPadButton", "IsButtonDown('TRIGGER')", "IsButtonDown: unknown button 'TRIGGER'"},
    {"PadOutOfRange", "IsButtonPressed('A', 5)", "IsButtonPressed: the pad must be a whole number from 1 to 4"},
    {"PadOfAFraction", "GetAxis('LT', 1.5)", "GetAxis: the pad must be a whole number from 1 to 4"},
    {"UnknownAxis", "GetAxis('UP')", "GetAxis: unknown axis 'UP'"},
    {"UnknownAction", "IsActionPressed('fly')", "IsActionPressed: unknown action 'fly'"},
    {"RayWithoutADirection", "Raycast(0, 0, 0, 0, 0, 0)", "Raycast: the direction dx, dy, dz must not be zero"},
    {"RayFromAString", "Raycast(0, 'up', 0, 0, 1, 0)", "Raycast: y must be a number, not string"},
    {"RayOfNoLength", "Raycast(0, 0, 0, 0, 1, 0, 0)", "Raycast: maxDistance must be above 0"},
    {"RayMaskWithAFraction", "Raycast(0, 0, 0, 0, 1, 0, nil, 1.5)",
     "Raycast: the mask must be an integer from 0 to 65535, not 1.5"},
    {"BoxMaskBeyondSixteenLayers", "OverlapBox(0, 0, 0, 1, 1, 1, 65536)",
     "OverlapBox: the mask must be an integer from 0 to 65535, not 65536"},
    {"BoxOfNegativeSize", "OverlapBox(0, 0, 0, 1, -1, 1)", "OverlapBox: the half-extents hx, hy, hz must not be below 0"},
    {"LookAtNotANumber", "self:LookAt(1, 'up', 0)", "LookAt: y must be a number, not string"},
    {"LookAtItself", "self:LookAt(1, 2, 3)", "LookAt: the point is where the entity is"},
    {"LookAtWithAZeroUp", "self:LookAt(0, 0, 0, 0, 0, 0)", "LookAt: the up direction is zero"},
    {"LookAtWithHalfAnUp", "self:LookAt(0, 0, 0, 1)", "LookAt: upY must be a number, not no value"},
    {"ForwardOfAGoneEntity", "gone:GetForward()", "GetForward: the entity was destroyed"},
    {"AfterNotANumber", "After('soon', print)", "After: seconds must be a number, not string"},
    {"AfterInThePast", "After(-1, print)", "After: seconds must not be below 0"},
    {"AfterWithoutAFunction", "After(1, 'print')", "After: the callback must be a function, not string"},
    {"EveryZeroSeconds", "Every(0, print)", "Every: seconds must be above 0"},
    {"CancelWithADot", "After(1, print).Cancel()", "Cancel: expected a timer, not no value"},
    {"CancelOfAnEntity", "After(1, print).Cancel(self)", "Cancel: expected a timer, not table"},
    {"SaveDataPath", "SaveData('../score', 1)", "SaveData: the name '../score' must be 1 to 64 letters"},
    {"SaveDataEmptyName", "SaveData('', 1)", "SaveData: the name '' must be 1 to 64 letters"},
    {"SaveDataFunction", "SaveData('score', print)", "SaveData: a function cannot be saved"},
    {"SaveDataEntity", "SaveData('score', {me = self})", "SaveData: a table with a metatable (such as an entity)"},
    {"SaveDataCycle", "local t = {} t.t = t SaveData('score', t)", "SaveData: the value holds itself"},
    {"SaveDataMixedKeys", "SaveData('score', {1, x = 2})", "SaveData: a table's keys must be all strings"},
    {"SaveDataHole", "SaveData('score', {1, nil, 3})", "SaveData: a table's keys must be all strings"},
    {"SaveDataNaN", "SaveData('score', {0 / 0})", "SaveData: a number that is not finite (nan)"},
    {"SaveDataBytes", "SaveData('score', '\\255')", "SaveData: a string that is not UTF-8 text"},
    {"LoadDataSpace", "LoadData('high score')", "LoadData: the name 'high score' must be 1 to 64 letters"},
};

// Three scripts share the scene: the bad one, a walker that shows that others go on, and one that
// destroys its own entity to provide `gone`. After a first frame for setup, three frames are
// captured and must each hold the one expected line.
TEST_P(ScriptBadCallTest, RaisesANamedErrorAtItsLineAndTheFrameGoesOn)
{
    const BadCall& c = GetParam();
    const std::string path = Script("bad.lua", std::string("function OnUpdate(dt, x, y, z, self) ") + c.call + " end");
    // Moves by 1 in x each frame, so its position counts the frames in which it really ran.
    const EntityHandle walker =
        AddScripted(Script("walker.lua", "function OnUpdate(dt, x, y, z) return x + 1, y, z end"));
    const EntityHandle bad = AddScripted(path, {1, 2, 3});
    // Destroyed by a script of its own in the first frame, it is gone from the second on.
    const EntityHandle doomed = AddScripted(Script("doom.lua", "gone = gone or Find('Doomed') "
                                                               "if gone:Exists() then gone:Destroy() end"));
    // The tag has to be there before the first frame, or Find('Doomed') would give nil and
    // `gone:Exists()` would fail.
    scene.emplace<TagComponent>(doomed, "Doomed");
    // Left out of the capture because `gone` may still be nil or alive during this frame, and rows
    // that use it would then report something else.
    Frames(1);

    const std::string output = CapturedFrames(3);
    const std::string expected = "[LUA RUNTIME] " + path + ":1: " + c.message;
    // Three frames, three lines: the error comes back each time and is neither printed once for
    // good nor repeated within a frame.
    EXPECT_EQ(CountLinesStartingWith(output, expected), 3) << output;
    // The same count for lines of any prefix shows that nothing else was printed, neither by the
    // walker nor by the doomed script.
    EXPECT_EQ(CountLinesStartingWith(output, "["), 3) << output;
    // One setup frame and three captured ones, starting from 0: the walker missed none.
    EXPECT_EQ(PositionOf(walker).x, 4.0f);
    const TransformComponent& transform = scene.get<TransformComponent>(bad);
    // Looks at all nine numbers, so a rejected NaN, infinity or 1e39 that was stored anyway would
    // be found whichever setter it came through.
    for (const glm::vec3& v : {transform.position, transform.rotation, transform.scale})
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Call, ScriptBadCallTest, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The numbers OnUpdate returns go into the scene as they always have, but never as NaN or infinity.
using ScriptResultsTest = ScriptFixture;

// Each returned coordinate is judged alone: the good x is applied although y and z are refused.
TEST_F(ScriptResultsTest, ANonFiniteResultKeepsItsCoordinateWithOneLine)
{
    // 0 / 0 is NaN already in Lua; 1e39 is finite there and becomes infinite only as a float, so a
    // check made before the conversion would miss it.
    const std::string path = Script("huge.lua", "function OnUpdate(dt, x, y, z) return 1, 0 / 0, 1e39 end");
    const EntityHandle e = AddScripted(path, {5, 6, 7});
    const std::string output = CapturedFrames(1);
    // From (5, 6, 7), x becomes 1 while 6 and 7 stay.
    EXPECT_EQ(PositionOf(e), glm::vec3(1, 6, 7));
    // One line for each refused coordinate. The path is followed by no line number here, as the
    // values are looked at after OnUpdate has returned.
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] " + path + ": OnUpdate: the returned y"), 1) << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] " + path + ": OnUpdate: the returned z"), 1) << output;
}

} // namespace
