// The engine's own string.find, match, gmatch and gsub against the standard library's, each in
// a plain state of its own: for every pattern both must give the same results, or fail with the
// same message.

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "sim/LuaPatterns.h"

using namespace Lmf;

namespace {

// Helpers both states load: every value a call gives (or its error), as one text.
constexpr const char* kPrelude = R"(
local function show(...)
    local parts = { tostring(select('#', ...)) }
    for i = 1, select('#', ...) do
        local v = select(i, ...)
        parts[#parts + 1] = type(v) .. ':' .. (type(v) == 'string' and string.format('%q', v) or tostring(v))
    end
    return table.concat(parts, ' ')
end
function outcome(f, ...)
    local results = table.pack(pcall(f, ...))
    if not results[1] then return 'error: ' .. tostring(results[2]) end
    return show(table.unpack(results, 2, results.n))
end
-- Every step of a gmatch loop, at most 100.
function steps(iterator)
    local seen = {}
    for _ = 1, 100 do
        local text = show(iterator())
        seen[#seen + 1] = text
        if text == '0' then break end
    end
    return table.concat(seen, ' | ')
end
)";

// Owns one Lua state from creation to lua_close. Copying is deleted because a copy would hold the
// same pointer and close the state a second time.
class LuaState {
public:
    // Both kinds of state open the standard libraries first, so the OpenBoundedPatterns call is
    // the one difference between them and a differing result points to it.
    explicit LuaState(bool bounded)
        : state(luaL_newstate())
    {
        luaL_openlibs(state);
        if (bounded)
            OpenBoundedPatterns(state);
        // Running the prelude defines the globals "outcome" and "steps" that the expressions rely
        // on; "show" stays local and reaches them as an upvalue. A constructor can't use the
        // ASSERT macros, which return from the function, so a failure is recorded with
        // ADD_FAILURE.
        if (luaL_dostring(state, kPrelude) != LUA_OK)
            ADD_FAILURE() << lua_tostring(state, -1);
    }
    ~LuaState() { lua_close(state); }
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The text "outcome" makes of the expression's values, or of the error the chunk raises.
    std::string Outcome(const std::string& expression)
    {
        // The expression runs inside a function so that the pcall in "outcome" catches what it
        // raises. For "string.find('hello world', 'o w')" the text is "2 number:5 number:7": the
        // count of values, then each with its type. No match gives "1 nil:nil", which differs from
        // no values at all, "0".
        const std::string chunk = "return outcome(function() return " + expression + " end)";
        // The call runs only if the chunk compiled, and either failure leaves one message on the
        // stack. Both states use the chunk name "=case", so a position quoted in an error message
        // reads the same in both.
        if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "=case") != LUA_OK ||
            lua_pcall(state, 0, 1, 0) != LUA_OK) {
            // The prefix sets an expression that could not be run apart from a pattern error,
            // which "outcome" reports as "error: ". The message is copied before the pop, since
            // Lua keeps the characters valid only while the value is on the stack.
            std::string error = std::string("chunk failed: ") + lua_tostring(state, -1);
            lua_pop(state, 1);
            return error;
        }
        // The copy ends at the first zero byte, which costs a shown string nothing: %q writes a
        // zero byte as an escape. As with the error above, the copy must come before the pop.
        std::string text = lua_tostring(state, -1);
        lua_pop(state, 1);
        return text;
    }

private:
    lua_State* state;
};

// One row of the table of fixed cases. No expected value is stored, because the stock state
// supplies it when the test runs.
struct PatternCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    // Must be a Lua expression, not a statement, since Outcome puts "return" in front of it. It
    // may give several values.
    const char* expression;
};

