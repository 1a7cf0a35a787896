// The UTF-8 check every saved text passes, at the edges of each sequence length, and the
// printable form error messages show.

#include <string>

#include <gtest/gtest.h>

#include "base/Utf8.h"

namespace {

using namespace Lmf;

// Puts each text through both functions: IsValidUtf8 gives the verdict, and PrintableUtf8 must
// return valid text unchanged and write each offending byte as \x and two hex digits, leaving the
// valid characters around it alone.
TEST(Utf8, AcceptsWellFormedTextOnly)
{
    // Several cases lie right at a limit: F4 8F BF BF is U+10FFFF and F4 90 80 80 one past it; E0
    // 9F BF would be U+07FF, which fits in two bytes.
    const struct {
        const char* what;
        std::string text;
        bool valid;
        const char* printable;
    } cases[] = {
        {"empty", "", true, ""},
        {"ascii with a control character", "Crate\t1", true, "Crate\t1"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAE"},
        {"last code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
        {"stray continuation byte", "a\x80z", false, "a\\x80z"},
        {"overlong two bytes", "\xC0\xAF", false, "\\xC0\\xAF"},
        {"overlong three bytes", "\xE0\x9F\xBF", false, "\\xE0\\x9F\\xBF"},
        {"surrogate", "\xED\xA0\x80", false, "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
        {"cut short at the end", "ok\xE2\x82", false, "ok\\xE2\\x82"},
        {"byte never used", "\xFF", false, "\\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        EXPECT_EQ(PrintableUtf8(c.text), c.printable);
    }
}

} // namespace
