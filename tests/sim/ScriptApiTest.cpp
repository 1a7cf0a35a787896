// The functions and callbacks scripts use to make games: what each call does to the scene, to
// the script's output and to what the frame hands back.

#include <functional>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "scene/SceneFile.h"

using namespace Lmf;

namespace {

// Gathers in the order the view walks its entities, which the spawn case relies on when it takes
// front() as the newest one. The tag must match exactly, and no match gives an empty vector.
std::vector<EntityHandle> WithTag(Scene& scene, const std::string& tag)
{
    std::vector<EntityHandle> found;
    scene.view<TagComponent>().each([&](EntityHandle e, const TagComponent& t) {
        if (t.tag == tag)
            found.push_back(e);
    });
    return found;
}

// What a case's check looks at after its frames.
struct World {
    // Borrowed from the fixture, so a World is good only during the check it is passed to. Through
    // the reference even a const World gives the check a mutable scene.
    Scene& scene;
    const ScriptEngine& engine;
    EntityHandle hero;
    EntityHandle crate;
    EntityHandle main;

    // The entity must still exist and have a TransformComponent, so a case that destroys an entity
    // checks valid() instead.
    glm::vec3 PositionOf(EntityHandle e) const { return scene.get<TransformComponent>(e).position; }
};

// "Hero" runs the script under test; "Crate" and "Main" carry cameras, "Main" the primary one.
class ScriptApiTest : public ScriptFixture {
protected:
    // Runs before a case adds its hero, so the scripts find both cameras from their first frame
    // on. "Main" keeps the component's default for primary, while "Crate" has it switched off; the
    // SetCamera case then expects the two flags to have changed places.
    ScriptApiTest()
    {
        main = Tagged("Main", {0, 5, -10});
        scene.emplace<CameraComponent>(main);
        crate = Tagged("Crate", {5, 0, 0});
        scene.emplace<CameraComponent>(crate).primary = false;
        // Gives the spawn case a component beyond tag, transform and camera to look for on the
        // copy.
        scene.emplace<RigidBodyComponent>(crate);
    }

    // Sets the position only; rotation and scale keep their defaults, which is why SetScale(nil,
    // 2) is expected to end as (1, 2, 1).
    EntityHandle Tagged(const std::string& tag, glm::vec3 position)
    {
        const EntityHandle e = scene.create();
        scene.emplace<TagComponent>(e, tag);
        scene.emplace<TransformComponent>(e, position);
        return e;
    }

    // Three different coordinates make a kept one visible: SetPosition(9, nil, 7) must end at (9,
    // 2, 7). The body is there for the velocity calls. The script runs first when the test asks
    // for frames, so components can still be changed after this returns.
    EntityHandle AddHero(const std::string& source)
    {
        const EntityHandle e = Tagged("Hero", {1, 2, 3});
        scene.emplace<RigidBodyComponent>(e);
        scene.emplace<ScriptComponent>(e, Script("hero.lua", source));
        return e;
    }

