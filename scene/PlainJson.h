#pragma once
// A quick reader for the JSON the scene writer makes: it sends the same SAX events as the JSON
// library's parser (nlohmann json's SAX interface), and gives up on anything the writer never
// makes (escapes, a byte-order mark, numbers beyond 64 bits or the double range) and on every
// error, so the caller can read the text again with the library, which says what is wrong.
// Whitespace, the bulk of a pretty-printed file, costs the library's lexer several calls per
// byte; here it is one loop.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf8.h"

namespace Lmf {

template <typename Sax>
class PlainJsonReader {
public:
    PlainJsonReader(std::string_view text, Sax& sax) : at(text.data()), end(text.data() + text.size()), sax(sax) {}

    // Reads one value, as the library's stream extraction does: the text after it is not
    // examined. False when the text leaves what this reader knows or a handler said stop.
    bool Read()
    {
        std::vector<char> open; // the closing bracket of each array or object being read
        for (;;) {
            const std::size_t depth = open.size();
            if (!Value(open))
                return false;
            if (open.size() > depth)
                continue; // an array or object was opened: its first value comes next
            // After a value: a comma and the next value, or the end of its array or object.
            for (;;) {
                if (open.empty())
                    return true;
                SkipSpace();
                if (at == end)
                    return false;
                if (*at == ',') {
                    ++at;
                    if (open.back() == '}' && !Key())
                        return false;
                    break;
                }
                if (*at != open.back())
                    return false;
                ++at;
                const bool object = open.back() == '}';
                open.pop_back();
                if (!(object ? sax.end_object() : sax.end_array()))
                    return false;
            }
        }
    }

private:
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    void SkipSpace()
    {
        while (at != end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
    }

    bool Literal(std::string_view word)
    {
        if (static_cast<std::size_t>(end - at) < word.size() || std::string_view(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }

    // A value; an array or object that is not empty is left open for the caller's loop.
    bool Value(std::vector<char>& open)
    {
        SkipSpace();
        if (at == end)
            return false;
        switch (*at) {
        case '{':
        case '[': {
            const bool object = *at++ == '{';
            if (!(object ? sax.start_object(kUnknownSize) : sax.start_array(kUnknownSize)))
                return false;
            SkipSpace();
            if (at != end && *at == (object ? '}' : ']')) {
                ++at;
                return object ? sax.end_object() : sax.end_array();
            }
            open.push_back(object ? '}' : ']');
            return !object || Key();
        }
        case '"':
            return String() && sax.string(text);
        case 't':
            return Literal("true") && sax.boolean(true);
        case 'f':
            return Literal("false") && sax.boolean(false);
        case 'n':
            return Literal("null") && sax.null();
        default:
            return Number();
        }
    }

    bool Key()
    {
        SkipSpace();
        if (at == end || *at != '"' || !String() || !sax.key(text))
            return false;
        SkipSpace();
        if (at == end || *at != ':')
            return false;
        ++at;
        return true;
    }

    // A string without escapes or control characters, in well-formed UTF-8, into `text`.
    bool String()
    {
        const char* start = ++at;
        bool ascii = true;
        for (; at != end && *at != '"'; ++at) {
            const auto byte = static_cast<unsigned char>(*at);
            if (byte < 0x20 || byte == '\\')
                return false;
            ascii = ascii && byte < 0x80;
        }
        if (at == end)
            return false;
        text.assign(start, at);
        ++at;
        return ascii || IsValidUtf8(text);
    }

    bool Digits()
    {
        const char* start = at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        return at != start;
    }

    // JSON's number grammar. Integers that fit 64 bits are integers (signed when negative),
    // all else is a double, as the library reads them.
    bool Number()
    {
        const char* start = at;
        const bool negative = *at == '-';
        if (negative)
            ++at;
        if (at == end)
            return false;
        if (*at == '0')
            ++at;
        else if (!Digits())
            return false;
        bool whole = true;
        if (at != end && *at == '.') {
            ++at;
            if (!Digits())
                return false;
            whole = false;
        }
        if (at != end && (*at == 'e' || *at == 'E')) {
            ++at;
            if (at != end && (*at == '+' || *at == '-'))
                ++at;
            if (!Digits())
                return false;
            whole = false;
        }
        if (whole && negative) {
            std::int64_t value = 0;
            return std::from_chars(start, at, value).ec == std::errc() && sax.number_integer(value);
        }
        if (whole) {
            std::uint64_t value = 0;
            return std::from_chars(start, at, value).ec == std::errc() && sax.number_unsigned(value);
        }
        double value = 0.0;
        if (std::from_chars(start, at, value).ec != std::errc() || !std::isfinite(value))
            return false;
        text.assign(start, at);
        return sax.number_float(value, text);
    }

    const char* at;
    const char* end;
    Sax& sax;
    std::string text; // the last string or number read
};

} // namespace Lmf