// One stock and one bounded state for the whole suite.
class TwoStates : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of a suite, so the fixed cases share two
    // states instead of opening two for each row. Globals set by one expression would therefore be
    // seen by the next; expressions should leave none behind.
    static void SetUpTestSuite()
    {
        stock = new LuaState(false);
        bounded = new LuaState(true);
    }
    // Runs after the last test of the suite. The random suite uses the same two pointers, and
    // SetUpTestSuite assigns them again before its test runs.
    static void TearDownTestSuite()
    {
        delete stock;
        delete bounded;
    }

    // The reference side: standard libraries alone.
    static LuaState* stock;
    // The side under test, built with OpenBoundedPatterns.
    static LuaState* bounded;
};

LuaState* TwoStates::stock = nullptr;
LuaState* TwoStates::bounded = nullptr;

// TwoStates already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PatternAgreement : public TwoStates, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternAgreement, SameResultsAsTheStandardLibrary)
{
    // The stock state's answer is the expected value, so a new case needs just a name and an
    // expression.
    const std::string expected = stock->Outcome(GetParam().expression);
    EXPECT_EQ(bounded->Outcome(GetParam().expression), expected);
    // An expression with a typing error fails to compile in both states with the same text, and
    // the comparison above would pass. This line makes such a row fail; an error raised by the
    // pattern function itself starts with "error: " and is accepted.
    EXPECT_EQ(expected.find("chunk failed"), std::string::npos) << expected;
}