    // Null until the constructor has filled them in; CapturedFrames and the checks come after
    // that.
    EntityHandle main = kNullEntity;
    EntityHandle crate = kNullEntity;
};

// One run of one script: the output must equal the expected text exactly, and the scene or engine
// is looked at afterwards if the case has a check.
struct ApiCase {
    const char* name;
    std::string source; // the hero's script
    int frames;
    std::string output; // what the frames print
    // May be nullptr when the output alone decides the case.
    std::function<void(const World&)> check;
};

// TEST_P derives a class with a TestBody of its own, so the empty one here is not what a case
// runs; it only makes this class concrete.
class ScriptApiCallTest : public ScriptApiTest, public ::testing::WithParamInterface<ApiCase> {
public:
    void TestBody() override {}
};

// In the expected text each printed value has its own "[LUA] " and each print call one newline, so
// print('start', 'Hero') gives "[LUA] start[LUA] Hero\n". Whole numbers that went through the
// engine as floats print with a fraction, as 5.0, while Lua's own integers, such as a # count,
// print as 1. Globals like `copy` or `copied` outlive the frame and keep a script from doing its
// one-time step again.
const ApiCase kApiCases[] = {
    {"SelfKeepsItsFieldsFromFrameToFrame",
     "function OnUpdate(dt, x, y, z, self) self.n = (self.n or 0) + 1 print(self.n) return x, y, z end", 3,
     "[LUA] 1\n[LUA] 2\n[LUA] 3\n", nullptr},
    {"OnStartRunsOnTheFirstFrameOnly",
     "function OnStart(self) print('start', self:GetTag()) end function OnUpdate() print('update') end", 2,
     "[LUA] start[LUA] Hero\n[LUA] update\n[LUA] update\n", nullptr},
    {"SetPositionOnSelfWinsOverTheReturnedPosition",
     "function OnUpdate(dt, x, y, z, self) self:SetPosition(9, nil, 7) return 0, 0, 0 end", 1, "",
     [](const World& t) { EXPECT_EQ(t.PositionOf(t.hero), glm::vec3(9, 2, 7)); }},
    {"RotationScaleAndVelocityAreSetAndRead",
     "function OnUpdate(dt, x, y, z, self) self:SetRotation(10, 20, 30) self:SetScale(nil, 2) "
     "self:SetVelocity(0, 5) print(self:GetVelocity()) print(self:GetScale()) print(self:GetRotation()) end",
     1, "[LUA] 0.0[LUA] 5.0[LUA] 0.0\n[LUA] 1.0[LUA] 2.0[LUA] 1.0\n[LUA] 10.0[LUA] 20.0[LUA] 30.0\n",
     [](const World& t) {
         // An argument that is nil or left out keeps its coordinate: SetVelocity(0, 5) leaves z at
         // 0, and SetScale(nil, 2) changes y alone.
         const TransformComponent& transform = t.scene.get<TransformComponent>(t.hero);
         EXPECT_EQ(transform.rotation, glm::vec3(10, 20, 30));
         EXPECT_EQ(transform.scale, glm::vec3(1, 2, 1));
         EXPECT_EQ(t.scene.get<RigidBodyComponent>(t.hero).velocity, glm::vec3(0, 5, 0));
     }},
    {"FindGivesAnotherEntitysHandleAndNilForAMissingTag",
     "function OnUpdate(dt, x, y, z, self) Find('Crate'):SetPosition(0, 10) "
     "print(tostring(Find('Nothing')), #FindAll('Crate'), #FindAll('Nothing'), Find('Hero') == self and 'self' or 'other') end",
     1, "[LUA] nil[LUA] 1[LUA] 0[LUA] self\n",
     [](const World& t) { EXPECT_EQ(t.PositionOf(t.crate), glm::vec3(0, 10, 0)); }},
    {"EveryHandleOfAnEntityIsItsSelf",
     "function OnUpdate(dt, x, y, z, self) Find('Crate').score = (Find('Crate').score or 0) + 10 "
     "print(Find('Crate').score) end",
     2, "[LUA] 10\n[LUA] 20\n", nullptr},
    // Until the frame ends a destroyed entity is as it was: found, readable, movable, destroyable.
    {"DestroyTakesEffectAtTheEndOfTheFrame",
     "function OnUpdate(dt, x, y, z, self) local c = Find('Crate') if c then c:Destroy() c:SetPosition(nil, 4) "
     "c:Destroy() print(tostring(c:Exists()), tostring(Find('Crate') == c), #FindAll('Crate'), c:GetPosition()) "
     "end end",
     2, "[LUA] true[LUA] true[LUA] 1[LUA] 5.0[LUA] 4.0[LUA] 0.0\n",
     [](const World& t) {
         // The script runs in two frames but prints in the first only, because in the second
         // Find('Crate') gives nil. The position it printed, 5, 4, 0, is the crate's own with the
         // y set after Destroy.
         EXPECT_FALSE(t.scene.valid(t.crate));
         EXPECT_TRUE(WithTag(t.scene, "Crate").empty());
     }},
    {"SpawnCopiesAnEntityWithEveryComponentAtAPlace",
     "function OnUpdate(dt, x, y, z, self) if not copy then copy = Spawn(Find('Crate'), 7, 8, 9) "
     "print(copy:GetPosition()) print(#FindAll('Crate')) end end",
     2, "[LUA] 7.0[LUA] 8.0[LUA] 9.0\n[LUA] 1\n",
     [](const World& t) {
         // There are two crates after the frames although FindAll counted one in the frame of the
         // spawn: the copy's handle answers at once, but its tag is not yet found there. The count
         // is asserted because front() needs an element.
         const std::vector<EntityHandle> crates = WithTag(t.scene, "Crate");
         ASSERT_EQ(crates.size(), 2u);
         EXPECT_EQ(t.PositionOf(crates.front()), glm::vec3(7, 8, 9)); // the newest is first
         EXPECT_TRUE(t.scene.all_of<CameraComponent>(crates.front()));
         EXPECT_TRUE(t.scene.all_of<RigidBodyComponent>(crates.front()));
     }},
    {"ASpawnedScriptStartsOnTheNextFrame",
     "function OnStart(self) print('start') end "
     "function OnUpdate(dt, x, y, z, self) if not copied then copied = true Spawn(self) end end",
     2, "[LUA] start\n[LUA] start\n",
     [](const World& t) { EXPECT_EQ(WithTag(t.scene, "Hero").size(), 2u); }},
    {"SetCameraMakesThatCameraTheOnlyPrimaryOne", "function OnUpdate() SetCamera(Find('Crate')) end", 1, "",
     [](const World& t) {
         // Both flags matter: setting the crate's without clearing the other would leave two
         // primary cameras.
         EXPECT_TRUE(t.scene.get<CameraComponent>(t.crate).primary);
         EXPECT_FALSE(t.scene.get<CameraComponent>(t.main).primary);
     }},
    {"TimeCountsThePlayedSeconds", "function OnUpdate() print(Time()) end", 3, "[LUA] 0.5\n[LUA] 1.0\n[LUA] 1.5\n",
     nullptr},
    {"DrawTextHandsTheTextBackWithItsPlaceSizeAndColour",
     "function OnUpdate() DrawText('Score', 0.5, 0.1, 40, 1, 0, 2) DrawText(12, 0, 1) "
     "DrawText('L', 0, 0, 10, 1, 1, 1, 'left') DrawText('R', 0, 0, 10, 1, 1, 1, 'right') end", 1, "",
     [](const World& t) {
         // One entry for each DrawText call, in the order of the calls. The size is asserted first
         // because the lines below index up to 3.
         const std::vector<ScreenText>& texts = t.engine.Texts();
         ASSERT_EQ(texts.size(), 4u);
         EXPECT_EQ(texts[0].text, "Score");
         EXPECT_EQ(texts[0].position, glm::vec2(0.5f, 0.1f));
         EXPECT_EQ(texts[0].size, 40.0f);
         EXPECT_EQ(texts[0].color, glm::vec3(1, 0, 1)); // colours above 1 are 1
         EXPECT_EQ(texts[1].text, "12");
         // The second call passes a number as its text and stops after x and y, so this entry
         // shows the defaults: size 32, white and centred.
         EXPECT_EQ(texts[1].size, 32.0f);
         EXPECT_EQ(texts[1].color, glm::vec3(1));
         EXPECT_EQ(texts[1].align, TextAlign::Center);
         EXPECT_EQ(texts[2].align, TextAlign::Left);
         EXPECT_EQ(texts[3].align, TextAlign::Right);
     }},
    // 1,201 bytes: byte 1,024 starts no character, so the cut comes one byte earlier.
    {"DrawTextKeeps256TextsOfAtMost1024BytesAFrame",
     "function OnUpdate() for i = 1, 300 do DrawText('a' .. string.rep('\\u{e9}', 600), 0, 0) end end", 2, "",
     [](const World& t) {
         // The script asks for 300 texts in a frame, so the last 44 must be dropped without an
         // error; a raised error would show up in the output, which is expected to be empty.
         const std::vector<ScreenText>& texts = t.engine.Texts();
         ASSERT_EQ(texts.size(), 256u);
         // One byte for the "a" and 511 characters of two bytes make 1 + 1022 = 1023; a 512th
         // would need bytes 1024 and 1025 and be split by the limit.
         std::string expected = "a";
         for (int i = 0; i < 511; ++i)
             expected += "\u00e9";
         EXPECT_EQ(texts.back().text, expected);
     }},
    {"RestartAndLoadSceneAreAskedForTheEndOfTheFrame",
     "function OnUpdate() RestartScene() LoadScene('assets/scenes/next.json') print('after') end", 1, "[LUA] after\n",
     [](const World& t) {
         // Both calls only leave a request in the engine, and neither replaces the other. The
         // script runs on after them, which its printed "after" shows.
         EXPECT_TRUE(t.engine.Requests().restart);
         EXPECT_EQ(t.engine.Requests().loadScene, "assets/scenes/next.json");
     }},
    // Axes rounded to thousandths, so a -0 or a 1e-8 prints as 0.
    {"AxesFollowTheRotation",
     "local function R(...) local t = {...} for i, v in ipairs(t) do t[i] = math.floor(v * 1000 + 0.5) / 1000 end "
     "return table.unpack(t) end "
     "function OnUpdate(dt, x, y, z, self) self:SetRotation(0, 90, 0) print(R(self:GetForward())) "
     "print(R(self:GetRight())) print(R(self:GetUp())) end",
     1, "[LUA] -1.0[LUA] 0.0[LUA] 0.0\n[LUA] 0.0[LUA] 0.0[LUA] -1.0\n[LUA] 0.0[LUA] 1.0[LUA] 0.0\n", nullptr},
    {"LookAtTurnsMinusZToThePoint",
     "local function R(...) local t = {...} for i, v in ipairs(t) do t[i] = math.floor(v * 1000 + 0.5) / 1000 end "
     "return table.unpack(t) end "
     "function OnUpdate(dt, x, y, z, self) self:LookAt(5, 2, 3) print(R(self:GetForward())) print(R(self:GetUp())) "
     "self:LookAt(1, 2, 0, 1, 0, 0) print(R(self:GetForward())) print(R(self:GetUp())) end",
     1, "[LUA] 1.0[LUA] 0.0[LUA] 0.0\n[LUA] 0.0[LUA] 1.0[LUA] 0.0\n[LUA] 0.0[LUA] 0.0[LUA] -1.0\n"
        "[LUA] 1.0[LUA] 0.0[LUA] 0.0\n",
     nullptr},
    {"AfterCallsBackOnTheEngineClock",
     "function OnStart(self) After(1, function() print('later', Time()) self:SetPosition(0, 0, 0) end) end", 4,
     "[LUA] later[LUA] 1.5\n", [](const World& t) { EXPECT_EQ(t.PositionOf(t.hero), glm::vec3(0, 0, 0)); }},
};

// Runs each row of the table on a new fixture, so no scene, engine or Lua global carries over from
// one case to the next.
TEST_P(ScriptApiCallTest, HasItsEffect)
{
    const ApiCase& c = GetParam();
    const EntityHandle hero = AddHero(c.source);
    // Frames last 0.5 seconds, so Time() reads 0.5, 1.0 and 1.5. A timer of 1 second set by
    // OnStart in the first frame, at 0.5, is due at 1.5 and fires in the third; the fourth shows
    // that it does not fire again.
    EXPECT_EQ(CapturedFrames(c.frames, 0.5f), c.output);
    if (c.check)
        c.check({scene, engine, hero, crate, main});
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Call, ScriptApiCallTest, ::testing::ValuesIn(kApiCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One test for both directions: values of three types go from the component into self.params, and
// what the script then writes there stays its own. "Crate" has no script, so its params are nil.
TEST_F(ScriptApiTest, ParametersAreInSelfFromOnStartOn)
{
    const EntityHandle hero = AddHero(
        "function OnStart(self) print(self.params.speed, self.params.name, tostring(self.params.on), "
        "tostring(self.params.missing), tostring(Find('Crate').params)) end "
        "function OnUpdate(dt, x, y, z, self) self.params.speed = self.params.speed + 1 print(self.params.speed) end");
    // Must be set before the first frame. A 0.1f simply widened to a double would print with extra
    // digits, about 0.10000000149, so the expected 0.1 also fixes how floats are handed over.
    scene.get<ScriptComponent>(hero).params = {{"speed", 0.1f}, {"name", std::string("Ann \"A\"")}, {"on", true}};
    // Read at the start only: a change to the component later is not seen, a change by the script is.
    EXPECT_EQ(CapturedFrames(1), "[LUA] 0.1[LUA] Ann \"A\"[LUA] true[LUA] nil[LUA] nil\n[LUA] 1.1\n");
    // If the component were read again the script would print 6.0; it goes on from its own 1.1 and
    // prints 2.1.
    scene.get<ScriptComponent>(hero).params["speed"] = 5.0f;
    EXPECT_EQ(CapturedFrames(1), "[LUA] 2.1\n");
}

TEST_F(ScriptApiTest, IsKeyPressedIsTrueOnlyInTheFrameAfterThePress)
{
    AddHero("function OnUpdate() print(tostring(IsKeyPressed('SPACE')), tostring(IsKeyDown('UP'))) end");
    pressedKeys = {"SPACE"}; // a tap already over: pressed, not held
    EXPECT_EQ(CapturedFrames(1), "[LUA] true[LUA] false\n");
    // Now the key is down but no new press is reported, so the two functions must give opposite
    // answers for what is held.
    heldKeys = {"SPACE", "UP"};
    EXPECT_EQ(CapturedFrames(1), "[LUA] false[LUA] true\n"); // still held, not pressed again
}

TEST_F(ScriptApiTest, MouseIsReadInThePlayViewOnly)
{
    AddHero("function OnUpdate() print(GetMouse()) print(tostring(IsMouseDown('LEFT'))) end");
    // Both numbers are exact in binary, so they print without rounding digits.
    input.mouse = glm::vec2(0.25f, 0.75f);
    heldButtons = {"LEFT"};
    EXPECT_EQ(CapturedFrames(1), "[LUA] 0.25[LUA] 0.75\n[LUA] true\n");
    // An empty optional stands for a mouse outside the play view. GetMouse() then leaves print
    // nothing to write but its newline.
    input.mouse.reset();
    heldButtons.clear();
    EXPECT_EQ(CapturedFrames(1), "\n[LUA] false\n"); // nil is not printed
}

TEST_F(ScriptApiTest, SpawnReadsAPrefabFile)
{
    // A scene of its own, so that the coin can reach the scene under test only through the file.
    Scene prefab;
    const EntityHandle coin = prefab.create();
    prefab.emplace<TagComponent>(coin, "Coin");
    prefab.emplace<TransformComponent>(coin);
    prefab.emplace<PointLightComponent>(coin);
    const std::string path = (dir.path() / "coin.json").string();
    // Stops here if the file was not written; otherwise the failure would look like one of Spawn.
    ASSERT_TRUE(SaveScene(prefab, path).ok);
    AddHero("function OnUpdate() if not coin then coin = Spawn('" + path + "', 1, 1, 1) end end");
    // The global `coin` is set in the first frame, so the second spawns nothing and exactly one
    // coin is expected. No output means no error either.
    EXPECT_EQ(CapturedFrames(2), "");
    const std::vector<EntityHandle> coins = WithTag(scene, "Coin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(PositionOf(coins.front()), glm::vec3(1, 1, 1));
    EXPECT_TRUE(scene.all_of<PointLightComponent>(coins.front()));
}

// Identifiers come back with the same version after 4,096 reuses of an index; a handle must not.
TEST_F(ScriptApiTest, AHandleToADestroyedEntityNeverComesBack)
{
    // `kept` is a global, so the second captured frame still uses the handle taken before the
    // entity was destroyed.
    AddHero("function OnUpdate() if not kept then kept = Find('Crate') kept:Destroy() end "
            "print(tostring(kept:Exists()), tostring(Find('Crate') == kept)) end");
    EXPECT_EQ(CapturedFrames(1), "[LUA] true[LUA] true\n"); // it leaves at the end of the frame
    EntityHandle again = kNullEntity;
    // Creates and destroys until the scene gives out the crate's old identifier again, version
    // included. The 5,000 tries are enough for the 4,096 versions, and the matching entity is left
    // alive to take the crate's place.
    for (int i = 0; i < 5000 && again != crate; ++i) {
        again = scene.create();
        if (again != crate)
            scene.destroy(again);
    }
    // Without the same identifier the last frame would pass for the wrong reason, so the test
    // stops here.
    ASSERT_EQ(again, crate);
    scene.emplace<TagComponent>(again, "Crate");
    // The new entity has the old identifier and the old tag, yet the kept handle must neither
    // exist nor equal what Find gives now.
    EXPECT_EQ(CapturedFrames(1), "[LUA] false[LUA] false\n");
}

// The inspector may rename during play: from the next frame on, scripts find the new name, also
// when other entities have it already.
TEST_F(ScriptApiTest, ATagRenamedBetweenFramesIsFoundUnderItsNewName)
{
    AddHero("function OnUpdate() print(#FindAll('Box'), #FindAll('Crate')) end");
    EXPECT_EQ(CapturedFrames(1), "[LUA] 0[LUA] 1\n");
    // Writes the string in place, with no call that tells the scene or the engine of it, so the
    // lookup has to notice the change by itself.
    scene.get<TagComponent>(crate).tag = "Box";
    EXPECT_EQ(CapturedFrames(1), "[LUA] 1[LUA] 0\n");
    // Now two entities share the name, and both must be listed.
    scene.get<TagComponent>(main).tag = "Box";
    EXPECT_EQ(CapturedFrames(1), "[LUA] 2[LUA] 0\n");
}

TEST_F(ScriptApiTest, CallbacksOfAnotherScriptNeverRunForThisEntity)
{
    AddHero("function OnStart() print('hero starts') end function OnUpdate() end");
    // plain.lua defines no callbacks, while the hero's OnStart is a global that stays behind in
    // the shared Lua state. Were it taken for this entity, the line would be printed twice.
    const EntityHandle other = Tagged("Plain", {0, 0, 0});
    scene.emplace<ScriptComponent>(other, Script("plain.lua", "plain = true"));
    const std::string output = CapturedFrames(2);
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA] hero starts"), 1) << output;
}

} // namespace
