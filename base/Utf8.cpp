/*
 * Checks and repairs UTF-8 one sequence at a time. The three public functions walk the text with
 * SequenceLength, whose 0 marks a broken byte. IsValidUtf8 stops there; the other two substitute
 * that single byte and resume at the next, so good text after a fault survives.
 */
#include "base/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace Lmf {

namespace {

// Length of the well-formed sequence starting at text[at], or 0 when the byte there starts none.
std::size_t SequenceLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so byte(1) stays inside the text. A lone E2 82 has 2 bytes where
    // 3 are needed and gives 0; callers then treat each byte as broken.
    if (text.size() - at < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string PrintableUtf8(std::string_view text)
{
    std::string printable;
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = SequenceLength(text, at)) {
            printable.append(text.substr(at, length));
            at += length;
        } else {
            char escaped[5];
            // Without the cast to uint8_t, a signed char 0xFF would widen to FFFFFFFF and overflow
            // the five-byte buffer's four characters.
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(text[at])));
            printable += escaped;
            ++at;
        }
    }
    return printable;
}

std::size_t AppendShowableUtf8(std::string& out, std::string_view text, std::size_t maxBytes)
{
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = SequenceLength(text, at);
        const std::string_view shown = length ? text.substr(at, length) : kReplacement;
        // The limit counts what out already holds. At 4094 of 4096 bytes, a broken byte ends the
        // loop too, as U+FFFD takes three.
        if (out.size() + shown.size() > maxBytes)
            break;
        out.append(shown);
        at += length ? length : 1;
    }
    return at;
}

} // namespace Lmf