// Backslashes pass through two languages: "\\0" here is \0 in the Lua source, a zero byte in the
// subject. Results can be worked out by hand when a row fails: FindNegativeInit starts at 6 - 2 +
// 1 = 5 and gives "2 number:5 number:5", and GSubLimit replaces two of four letters and gives '2
// string:"bbaa" number:2'. The size cases sit beyond Lua's usual limits, such as 33 groups where
// the default maximum is 32 captures.
const PatternCase kCases[] = {
    // find: plain, positions, init
    {"FindLiteral", "string.find('hello world', 'o w')"},
    {"FindPlainSpecials", "string.find('a.b*c', '.b*', 1, true)"},
    {"FindEmptyPattern", "string.find('abc', '')"},
    {"FindEmptyPatternPastEnd", "string.find('abc', '', 10)"},
    {"FindEmptyPatternAtEnd", "string.find('abc', '', 4)"},
    {"FindInit", "string.find('abcabc', 'b', 3)"},
    {"FindNegativeInit", "string.find('abcabc', 'b', -2)"},
    {"FindHugeNegativeInit", "string.find('abcabc', 'a', -100)"},
    {"FindZeroInit", "string.find('abc', 'a', 0)"},
    {"FindNoMatch", "string.find('abc', 'x')"},
    {"FindCaptures", "string.find('key = value', '(%w+)%s*=%s*(%w+)')"},
    {"FindPositionCapture", "string.find('hello', '()ll()')"},
    {"FindEmbeddedZero", "string.find('a\\0b\\0c', '%z?\\0c')"},
    {"FindNumberSubject", "string.find(12345, '3(4)')"},
    {"MethodCall", "('hello'):find('l+')"},
    // match: anchors, classes, sets
    {"MatchAnchorStart", "string.match('hello', '^hel')"},
    {"MatchAnchorStartFails", "string.match('xhello', '^hel')"},
    {"MatchAnchorEnd", "string.match('hello', 'llo$')"},
    {"MatchDollarInside", "string.match('a$b', 'a$b')"},
    {"MatchCaretInside", "string.match('a^b', 'a^b')"},
    {"MatchAnchoredAtInit", "string.match('abcabc', '^abc', 4)"},
    {"MatchClasses", "string.match(' \\tA1b_!~\\127', '(%s+)(%u)(%d)(%l)(%p)(%p)(%c)')"},
    {"MatchComplementClasses", "string.match('abc123  ', '(%D+)(%A+)(%S*)')"},
    {"MatchHexAndAlnum", "string.match('zz0x1Fg', '%x+%w')"},
    {"MatchGraph", "string.match('  ab c', '%g+')"},
    {"MatchHighBytes", "string.match('\\200\\255abc', '[\\128-\\255]+')"},
    {"MatchEscapedSpecials", "string.match('a+b(c)%', '%+b%(c%)%%')"},
    {"MatchSetRange", "string.match('xyz-09', '[a-z%-]+')"},
    {"MatchSetNegated", "string.match('abc123', '[^%a]+')"},
    {"MatchSetBracketFirst", "string.match('a]]b', '[]]+')"},
    {"MatchSetNegatedBracketFirst", "string.match(']]ab', '[^]]+')"},
    {"MatchSetDashEnds", "string.match('a-b', '[-a]+')"},
    {"MatchSetTrailingDash", "string.match('a-b', '[b-]+')"},
    {"MatchSetClassInside", "string.match('ab12;', '[%d;]+')"},
    {"MatchSetEscapedBracket", "string.match('a]b', '[%]]')"},
    {"MatchDot", "string.match('abc', 'a.c')"},
    {"MatchZeroByteClass", "string.match('z\\0z', '%z')"},
    {"MatchUnknownEscapeIsLiteral", "string.match('y', '%y')"},
    // repetitions
    {"StarGreedy", "string.match('aaab', 'a*')"},
    {"PlusGreedy", "string.match('<a><b>', '<.+>')"},
    {"MinusLazy", "string.match('<a><b>', '<.->')"},
    {"OptionalPresent", "string.match('color colour', 'colou?r', 3)"},
    {"OptionalAbsent", "string.match('color', 'colou?r')"},
    {"RepetitionBacktracks", "string.match('aaa', '^(a*)(a)$')"},
    {"SuffixAfterSet", "string.match('abc123', '[%a]*()')"},
    {"SuffixOnEscape", "string.match('  x', '%s*x')"},
    // captures
    {"NestedCaptures", "string.match('2024-05-06', '((%d+)-(%d+))-(%d+)')"},
    {"EmptyCapture", "string.match('abc', '()(x*)()')"},
    {"OnlyPositionCaptures", "string.match('abc', '()b()')"},
    {"BackReference", "string.match('say \"hi\" ok', '([\"\\'])(.-)%1')"},
    {"BackReferenceFails", "string.match('ab', '(a)%1')"},
    {"BackReferenceToPosition", "string.match('aa', '()a%1')"},
    {"Balanced", "string.match('f(a(b)c) d', '%b()')"},
    {"BalancedUnclosed", "string.match('((a)', '%b()')"},
    {"BalancedSameChars", "string.match('\"ab\"c\"', '%b\"\"')"},
    {"FrontierWord", "string.match('THE (quick) fox', '%f[%a]%a+%f[%A]')"},
    {"FrontierAtStart", "string.find('abc', '%f[%a]')"},
    {"FrontierAtEnd", "string.find('abc', '%f[%z]')"},
    {"FrontierNegated", "string.find('aa  bb', '%f[^%a]')"},
    {"FrontierNotInsideAWord", "string.find('THE (quick) fox', '%f[%a]%a', 2)"},
    // gmatch
    {"GMatchWords", "steps(string.gmatch('one two  three', '%a+'))"},
    {"GMatchPairs", "steps(string.gmatch('a=1, b=2', '(%w+)=(%w+)'))"},
    {"GMatchEmptyMatches", "steps(string.gmatch('abc', 'x*'))"},
    {"GMatchEmptyAfterMatch", "steps(string.gmatch('aab', 'a*'))"},
    {"GMatchCaretIsLiteral", "steps(string.gmatch('^a^a', '^a'))"},
    {"GMatchInit", "steps(string.gmatch('abcabc', 'a.', 3))"},
    {"GMatchInitPastEnd", "steps(string.gmatch('abc', '.*', 10))"},
    {"GMatchNegativeInit", "steps(string.gmatch('abcabc', 'c', -2))"},
    {"GMatchPositionCaptures", "steps(string.gmatch('abc', '()'))"},
    // gsub
    {"GSubString", "string.gsub('hello world', 'o', '0')"},
    {"GSubCaptureRefs", "string.gsub('hello world', '(%w+) (%w+)', '%2 %1 %0 %%')"},
    {"GSubWholeMatchAsFirstCapture", "string.gsub('abc', '%w', '<%1>')"},
    {"GSubPositionCaptureInText", "string.gsub('abc', '()b', '%1')"},
    {"GSubLimit", "string.gsub('aaaa', 'a', 'b', 2)"},
    {"GSubZeroLimit", "string.gsub('aaaa', 'a', 'b', 0)"},
    {"GSubAnchored", "string.gsub('aaa', '^a', 'b')"},
    {"GSubAnchoredNoMatch", "string.gsub('baa', '^a', 'b')"},
    {"GSubEmptyMatches", "string.gsub('abc', '%w*', '-')"},
    {"GSubEmptyPattern", "string.gsub('abc', '', '-')"},
    {"GSubTable", "string.gsub('$a $b $c', '%$(%w)', {a = 1, b = 'two'})"},
    {"GSubTableFalse", "string.gsub('$a', '%$(%w)', {a = false})"},
    {"GSubFunction", "string.gsub('1 2 3', '%d', function(d) return d * 2 end)"},
    {"GSubFunctionNil", "string.gsub('1 2 3', '%d', function(d) if d == '2' then return 'x' end end)"},
    {"GSubFunctionCaptures", "string.gsub('a=1', '(%w)=(%w)', function(k, v) return v .. k end)"},
    {"GSubFunctionPosition", "string.gsub('abc', '()', function(p) return p end)"},
    {"GSubNumberReplacement", "string.gsub('abc', 'b', 7)"},
    {"GSubFloatReplacement", "string.gsub('abc', 'b', 1.5)"},
    // errors, which must read the same
    {"ErrorEndsWithEscape", "string.find('abc', 'a%')"},
    {"ErrorMissingBracket", "string.find('abc', '[a')"},
    {"ErrorMissingBracketAfterEscape", "string.find('abc', '[a%')"},
    {"ErrorBalanceArguments", "string.find('abc', '%b(')"},
    {"ErrorFrontierWithoutSet", "string.find('abc', '%fa')"},
    {"ErrorBackReferenceUnknown", "string.find('abc', '(a)%2')"},
    {"ErrorBackReferenceZero", "string.find('abc', '%0')"},
    {"ErrorBackReferenceOpen", "string.find('abc', '(a%1)')"},
    {"ErrorCloseWithoutOpen", "string.find('abc', 'a)')"},
    {"ErrorUnfinishedCapture", "string.match('abc', '(a')"},
    {"ErrorTooManyCaptures", "string.match(string.rep('a', 40), string.rep('(a)', 33))"},
    {"ErrorTooComplex", "string.match(string.rep('a', 300), string.rep('a?', 300))"},
    {"ErrorReplacementEscape", "string.gsub('abc', 'b', '%x')"},
    {"ErrorReplacementTrailingEscape", "string.gsub('abc', 'b', 'x%')"},
    {"ErrorReplacementCaptureIndex", "string.gsub('abc', '(b)', '%2')"},
    {"ErrorReplacementValue", "string.gsub('abc', 'b', function() return {} end)"},
    {"ErrorReplacementType", "string.gsub('abc', 'b', true)"},
    {"ErrorReplacementMissing", "string.gsub('abc', 'b')"},
    {"ErrorSubjectMissing", "string.find()"},
    {"ErrorPatternType", "string.match('abc', {})"},
    {"ErrorInitType", "string.find('abc', 'a', 'x')"},
    {"ErrorMethodOnBadSelf", "string.gmatch(nil, 'a')"},
    {"ErrorGsubLimitType", "string.gsub('abc', 'a', 'b', 1.5)"},
};

