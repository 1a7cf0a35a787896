// Saved data in a data folder of the test's own: values round trip through the JSON file, the
// size cap, the name rule, files that do not read, a write cut short, and where the folder is.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "scene/Components.h"
#include "sim/SavedData.h"

using namespace Lmf;
namespace fs = std::filesystem;

namespace {

// Sets an environment variable for a scope, and puts back what it was.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope. The old value is copied because the pointer
    // from getenv may not outlast the setenv that follows, and an empty optional records that
    // there was none. Of the name only the pointer is kept, so the text must outlive the object,
    // as a literal does.
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            before = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { before ? setenv(name, before->c_str(), 1) : unsetenv(name); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> before;
};

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each run is a fresh engine, as a restart or the next run of the program makes, saving into a
// data folder of the suite's own.
class SavedDataTest : public ::testing::Test {
protected:
    // The variable has to be set before a fixture is constructed, because folder is worked out
    // then. This runs once for this suite and again for the round-trip suite derived from it.
    static void SetUpTestSuite()
    {
        data = new LmfTest::TempDir;
        environment = new ScopedEnvironment("XDG_DATA_HOME", data->path().c_str());
    }
    static void TearDownTestSuite()
    {
        // The variable is put back first, so it does not outlast the TempDir it names.
        delete environment;
        delete data;
    }
    // Keeps saved files from passing from one test to the next. A folder that does not exist yet
    // is no error here.
    void SetUp() override { fs::remove_all(folder); }

    // Runs source in the OnStart of one entity's script; what it printed.
    std::string Run(const std::string& source)
    {
        // Engine and scene last for one call, so a value can pass from one Run to the next only
        // through a file.
        ScriptEngine engine;
        Scene scene;
        const EntityHandle e = scene.create();
        scene.emplace<TransformComponent>(e);
        scene.emplace<ScriptComponent>(e, scripts.Write("save.lua", "function OnStart(self) " + source + " end").string(),
                                       true);
        LmfTest::StdoutCapture capture;
        engine.Update(scene, 0.016f, {});
        return capture.Finish();
    }

    static LmfTest::TempDir* data;
    static ScopedEnvironment* environment;
    LmfTest::TempDir scripts;
    // Set at construction, after SetUpTestSuite, so it lies under the suite's own data folder.
    const fs::path folder = SavedDataFolder();
};

LmfTest::TempDir* SavedDataTest::data = nullptr;
ScopedEnvironment* SavedDataTest::environment = nullptr;

// Compares two values deeply, and the kind of each number.
constexpr char kSame[] = R"(
local function Same(a, b)
  if type(a) ~= type(b) then return false end
  if type(a) == 'number' then return math.type(a) == math.type(b) and a == b end
  if type(a) ~= 'table' then return a == b end
  for k, v in pairs(a) do if not Same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
)";

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct RoundTrip {
    const char* name;
    const char* value; // a Lua expression
};

class SavedDataRoundTripTest : public SavedDataTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SavedDataRoundTripTest, LoadDataGivesBackWhatWasSaved)
{
    const std::string value = GetParam().value;
    // This script does not save: it builds the value again from the expression and compares it
    // with what a new engine loads.
    const std::string same = std::string(kSame) + "local v = " + value + " print(tostring(Same(v, LoadData('slot'))))";
    EXPECT_EQ(Run(std::string(kSame) + "local v = " + value + " SaveData('slot', v) " +
                  "print(tostring(Same(v, LoadData('slot'))))"),
              "[LUA] true\n");
    EXPECT_EQ(Run(same), "[LUA] true\n"); // read back from the file
}

