#include "sim/BoundedTables.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include <lua.hpp>

#include "sim/ScriptBudget.h"

// Lua errors unwind with longjmp, so nothing below holds an object with a destructor. The list
// is always argument 1.

namespace Lmf {

namespace {

// What a value that is no table must offer through its metatable to be used as one.
enum Access { kRead = 1, kWrite = 2, kLength = 4 };

bool HasMetafield(lua_State* state, const char* name)
{
    lua_pushstring(state, name);
    const bool has = lua_rawget(state, -2) != LUA_TNIL;
    lua_pop(state, 1);
    return has;
}

// A table, or a value whose metatable gives the access asked for; otherwise the library's error.
void CheckTable(lua_State* state, int argument, int access)
{
    if (lua_type(state, argument) == LUA_TTABLE)
        return;
    bool usable = false;
    if (lua_getmetatable(state, argument)) {
        usable = (!(access & kRead) || HasMetafield(state, "__index")) &&
                 (!(access & kWrite) || HasMetafield(state, "__newindex")) &&
                 (!(access & kLength) || HasMetafield(state, "__len"));
        lua_pop(state, 1);
    }
    if (!usable)
        luaL_checktype(state, argument, LUA_TTABLE);
}

lua_Integer LengthOf(lua_State* state, int access)
{
    CheckTable(state, 1, access | kLength);
    return luaL_len(state, 1);
}

// Integer sums wrap around, as Lua's own do.
lua_Integer Plus(lua_Integer a, lua_Integer b)
{
    return static_cast<lua_Integer>(static_cast<lua_Unsigned>(a) + static_cast<lua_Unsigned>(b));
}

// target[to + k] = source[from + k] for k below count, from the last when backwards (the two
// ranges overlap with to after from).
void CopyElements(ScriptClockSteps& clock, int source, lua_Integer from, lua_Integer count, int target,
                  lua_Integer to, bool backwards)
{
    for (lua_Integer i = 0; i < count; ++i) {
        const lua_Integer k = backwards ? count - 1 - i : i;
        lua_geti(clock.state, source, Plus(from, k));
        lua_seti(clock.state, target, Plus(to, k));
        clock.Add();
    }
}

int Insert(lua_State* state)
{
    ScriptClockSteps clock{state, "table.insert"};
    const lua_Integer end = Plus(LengthOf(state, kRead | kWrite), 1); // the first empty place
    lua_Integer position = end;
    switch (lua_gettop(state)) {
    case 2:
        break;
    case 3:
        position = luaL_checkinteger(state, 2);
        luaL_argcheck(state, static_cast<lua_Unsigned>(position) - 1u < static_cast<lua_Unsigned>(end), 2,
                      "position out of bounds");
        CopyElements(clock, 1, position, end > position ? end - position : 0, 1, Plus(position, 1), true);
        break;
    default:
        return luaL_error(state, "wrong number of arguments to 'insert'");
    }
    lua_seti(state, 1, position);
    return 0;
}

int Remove(lua_State* state)
{
    ScriptClockSteps clock{state, "table.remove"};
    const lua_Integer size = LengthOf(state, kRead | kWrite);
    const lua_Integer position = luaL_optinteger(state, 2, size);
    if (position != size)
        luaL_argcheck(state, static_cast<lua_Unsigned>(position) - 1u <= static_cast<lua_Unsigned>(size), 1,
                      "position out of bounds"); // the library names argument 1 here
    lua_geti(state, 1, position);
    const lua_Integer moved = position < size ? Plus(size, -position) : 0;
    CopyElements(clock, 1, Plus(position, 1), moved, 1, position, false);
    lua_pushnil(state);
    lua_seti(state, 1, Plus(position, moved));
    return 1;
}

int Move(lua_State* state)
{
    ScriptClockSteps clock{state, "table.move"};
    const lua_Integer first = luaL_checkinteger(state, 2);
    const lua_Integer last = luaL_checkinteger(state, 3);
    const lua_Integer to = luaL_checkinteger(state, 4);
    const int target = lua_isnoneornil(state, 5) ? 1 : 5;
    CheckTable(state, 1, kRead);
    CheckTable(state, target, kWrite);
    if (last >= first) {
        luaL_argcheck(state, first > 0 || last < LUA_MAXINTEGER + first, 3, "too many elements to move");
        const lua_Integer count = last - first + 1;
        luaL_argcheck(state, to <= LUA_MAXINTEGER - count + 1, 4, "destination wrap around");
        // Into the same table ahead of the start, the last element goes first.
        const bool backwards = to > first && to <= last && (target == 1 || lua_compare(state, 1, target, LUA_OPEQ));
        CopyElements(clock, 1, first, count, target, to, backwards);
    }
    lua_pushvalue(state, target);
    return 1;
}

// --- Sorting: introsort (quicksort on the median of three, heapsort past a depth, insertion
// sort for short ranges), on the list in place ---

constexpr lua_Integer kShortRange = 12;
// String bytes one comparison may look at for one step.
constexpr std::size_t kBytesPerStep = 256;

struct Sorter {
    ScriptClockSteps clock;
    bool ordered; // argument 2 is the order function
};

void Get(Sorter& s, lua_Integer i) { lua_geti(s.clock.state, 1, i); }
void Set(Sorter& s, lua_Integer i) { lua_seti(s.clock.state, 1, i); }

// Whether the value at a comes before the one at b (stack places).
bool Less(Sorter& s, int a, int b)
{
    lua_State* state = s.clock.state;
    a = lua_absindex(state, a);
    b = lua_absindex(state, b);
    std::size_t weight = 1;
    if (!s.ordered && lua_type(state, a) == LUA_TSTRING && lua_type(state, b) == LUA_TSTRING)
        weight += std::min(lua_rawlen(state, a), lua_rawlen(state, b)) / kBytesPerStep;
    s.clock.Add(weight);
    if (!s.ordered)
        return lua_compare(state, a, b, LUA_OPLT);
    lua_pushvalue(state, 2);
    lua_pushvalue(state, a);
    lua_pushvalue(state, b);
    lua_call(state, 2, 1);
    const bool less = lua_toboolean(state, -1);
    lua_pop(state, 1);
    return less;
}

[[noreturn]] void InvalidOrder(Sorter& s)
{
    luaL_error(s.clock.state, "invalid order function for sorting");
    __builtin_unreachable();
}

// Puts list[i] and list[j] in order.
void Order(Sorter& s, lua_Integer i, lua_Integer j)
{
    Get(s, i);
    Get(s, j);
    if (Less(s, -1, -2)) {
        Set(s, i);
        Set(s, j);
    } else {
        lua_pop(s.clock.state, 2);
    }
}

void InsertionSort(Sorter& s, lua_Integer low, lua_Integer high)
{
    for (lua_Integer i = low + 1; i <= high; ++i) {
        Get(s, i);
        lua_Integer j = i;
        for (; j > low; --j) {
            Get(s, j - 1);
            if (!Less(s, -2, -1)) {
                lua_pop(s.clock.state, 1);
                break;
            }
            Set(s, j);
        }
        Set(s, j);
    }
}

// Moves the value at list[low + root] down the heap of count elements from low.
void SiftDown(Sorter& s, lua_Integer low, lua_Integer root, lua_Integer count)
{
    lua_State* state = s.clock.state;
    Get(s, low + root);
    const int value = lua_gettop(state);
    for (lua_Integer child; (child = 2 * root + 1) < count; root = child) {
        Get(s, low + child);
        if (child + 1 < count) {
            Get(s, low + child + 1);
            if (Less(s, -2, -1)) {
                lua_remove(state, -2);
                ++child;
            } else {
                lua_pop(state, 1);
            }
        }
        if (!Less(s, value, -1)) {
            lua_pop(state, 1);
            break;
        }
        Set(s, low + root);
    }
    Set(s, low + root);
}

void HeapSort(Sorter& s, lua_Integer low, lua_Integer high)
{
    const lua_Integer count = high - low + 1;
    for (lua_Integer root = count / 2 - 1; root >= 0; --root)
        SiftDown(s, low, root, count);
    for (lua_Integer end = count - 1; end > 0; --end) {
        Get(s, low);
        Get(s, low + end);
        Set(s, low);
        Set(s, low + end);
        SiftDown(s, low, 0, end);
    }
}

// Hoare's partition around the median of list[low], the middle and list[high]: returns split
// with list[low..split] <= pivot <= list[split + 1..high], both parts non-empty. An order
// function that contradicts itself runs past an end, which is the library's error.
lua_Integer Partition(Sorter& s, lua_Integer low, lua_Integer high)
{
    lua_State* state = s.clock.state;
    const lua_Integer middle = low + (high - low) / 2;
    Order(s, low, middle);
    Order(s, middle, high);
    Order(s, low, middle);
    Get(s, middle);
    const int pivot = lua_gettop(state);
    lua_Integer i = low;
    lua_Integer j = high;
    while (true) {
        for (;; lua_pop(state, 1)) { // up to a value not below the pivot
            if (++i > high)
                InvalidOrder(s);
            Get(s, i);
            if (!Less(s, -1, pivot))
                break;
        }
        for (;; lua_pop(state, 1)) { // down to a value not above it
            if (--j < low)
                InvalidOrder(s);
            Get(s, j);
            if (!Less(s, pivot, -1))
                break;
        }
        if (i >= j)
            break;
        Set(s, i); // list[i] = the value from j, then list[j] = the one from i
        Set(s, j);
    }
    lua_settop(state, pivot - 1);
    return j;
}

void SortRange(Sorter& s, lua_Integer low, lua_Integer high, int depthLeft)
{
    while (high - low >= kShortRange) {
        if (depthLeft-- == 0) {
            HeapSort(s, low, high);
            return;
        }
        const lua_Integer split = Partition(s, low, high);
        // The shorter part by recursion, the longer by the loop: the recursion stays shallow.
        if (split - low < high - split) {
            SortRange(s, low, split, depthLeft);
            low = split + 1;
        } else {
            SortRange(s, split + 1, high, depthLeft);
            high = split;
        }
    }
    InsertionSort(s, low, high);
}

int Sort(lua_State* state)
{
    const lua_Integer count = LengthOf(state, kRead | kWrite);
    if (count <= 1)
        return 0;
    luaL_argcheck(state, count < INT_MAX, 1, "array too big");
    const bool ordered = !lua_isnoneornil(state, 2);
    if (ordered)
        luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_settop(state, 2);
    Sorter s{{state, "table.sort"}, ordered};
    SortRange(s, 1, count, 2 * std::bit_width(static_cast<std::uint64_t>(count)));
    return 0;
}

} // namespace

void OpenBoundedTables(lua_State* state)
{
    static const luaL_Reg functions[] = {
        {"sort", Sort}, {"insert", Insert}, {"remove", Remove}, {"move", Move}, {nullptr, nullptr},
    };
    lua_getglobal(state, LUA_TABLIBNAME);
    luaL_setfuncs(state, functions, 0);
    lua_pop(state, 1);
}

} // namespace Lmf
