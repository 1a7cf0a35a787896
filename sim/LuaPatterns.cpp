#include "sim/LuaPatterns.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string_view>

#include <lua.hpp>

#include "sim/ScriptBudget.h"

// Lua errors unwind with longjmp, so nothing below holds an object with a destructor.

namespace Lmf {

namespace {

constexpr char kEscape = '%';
constexpr int kMaxCaptures = 32; // as many as Lua allows
// Nesting of the matcher's recursion, as Lua allows it; deeper patterns are "too complex".
constexpr int kMaxDepth = 200;
// Steps between two looks at the clock: a step is a few nanoseconds, a look some tens.
constexpr std::size_t kStepsPerClockCheck = 4096;
// Bytes a back-reference compares for one step.
constexpr std::size_t kBytesPerStep = 256;

constexpr std::ptrdiff_t kUnfinished = -1; // a capture still open
constexpr std::ptrdiff_t kPosition = -2;   // "()": the position, not the text

struct Capture {
    const char* start;
    std::ptrdiff_t length; // or kUnfinished, kPosition
};

struct Matcher {
    lua_State* state;
    const char* function; // named in the time limit's error
    const char* subject;
    const char* subjectEnd;
    const char* patternEnd;
    int depthLeft;
    int level; // captures opened so far
    Capture captures[kMaxCaptures];
    std::size_t steps;
};

unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

void Step(Matcher& m, std::size_t weight = 1)
{
    m.steps += weight;
    if (m.steps >= kStepsPerClockCheck) {
        m.steps = 0;
        CheckScriptClock(m.state, m.function);
    }
}

void Restart(Matcher& m)
{
    m.level = 0;
    m.depthLeft = kMaxDepth;
}

// Where the single-character class starting at p ends ("%a", "[a-z]", ".", "x").
const char* ClassEnd(Matcher& m, const char* p)
{
    const char c = *p++;
    if (c == kEscape) {
        if (p == m.patternEnd)
            luaL_error(m.state, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (*p == '^')
            ++p;
        // The first character after '[' or "[^" belongs to the set, even a ']'.
        do {
            if (p == m.patternEnd)
                luaL_error(m.state, "malformed pattern (missing ']')");
            if (*p++ == kEscape && p < m.patternEnd)
                ++p;
        } while (*p != ']');
        return p + 1;
    }
    return p;
}

bool InClass(unsigned char c, unsigned char letter)
{
    bool in = false;
    switch (std::tolower(letter)) {
    case 'a': in = std::isalpha(c); break;
    case 'c': in = std::iscntrl(c); break;
    case 'd': in = std::isdigit(c); break;
    case 'g': in = std::isgraph(c); break;
    case 'l': in = std::islower(c); break;
    case 'p': in = std::ispunct(c); break;
    case 's': in = std::isspace(c); break;
    case 'u': in = std::isupper(c); break;
    case 'w': in = std::isalnum(c); break;
    case 'x': in = std::isxdigit(c); break;
    case 'z': in = c == '\0'; break; // older Lua's name for the zero byte, still understood
    default: return letter == c; // "%." and the like stand for the character itself
    }
    return std::isupper(letter) ? !in : in;
}

// Whether c is in the set from '[' at p to its ']' at close.
bool InSet(unsigned char c, const char* p, const char* close)
{
    bool wanted = true;
    if (*++p == '^') {
        wanted = false;
        ++p;
    }
    for (; p < close; ++p) {
        if (*p == kEscape) {
            if (InClass(c, Byte(*++p)))
                return wanted;
        } else if (p[1] == '-' && p + 2 < close) {
            if (Byte(p[0]) <= c && c <= Byte(p[2]))
                return wanted;
            p += 2;
        } else if (Byte(*p) == c) {
            return wanted;
        }
    }
    return !wanted;
}

bool SingleMatch(const Matcher& m, const char* s, const char* p, const char* classEnd)
{
    if (s >= m.subjectEnd)
        return false;
    const unsigned char c = Byte(*s);
    switch (*p) {
    case '.': return true;
    case kEscape: return InClass(c, Byte(p[1]));
    case '[': return InSet(c, p, classEnd - 1);
    default: return Byte(*p) == c;
    }
}

const char* Match(Matcher& m, const char* s, const char* p);

// "%bxy": from an x to the y that balances it.
const char* MatchBalance(Matcher& m, const char* s, const char* p)
{
    if (p + 1 >= m.patternEnd)
        luaL_error(m.state, "malformed pattern (missing arguments to '%%b')");
    if (s >= m.subjectEnd || *s != *p)
        return nullptr;
    const char open = p[0];
    const char close = p[1];
    int depth = 1;
    while (++s < m.subjectEnd) {
        Step(m);
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// The longest run of the class first, then shorter ones until the rest matches.
const char* MaxExpand(Matcher& m, const char* s, const char* p, const char* classEnd)
{
    std::ptrdiff_t count = 0;
    while (SingleMatch(m, s + count, p, classEnd)) {
        Step(m);
        ++count;
    }
    for (; count >= 0; --count)
        if (const char* end = Match(m, s + count, classEnd + 1))
            return end;
    return nullptr;
}

// The shortest run of the class that lets the rest match.
const char* MinExpand(Matcher& m, const char* s, const char* p, const char* classEnd)
{
    for (;;) {
        if (const char* end = Match(m, s, classEnd + 1))
            return end;
        if (!SingleMatch(m, s, p, classEnd))
            return nullptr;
        ++s;
    }
}

const char* StartCapture(Matcher& m, const char* s, const char* p, std::ptrdiff_t what)
{
    if (m.level >= kMaxCaptures)
        luaL_error(m.state, "too many captures");
    m.captures[m.level] = {s, what};
    ++m.level;
    const char* end = Match(m, s, p);
    if (!end)
        --m.level;
    return end;
}

const char* EndCapture(Matcher& m, const char* s, const char* p)
{
    int open = m.level - 1;
    while (open >= 0 && m.captures[open].length != kUnfinished)
        --open;
    if (open < 0)
        luaL_error(m.state, "invalid pattern capture");
    m.captures[open].length = s - m.captures[open].start;
    const char* end = Match(m, s, p);
    if (!end)
        m.captures[open].length = kUnfinished;
    return end;
}

// The capture a "%1".."%9" names, counted from zero.
int CheckedCapture(Matcher& m, int digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m.level || m.captures[index].length == kUnfinished)
        luaL_error(m.state, "invalid capture index %%%d", index + 1);
    return index;
}

// "%1": the same text as the capture again. A position capture has no text and never matches.
const char* MatchBackReference(Matcher& m, const char* s, int digit)
{
    const Capture& capture = m.captures[CheckedCapture(m, digit)];
    if (capture.length < 0)
        return nullptr;
    const auto length = static_cast<std::size_t>(capture.length);
    Step(m, 1 + length / kBytesPerStep);
    if (static_cast<std::size_t>(m.subjectEnd - s) >= length && std::memcmp(capture.start, s, length) == 0)
        return s + length;
    return nullptr;
}

// "%f[set]": between a character outside the set and one inside it (the subject's two ends
// count as '\0').
const char* MatchFrontier(Matcher& m, const char* s, const char*& p)
{
    p += 2;
    if (*p != '[')
        luaL_error(m.state, "missing '[' after '%%f' in pattern");
    const char* classEnd = ClassEnd(m, p);
    const unsigned char before = s == m.subject ? '\0' : Byte(s[-1]);
    const unsigned char at = s < m.subjectEnd ? Byte(*s) : '\0';
    if (InSet(before, p, classEnd - 1) || !InSet(at, p, classEnd - 1))
        return nullptr;
    p = classEnd;
    return s;
}

// Where the match of the pattern from p at s ends, or null.
const char* Match(Matcher& m, const char* s, const char* p)
{
    if (m.depthLeft-- == 0)
        luaL_error(m.state, "pattern too complex");
    while (s && p != m.patternEnd) {
        Step(m);
        if (*p == '(') {
            s = p[1] == ')' ? StartCapture(m, s, p + 2, kPosition) : StartCapture(m, s, p + 1, kUnfinished);
            break;
        }
        if (*p == ')') {
            s = EndCapture(m, s, p + 1);
            break;
        }
        if (*p == '$' && p + 1 == m.patternEnd) {
            if (s != m.subjectEnd)
                s = nullptr;
            break;
        }
        if (*p == kEscape && p[1] == 'b') {
            s = MatchBalance(m, s, p + 2);
            p += 4;
            continue;
        }
        if (*p == kEscape && p[1] == 'f') {
            s = MatchFrontier(m, s, p);
            continue;
        }
        if (*p == kEscape && std::isdigit(Byte(p[1]))) {
            s = MatchBackReference(m, s, Byte(p[1]));
            p += 2;
            continue;
        }
        const char* classEnd = ClassEnd(m, p);
        const char suffix = *classEnd;
        if (!SingleMatch(m, s, p, classEnd)) {
            if (suffix == '*' || suffix == '?' || suffix == '-') { // zero repetitions will do
                p = classEnd + 1;
                continue;
            }
            s = nullptr;
            break;
        }
        if (suffix == '?') {
            if (const char* end = Match(m, s + 1, classEnd + 1)) {
                s = end;
                break;
            }
            p = classEnd + 1;
            continue;
        }
        if (suffix == '+' || suffix == '*') {
            s = MaxExpand(m, suffix == '+' ? s + 1 : s, p, classEnd);
            break;
        }
        if (suffix == '-') {
            s = MinExpand(m, s, p, classEnd);
            break;
        }
        ++s;
        p = classEnd;
    }
    ++m.depthLeft;
    return s;
}

// Pushes capture i, or the whole match from start to end when the pattern has none.
void PushCapture(Matcher& m, int i, const char* start, const char* end)
{
    if (i >= m.level) {
        if (i != 0)
            luaL_error(m.state, "invalid capture index %%%d", i + 1);
        lua_pushlstring(m.state, start, static_cast<std::size_t>(end - start));
        return;
    }
    const Capture& capture = m.captures[i];
    if (capture.length == kUnfinished)
        luaL_error(m.state, "unfinished capture");
    if (capture.length == kPosition)
        lua_pushinteger(m.state, capture.start - m.subject + 1);
    else
        lua_pushlstring(m.state, capture.start, static_cast<std::size_t>(capture.length));
}

// Pushes every capture; with none, the whole match if start is given. Returns how many.
int PushCaptures(Matcher& m, const char* start, const char* end)
{
    const int count = m.level == 0 && start ? 1 : m.level;
    luaL_checkstack(m.state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushCapture(m, i, start, end);
    return count;
}

Matcher NewMatcher(lua_State* state, const char* function, std::string_view subject, std::string_view pattern)
{
    Matcher m{};
    m.state = state;
    m.function = function;
    m.subject = subject.data();
    m.subjectEnd = subject.data() + subject.size();
    m.patternEnd = pattern.data() + pattern.size();
    return m;
}

std::string_view StringArgument(lua_State* state, int index)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return {text, length};
}

// A 1-based start position, negative from the end, made 0-based; past the end stays past it.
std::size_t StartOffset(lua_State* state, int index, std::size_t length)
{
    const lua_Integer position = luaL_optinteger(state, index, 1);
    const auto signedLength = static_cast<lua_Integer>(length);
    if (position > 0)
        return static_cast<std::size_t>(position) - 1;
    if (position == 0 || position < -signedLength)
        return 0;
    return static_cast<std::size_t>(signedLength + position);
}

bool HasSpecials(std::string_view pattern) { return pattern.find_first_of("^$*+?.([%-") != std::string_view::npos; }

// Subject bytes searched between two looks at the clock by a plain find.
constexpr std::size_t kPlainWindow = std::size_t{1} << 20;

// Where needle first occurs in subject from offset on, or npos. glibc's memmem takes time linear
// in the lengths (comparing at every position, as std::string_view::find does, takes their
// product: seconds for a long needle in a long subject); window by window, the clock is looked
// at even in a subject of hundreds of megabytes.
std::size_t FindPlain(lua_State* state, std::string_view subject, std::string_view needle, std::size_t offset)
{
    const std::size_t window = std::max(kPlainWindow, needle.size());
    for (std::size_t start = offset; start + needle.size() <= subject.size(); start += window) {
        const std::size_t length = std::min(subject.size() - start, window + needle.size() - 1);
        if (const void* at = ::memmem(subject.data() + start, length, needle.data(), needle.size()))
            return static_cast<std::size_t>(static_cast<const char*>(at) - subject.data());
        CheckScriptClock(state, "string.find");
    }
    return std::string_view::npos;
}

int FindOrMatch(lua_State* state, bool find)
{
    const std::string_view subject = StringArgument(state, 1);
    std::string_view pattern = StringArgument(state, 2);
    const std::size_t offset = StartOffset(state, 3, subject.size());
    if (offset > subject.size()) {
        luaL_pushfail(state);
        return 1;
    }
    if (find && (lua_toboolean(state, 4) || !HasSpecials(pattern))) {
        const std::size_t at = FindPlain(state, subject, pattern, offset);
        if (at == std::string_view::npos) {
            luaL_pushfail(state);
            return 1;
        }
        lua_pushinteger(state, static_cast<lua_Integer>(at + 1));
        lua_pushinteger(state, static_cast<lua_Integer>(at + pattern.size()));
        return 2;
    }
    const bool anchored = !pattern.empty() && pattern.front() == '^';
    if (anchored)
        pattern.remove_prefix(1);
    Matcher m = NewMatcher(state, find ? "string.find" : "string.match", subject, pattern);
    const char* start = subject.data() + offset;
    do {
        Restart(m);
        if (const char* end = Match(m, start, pattern.data())) {
            if (!find)
                return PushCaptures(m, start, end);
            lua_pushinteger(state, start - m.subject + 1);
            lua_pushinteger(state, end - m.subject);
            return PushCaptures(m, nullptr, nullptr) + 2;
        }
    } while (start++ < m.subjectEnd && !anchored);
    luaL_pushfail(state);
    return 1;
}

int StringFind(lua_State* state) { return FindOrMatch(state, true); }

int StringMatch(lua_State* state) { return FindOrMatch(state, false); }

// The iterator's state lives in upvalues: subject, pattern, the offset to go on from, and
// where the last match ended (-1 before the first). A script can swap upvalues with
// debug.setupvalue, so each is checked.
constexpr int kSubjectUpvalue = 1;
constexpr int kPatternUpvalue = 2;
constexpr int kOffsetUpvalue = 3;
constexpr int kLastMatchUpvalue = 4;

std::string_view StringUpvalue(lua_State* state, int upvalue)
{
    std::size_t length = 0;
    const int index = lua_upvalueindex(upvalue);
    const char* text = lua_type(state, index) == LUA_TSTRING ? lua_tolstring(state, index, &length) : nullptr;
    if (!text)
        luaL_error(state, "string.gmatch: the iterator's state was changed");
    return {text, length};
}

lua_Integer IntegerUpvalue(lua_State* state, int upvalue, lua_Integer low, lua_Integer high)
{
    int isInteger = 0;
    const lua_Integer value = lua_tointegerx(state, lua_upvalueindex(upvalue), &isInteger);
    if (!isInteger || value < low || value > high)
        luaL_error(state, "string.gmatch: the iterator's state was changed");
    return value;
}

// An empty match right where the previous match ended does not count, so "a*" finds "aa"
// once in "aab", not again as "" after it.
int NextMatch(lua_State* state)
{
    const std::string_view subject = StringUpvalue(state, kSubjectUpvalue);
    const std::string_view pattern = StringUpvalue(state, kPatternUpvalue);
    const auto length = static_cast<lua_Integer>(subject.size());
    const lua_Integer offset = IntegerUpvalue(state, kOffsetUpvalue, 0, length + 1);
    const lua_Integer lastMatch = IntegerUpvalue(state, kLastMatchUpvalue, -1, length);
    Matcher m = NewMatcher(state, "string.gmatch", subject, pattern);
    for (const char* start = m.subject + offset; start <= m.subjectEnd; ++start) {
        Restart(m);
        const char* end = Match(m, start, pattern.data());
        if (end && end - m.subject != lastMatch) {
            lua_pushinteger(state, end - m.subject);
            lua_pushvalue(state, -1);
            lua_replace(state, lua_upvalueindex(kOffsetUpvalue));
            lua_replace(state, lua_upvalueindex(kLastMatchUpvalue));
            return PushCaptures(m, start, end);
        }
    }
    lua_pushinteger(state, length + 1);
    lua_replace(state, lua_upvalueindex(kOffsetUpvalue));
    return 0;
}

int StringGMatch(lua_State* state)
{
    const std::string_view subject = StringArgument(state, 1);
    StringArgument(state, 2);
    std::size_t offset = StartOffset(state, 3, subject.size());
    if (offset > subject.size())
        offset = subject.size() + 1;
    lua_settop(state, 2);
    lua_pushinteger(state, static_cast<lua_Integer>(offset));
    lua_pushinteger(state, -1);
    lua_pushcclosure(state, NextMatch, 4);
    return 1;
}

// Adds the replacement text with "%0".."%9" and "%%" filled in.
void AddReplacementText(Matcher& m, luaL_Buffer& buffer, const char* start, const char* end)
{
    lua_State* state = m.state;
    std::size_t length = 0;
    const char* text = lua_tolstring(state, 3, &length);
    const char* textEnd = text + length;
    while (const char* escape = static_cast<const char*>(std::memchr(text, kEscape, textEnd - text))) {
        luaL_addlstring(&buffer, text, escape - text);
        const char code = escape[1]; // a '\0' after a final '%' is Lua's terminator
        if (code == kEscape) {
            luaL_addchar(&buffer, kEscape);
        } else if (code == '0') {
            luaL_addlstring(&buffer, start, end - start);
        } else if (std::isdigit(Byte(code))) {
            PushCapture(m, code - '1', start, end);
            luaL_tolstring(state, -1, nullptr);
            lua_remove(state, -2);
            luaL_addvalue(&buffer);
        } else {
            luaL_error(state, "invalid use of '%c' in replacement string", kEscape);
        }
        text = escape + 2;
    }
    luaL_addlstring(&buffer, text, textEnd - text);
}

// Adds what replaces one match: the text, or the table's or function's answer for the first
// capture (or all captures); false or nil keeps the match itself.
void AddReplacement(Matcher& m, luaL_Buffer& buffer, const char* start, const char* end, int replacementType)
{
    lua_State* state = m.state;
    if (replacementType == LUA_TFUNCTION) {
        lua_pushvalue(state, 3);
        const int count = PushCaptures(m, start, end);
        lua_call(state, count, 1);
    } else if (replacementType == LUA_TTABLE) {
        PushCapture(m, 0, start, end);
        lua_gettable(state, 3);
    } else {
        AddReplacementText(m, buffer, start, end);
        return;
    }
    if (!lua_toboolean(state, -1)) {
        lua_pop(state, 1);
        luaL_addlstring(&buffer, start, end - start);
    } else if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    } else {
        luaL_addvalue(&buffer);
    }
}

int StringGSub(lua_State* state)
{
    const std::string_view subject = StringArgument(state, 1);
    std::string_view pattern = StringArgument(state, 2);
    const int replacementType = lua_type(state, 3);
    const lua_Integer maxReplacements = luaL_optinteger(state, 4, static_cast<lua_Integer>(subject.size()) + 1);
    luaL_argexpected(state,
                     replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                         replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                     3, "string/function/table");
    const bool anchored = !pattern.empty() && pattern.front() == '^';
    if (anchored)
        pattern.remove_prefix(1);
    Matcher m = NewMatcher(state, "string.gsub", subject, pattern);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    const char* at = m.subject;
    const char* lastMatch = nullptr;
    lua_Integer count = 0;
    while (count < maxReplacements) {
        Restart(m);
        const char* end = Match(m, at, pattern.data());
        if (end && end != lastMatch) {
            ++count;
            AddReplacement(m, buffer, at, end, replacementType);
            at = lastMatch = end;
        } else if (at < m.subjectEnd) {
            luaL_addchar(&buffer, *at++);
        } else {
            break;
        }
        if (anchored)
            break;
    }
    luaL_addlstring(&buffer, at, m.subjectEnd - at);
    luaL_pushresult(&buffer);
    lua_pushinteger(state, count);
    return 2;
}

} // namespace

void OpenBoundedPatterns(lua_State* state)
{
    static const luaL_Reg functions[] = {
        {"find", StringFind}, {"match", StringMatch}, {"gmatch", StringGMatch},
        {"gsub", StringGSub}, {nullptr, nullptr},
    };
    lua_getglobal(state, LUA_STRLIBNAME);
    luaL_setfuncs(state, functions, 0);
    lua_pop(state, 1);
}

} // namespace Lmf