// WholeFloat has to come back as a float and not as the integer 3, which math.type tells apart.
// Tiny is the double nearest to zero, so any loss in writing or reading it would show.
INSTANTIATE_TEST_SUITE_P(
    Value, SavedDataRoundTripTest,
    ::testing::Values(RoundTrip{"WholeNumber", "12345678901"}, RoundTrip{"WholeFloat", "3.0"},
                      RoundTrip{"Fraction", "0.1"}, RoundTrip{"Tiny", "-5e-324"}, RoundTrip{"True", "true"},
                      RoundTrip{"Text", "'quote \" back \\\\ tab \\t bell \\7 \\u{e9}'"},
                      RoundTrip{"List", "{1, 'two', false, {3}}"},
                      RoundTrip{"Record", "{name = 'Ann', scores = {10, 20}, best = {level = 3}, [''] = 0}"},
                      RoundTrip{"EmptyTable", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedDataTest, TheFileIsJsonInTheGamesFolderUnderTheDataFolder)
{
    EXPECT_EQ(Run("SaveData('high-score_1', {best = 10})"), "");
    // The last part of the path is the name of the current directory, so programs run from
    // differently named folders save apart.
    EXPECT_EQ(folder, data->path() / "lumenforge" / fs::current_path().filename());
    EXPECT_EQ(ReadAll(folder / "high-score_1.json"), "{\"best\":10}\n");
    // A name with no file gives nil, and the exact comparison shows that no error line comes with
    // it.
    EXPECT_EQ(Run("print(tostring(LoadData('never')))"), "[LUA] nil\n");
}

TEST_F(SavedDataTest, AValueOfMoreThanOneMebibyteAsJsonIsRefusedAndTheOldOneKept)
{
    // Quotes and all, 2^20 bytes fit; one more does not.
    EXPECT_EQ(Run("SaveData('big', string.rep('x', (1 << 20) - 2)) print(#LoadData('big'))"), "[LUA] 1048574\n");
    // 2^20 - 1 characters and two quotes make 1048577 bytes, one too many.
    const std::string output = Run("SaveData('big', string.rep('x', (1 << 20) - 1))");
    EXPECT_NE(output.find("SaveData: the value takes more than 1 MiB as JSON"), std::string::npos) << output;
    EXPECT_EQ(Run("print(#LoadData('big'))"), "[LUA] 1048574\n");
    // Tables are measured by their JSON text too: 300000 numbers take about 1.69 million digits
    // and 0.3 million commas.
    const std::string many = Run("local t = {} for i = 1, 300000 do t[i] = i end SaveData('many', t)");
    EXPECT_NE(many.find("SaveData: the value takes more than 1 MiB as JSON"), std::string::npos) << many;
    EXPECT_FALSE(fs::exists(folder / "many.json"));
}

TEST_F(SavedDataTest, NamesAreLettersDigitsUnderscoresAndDashes)
{
    // Covers the empty name, a space, path separators, a dot, a letter outside ASCII, and 65
    // characters, one over the limit.
    for (const std::string& bad : std::vector<std::string>{"", "a b", "../up", "a.b", "caf\u00e9", "x/y", std::string(65, 'a')}) {
        const std::string output = Run("SaveData('" + bad + "', 1)");
        EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] "), 1) << bad;
        EXPECT_NE(output.find("SaveData: the name '" + bad + "' must be 1 to 64 letters"), std::string::npos) << output;
    }
    // SetUp removed the folder, so it may be absent; what counts is that no refused save left a
    // file.
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
    EXPECT_EQ(Run("SaveData('Level_2-best', 1) print(LoadData('Level_2-best'))"), "[LUA] 1\n");
}

TEST_F(SavedDataTest, AFileThatDoesNotReadIsOneLineAndNil)
{
    // SetUp removed the folder, and no save in this test has made it again.
    fs::create_directories(folder);
    std::ofstream(folder / "broken.json") << "{\"best\": ";
    // Well-formed JSON, but 200 arrays deep, so it fails on the depth limit and not on syntax.
    // Each temporary stream closes at the end of its statement, so the text is written out before
    // Run reads it.
    std::ofstream(folder / "deep.json") << std::string(200, '[') << std::string(200, ']');
    const std::string output = Run("print(tostring(LoadData('broken')), tostring(LoadData('deep')))");
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] LoadData: " + (folder / "broken.json").string() +
                                                 " does not read: it is not JSON"),
              1)
        << output;
    EXPECT_EQ(CountLinesStartingWith(output, "[LUA RUNTIME] LoadData: " + (folder / "deep.json").string() +
                                                 " does not read: tables nested deeper than 100"),
              1)
        << output;
    // Both loads return nil and the script carries on to its print.
    EXPECT_NE(output.find("[LUA] nil[LUA] nil\n"), std::string::npos) << output;
}

TEST_F(SavedDataTest, AWriteCutShortLeavesTheOldFileWhole)
{
    EXPECT_EQ(Run("SaveData('score', {best = 10})"), "");
    // What a crash in the middle of the next write leaves beside it.
    std::ofstream(folder / "score.json.tmp") << "{\"best\":2";
    // Loading goes by the real file name, so the half-written text beside it has no effect.
    EXPECT_EQ(Run("print(LoadData('score').best)"), "[LUA] 10\n");
    EXPECT_EQ(Run("SaveData('score', {best = 20}) print(LoadData('score').best)"), "[LUA] 20\n");
    // The save that succeeded also cleared away the leftover.
    EXPECT_FALSE(fs::exists(folder / "score.json.tmp"));

    // A write that fails (here: a folder stands where the new text would go) is an error; the
    // old file stays.
    fs::create_directory(folder / "score.json.tmp");
    const std::string output = Run("SaveData('score', {best = 30})");
    EXPECT_NE(output.find("[LUA RUNTIME] "), std::string::npos) << output;
    EXPECT_NE(output.find("SaveData: " + (folder / "score.json").string() + ": cannot write"), std::string::npos)
        << output;
    // The failed save of 30 left the 20 from before in place.
    EXPECT_EQ(Run("print(LoadData('score').best)"), "[LUA] 20\n");
}

TEST(SavedDataFolderTest, TheDataFolderComesFromXdgDataHomeOrHome)
{
    const fs::path game = fs::current_path().filename();
    {
        // With both variables set, XDG_DATA_HOME wins over HOME.
        const ScopedEnvironment data("XDG_DATA_HOME", "/data/here");
        const ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(SavedDataFolder(), fs::path("/data/here/lumenforge") / game);
    }
    {
        // A relative path counts as not set, so the folder falls back to .local/share under HOME.
        const ScopedEnvironment data("XDG_DATA_HOME", "relative/is/ignored");
        const ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(SavedDataFolder(), fs::path("/home/player/.local/share/lumenforge") / game);
    }
    {
        // Null removes both variables. With neither there is nowhere to save, which the empty path
        // tells the caller.
        const ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        const ScopedEnvironment home("HOME", nullptr);
        EXPECT_EQ(SavedDataFolder(), fs::path());
    }
}

} // namespace
