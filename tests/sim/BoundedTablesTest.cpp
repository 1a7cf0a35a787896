// table.sort, insert, remove and move, written again so that the time limit can stop them,
// answer as Lua's own: the same results and the same errors, word for word.

#include <string>

#include "ScriptFixture.h"

using namespace Lmf;

namespace {

// Each case pairs a short Lua script with the text it has to print. The test puts the script on an
// entity, runs one frame and compares the whole captured output, so an extra line or an uncaught
// script error fails the case too. Scripts that provoke an error wrap the call in pcall and print
// what it returns, which turns the library's message into ordinary output. The two long sort
// scripts check their own results and print only a verdict, because their data is too large or too
// random to spell out.
struct TableCase {
    const char* name;
    const char* source; // prints one line
    const char* expected;
};

// ScriptFixture is already a GoogleTest fixture, so only the parameter interface is added;
// deriving from TestWithParam as well would bring in a second Test base.
class BoundedTablesTest : public ScriptFixture, public ::testing::WithParamInterface<TableCase> {};

TEST_P(BoundedTablesTest, AnswersAsTheLibrarysOwn)
{
    const TableCase& c = GetParam();
    AddScripted(Script("case.lua", c.source));
    // The first [LUA] mark and the line end are added here, so the expected texts hold only the
    // marks between values. The chunk prints as it is run and needs no OnUpdate.
    EXPECT_EQ(CapturedFrames(1), std::string("[LUA] ") + c.expected + "\n");
}

// Sorts that Lua's own would order differently from run to run are checked by the script itself.
constexpr char kLargeSorts[] = R"(
local function sorted(t, before)
    for i = 2, #t do if before(t[i], t[i - 1]) then return false end end
    return true
end
local ascending = function(a, b) return a < b end
local descending = function(a, b) return a > b end
local random, ties, ordered = {}, {}, {}
math.randomseed(7)
for i = 1, 5000 do random[i] = math.random(1, 1000) ties[i] = i % 3 ordered[i] = i end
local sum = 0 for _, v in ipairs(random) do sum = sum + v end
table.sort(random) table.sort(ties, descending) table.sort(ordered, descending)
local after = 0 for _, v in ipairs(random) do after = after + v end
print(sorted(random, ascending) and sorted(ties, descending) and sorted(ordered, descending) and sum == after
      and #random == 5000 and 'sorted' or 'wrong'))";

// An order function that answers at random may end in the library's error, but every element
// stays in the list, whatever its length.
constexpr char kRandomOrders[] = R"(
math.randomseed(11)
local kept, failed = true, 0
for n = 2, 300, 7 do
    local t, sum = {}, 0
    for i = 1, n do t[i] = i sum = sum + i end
    local ok = pcall(table.sort, t, function() return math.random() < 0.5 end)
    if not ok then failed = failed + 1 end
    local after, count = 0, 0
    for _, v in pairs(t) do after = after + v count = count + 1 end
    kept = kept and after == sum and count == n
end
print(kept and 'kept' or 'lost', failed > 0 and 'some failed' or 'none failed'))";

// print marks each value with [LUA] but shows nothing for the false that pcall returns, so scripts
// use tostring where a boolean or nil matters. In MoveOverlapping, moving 1 to 3 onto 3 must give
// 1 2 1 2 3; copying from the front would overwrite the 3 before it is read and end in 1.
// SortOneElementIgnoresTheOrder succeeds with 5 as its order, as a list that short needs no
// comparison. For a list of two, remove accepts position 3, one past the end, and refuses 5.
const TableCase kTableCases[] = {
    {"SortNumbers", "local t = {5, 3, 9, 1, 7, 2, 8, 6, 4, 10, 15, 13, 12, 11, 14} table.sort(t) print(table.concat(t, ' '))",
     "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
    {"SortWithAnOrder",
     "local t = {5, 3, 9, 1, 7, 2, 8, 6, 4, 10, 15, 13, 12, 11, 14} table.sort(t, function(a, b) return a > b end) "
     "print(table.concat(t, ' '))",
     "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1"},
    {"SortStrings", "local t = {'pear', 'apple', 'fig', 'banana', 'apple'} table.sort(t) print(table.concat(t, ' '))",
     "apple apple banana fig pear"},
    {"SortThroughMetamethods",
     "local store = {3, 1, 2} local p = setmetatable({}, {__index = store, __newindex = store, "
     "__len = function() return #store end}) table.sort(p) print(table.concat(store, ' '))",
     "1 2 3"},
    {"SortLargeRandomAndTies", kLargeSorts, "sorted"},
    {"SortWithARandomOrderKeepsEveryElement", kRandomOrders, "kept[LUA] some failed"},
    {"SortNotATable", "print(pcall(table.sort, 5))", "bad argument #1 to 'table.sort' (table expected, got number)"},
    {"SortOrderNotAFunction", "print(pcall(table.sort, {1, 2, 3}, 5))",
     "bad argument #2 to 'table.sort' (function expected, got number)"},
    {"SortOneElementIgnoresTheOrder", "print(tostring(pcall(table.sort, {1}, 5)))", "true"},
    {"SortInvalidOrder",
     "local t = {} for i = 1, 100 do t[i] = i end print(pcall(table.sort, t, function() return true end))",
     "invalid order function for sorting"},
    {"InsertAndRemove",
     "local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) "
     "print(table.concat(t, ' '), table.remove(t), table.remove(t, 1), table.concat(t, ' '))",
     "0 1 2 3 4[LUA] 4[LUA] 0[LUA] 1 2 3"},
    {"InsertOutOfBounds", "print(pcall(table.insert, {1}, 5, 2))",
     "bad argument #2 to 'table.insert' (position out of bounds)"},
    {"InsertWrongArguments", "print(pcall(table.insert, {}, 1, 2, 3))", "wrong number of arguments to 'insert'"},
    {"RemoveOutOfBounds", "local t = {1, 2} print(pcall(table.remove, t, 5))",
     "bad argument #1 to 'table.remove' (position out of bounds)"},
    {"RemoveAtTheEdges", "local t = {1, 2} print(tostring(table.remove({})), tostring(table.remove(t, 3)), #t)",
     "nil[LUA] nil[LUA] 2"},
    {"MoveOverlapping",
     "print(table.concat(table.move({1, 2, 3, 4, 5}, 2, 4, 1), ' '), table.concat(table.move({1, 2, 3, 4, 5}, 1, 3, 3), ' '))",
     "2 3 4 4 5[LUA] 1 2 1 2 3"},
    {"MoveIntoAnotherTable", "local a = {1, 2, 3} local b = table.move(a, 1, 3, 2, {}) print(tostring(b[1]), b[2], b[4], #a)",
     "nil[LUA] 1[LUA] 3[LUA] 3"},
    {"MoveTooMany", "print(pcall(table.move, {}, -1, math.maxinteger, 1))",
     "bad argument #3 to 'table.move' (too many elements to move)"},
    {"MoveWrapsAround", "print(pcall(table.move, {}, 1, 10, math.maxinteger))",
     "bad argument #4 to 'table.move' (destination wrap around)"},
    {"MoveIntoANumber", "print(pcall(table.move, {}, 1, 2, 1, 5))",
     "bad argument #5 to 'table.move' (table expected, got number)"},
};

// The case name becomes the last part of the test's name, so one case can be run alone by a
// filter. GoogleTest requires these names to be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Table, BoundedTablesTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
