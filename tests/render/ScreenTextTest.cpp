// Script texts: their height follows the view's, their alignment places their line, and the
// TrueType font draws them with solid stems and thin edges at any height.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "render/PlayView.h"
#include "render/TextFont.h"
#include "support/TestSupport.h"

using namespace Lmf;

namespace {

// The rows and columns a bitmap's ink covers.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int solid = 0;   // pixels (nearly) fully covered
    int partial = 0; // pixels partly covered (the edges)
};

Ink InkOf(const TextBitmap& bitmap)
{
    Ink ink;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const unsigned char c = bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
            if (c == 0)
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            (c >= 250 ? ink.solid : ink.partial) += 1;
        }
    return ink;
}

class TextFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kTextFontPath))
            GTEST_SKIP() << kTextFontPath << " is not installed";
    }
};

// A 96-pixel text in a 900-pixel view and in a 450-pixel one: the ink of "H" is half as tall and
// wide in the smaller, and at both heights its stems are solid with edges one pixel wide.
TEST_F(TextFontTest, LettersScaleWithTheViewAndStayCrisp)
{
    const TextFont font;
    ASSERT_TRUE(font.Loaded());
    const struct {
        float viewHeight;
        int expectedPixels;
    } views[] = {{900.0f, 96}, {450.0f, 48}, {1800.0f, 192}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.viewHeight);
        const int pixels = static_cast<int>(TextPixelHeight(96.0f, view.viewHeight));
        ASSERT_EQ(pixels, view.expectedPixels);
        const TextBitmap bitmap = font.Rasterize("H", pixels);
        ASSERT_EQ(bitmap.height, pixels);
        const Ink ink = InkOf(bitmap);
        // A capital's height is about 0.6 of DejaVu Sans's line, its width about 0.6 of that.
        const int inkHeight = ink.bottom - ink.top + 1;
        EXPECT_NEAR(inkHeight, pixels * 0.6, pixels * 0.05);
        EXPECT_NEAR(ink.right - ink.left + 1, inkHeight * 0.8, inkHeight * 0.15);
        // Across a row through both stems: solid stems, each edge at most two pixels soft. Text
        // from a small bitmap scaled up would have edges as wide as its scale.
        TextBitmap row = bitmap;
        const int y = ink.top + (ink.bottom - ink.top) / 4;
        row.coverage.assign(bitmap.coverage.begin() + y * bitmap.width, bitmap.coverage.begin() + (y + 1) * bitmap.width);
        row.height = 1;
        const Ink across = InkOf(row);
        EXPECT_LE(across.partial, 8);
        EXPECT_GE(across.solid, pixels / 8);
    }
}

TEST_F(TextFontTest, TextIsOneLineAsWideAsItsLetters)
{
    const TextFont font;
    const TextBitmap one = font.Rasterize("W", 40);
    const TextBitmap three = font.Rasterize("WWW", 40);
    EXPECT_NEAR(three.width - 2, 3 * (one.width - 2), 2);
    EXPECT_EQ(three.height, 40);
    const TextBitmap accented = font.Rasterize("\xC3\xA9t\xC3\xA9 \xFF", 40); // été, then a broken byte
    EXPECT_GT(InkOf(accented).right, InkOf(font.Rasterize("\xC3\xA9t\xC3\xA9", 40)).right);
    EXPECT_EQ(font.Rasterize("", 40).coverage.size(), 2u * 40u); // the edge pixels only
    // A huge size of a long text stays a bounded bitmap.
    const TextBitmap huge = font.Rasterize(std::string(1024, 'W'), 100000);
    EXPECT_EQ(huge.height, kMaxTextPixelHeight);
    EXPECT_EQ(huge.width, kMaxTextPixelWidth);
}

TEST(TextFontFileTest, AMissingFontIsOneLineAndNoFont)
{
    const LmfTest::TempDir dir;
    const std::string missing = (dir.path() / "none.ttf").string();
    const std::string notAFont = dir.Write("notes.ttf", "not a font").string();
    for (const std::string& path : {missing, notAFont}) {
        LmfTest::StdoutCapture capture;
        const TextFont font(path);
        const std::string output = capture.Finish();
        EXPECT_FALSE(font.Loaded());
        EXPECT_EQ(output.rfind("Failed to load font: " + path + " (", 0), 0u) << output;
        EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
        EXPECT_EQ(font.Rasterize("text", 32).width, 0);
    }
}

// Where a 100 by 40 pixel line goes in a view of 800 by 450 at (10, 20), by its alignment.
TEST(TextCornerTest, AlignmentPlacesTheLineByItsLeftMiddleOrRight)
{
    const struct {
        TextAlign align;
        glm::vec2 corner;
    } cases[] = {
        {TextAlign::Left, {10 + 200, 20 + 225 - 20}},
        {TextAlign::Center, {10 + 200 - 50, 20 + 225 - 20}},
        {TextAlign::Right, {10 + 200 - 100, 20 + 225 - 20}},
    };
    for (const auto& c : cases) {
        ScreenText text;
        text.position = {0.25f, 0.5f};
        text.align = c.align;
        EXPECT_EQ(TextCorner(text, {100, 40}, {10, 20}, {800, 450}), c.corner);
    }
}

} // namespace