// Makes one test per row. ValuesIn takes the rows from the array, so a row added there needs no
// other change.
INSTANTIATE_TEST_SUITE_P(Patterns, PatternAgreement, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PatternCase>& info) {
                             // Without this function the tests would be numbered, and a failure
                             // would not show which case it was.
                             return std::string(info.param.name);
                         });

// Patterns and subjects made of the pieces patterns are made of, many of them malformed: the
// two libraries must agree on each of them, including the errors.
std::string Pick(std::mt19937& generator, const std::vector<std::string>& pieces, int count)
{
    // A count of zero gives an empty text, which is how empty subjects arise.
    std::string text;
    // Pieces are drawn with repetition. The C++ standard fixes the numbers mt19937 gives but not
    // those of its distributions, so taking the remainder keeps the generated texts the same with
    // any standard library.
    for (int i = 0; i < count; ++i)
        text += pieces[generator() % pieces.size()];
    return text;
}

// Turns a text into a Lua string literal by writing each byte as a decimal escape: "a%" becomes
// "\97\37" between quotes. Quotes, backslashes and zero bytes then need no case of their own.
// After an escape comes a backslash or the closing quote, so a short escape can't take in a
// following digit.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    // The unsigned type matters where char is signed: a byte such as 200 would otherwise become a
    // negative number, which is no valid escape.
    for (const unsigned char c : text)
        quoted += "\\" + std::to_string(c);
    return quoted + "\"";
}

using RandomPatterns = TwoStates;

// Builds 10,000 calls from random pieces and compares the two states on each, to reach
// combinations that the table of fixed cases does not list.
TEST_F(RandomPatterns, AgreeWithTheStandardLibrary)
{
    // Whole items stand beside fragments, so joining them gives both valid and broken patterns:
    // "[" then "a" then "]" is a set, while "[" at the end of a pattern is an error.
    const std::vector<std::string> patternPieces = {
        "a", "b", ".", "%a", "%d", "%s", "%W", "[ab]", "[^a]", "[a-c]", "[]", "*", "+", "-", "?", "(",
        ")", "()", "%1", "%2", "%b()", "%f[%a]", "^", "$", "%", "[", "]", "%%", "(a", "b)", "%z", "[%a-]", "[^%d]",
    };
    // The last piece is built with a length because "\0" as a plain literal would convert to an
    // empty string and no zero byte would reach a subject.
    const std::vector<std::string> subjectPieces = {"a", "b", "c", "(", ")", " ", "1", "%", "ab", std::string(1, '\0')};
    const std::vector<std::string> functions = {"find", "match", "gsub", "gmatch"};
    // The fixed seed gives the same calls on each run, so a failure can be repeated. Adding a
    // piece or an extra draw shifts the calls that follow.
    std::mt19937 generator(20);
    for (int i = 0; i < 10000; ++i) {
        // One to six pieces, so a pattern has at least one.
        const std::string pattern = Quoted(Pick(generator, patternPieces, 1 + static_cast<int>(generator() % 6)));
        // Zero to nine pieces, so empty subjects are tried as well.
        const std::string subject = Quoted(Pick(generator, subjectPieces, static_cast<int>(generator() % 10)));
        const std::string& function = functions[generator() % functions.size()];
        // Gives -3 to 3, which covers starts counted from the end, zero and starts past a short
        // subject. The cast comes before the subtraction because the generator's type is unsigned
        // and 0 - 3 would wrap round.
        const std::string init = std::to_string(static_cast<int>(generator() % 7) - 3);
        std::string expression;
        // The fourth argument of gsub is a limit, not a start, so "init" is left out there, and
        // '<%0>' marks in the result where each match lay. A gmatch call has to go through
        // "steps": its own result is a function, whose printed address would differ between the
        // two states.
        if (function == "gsub")
            expression = "string.gsub(" + subject + ", " + pattern + ", '<%0>')";
        else if (function == "gmatch")
            expression = "steps(string.gmatch(" + subject + ", " + pattern + ", " + init + "))";
        else
            expression = "string." + function + "(" + subject + ", " + pattern + ", " + init + ")";
        // Adds the generated expression to a failure, which is enough to turn it into a fixed
        // case.
        SCOPED_TRACE(expression);
        // ASSERT ends the test at the first disagreement instead of reporting a possible flood of
        // them.
        ASSERT_EQ(bounded->Outcome(expression), stock->Outcome(expression));
    }
}

} // namespace
