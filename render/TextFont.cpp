/*
 * Turns a line of UTF-8 into a bitmap of coverage bytes by way of stb_truetype. The constructor
 * reads the font file into memory and keeps the parsed font only when both steps succeed;
 * otherwise info stays null and Rasterize hands back an empty bitmap. Rasterize lays out the whole
 * line first, summing advances and kerning, since the bitmap's width has to be known before a
 * glyph can be drawn into it.
 */
#include "render/TextFont.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include <imgui.h>
#include <imgui_internal.h> // ImTextCharFromUtf8
#include <stb/stb_truetype.h>

#include "base/ConsoleLog.h"

namespace Lmf {

// stb_truetype's record points into data rather than copying it, so data must stay unchanged for
// as long as this lives.
struct TextFont::Info {
    stbtt_fontinfo font;
};

TextFont::TextFont(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    auto loaded = std::make_unique<Info>();
    if (offset < 0 || !stbtt_InitFont(&loaded->font, data.data(), offset)) {
        PrintError("Failed to load font: " + path + (data.empty() ? " (it does not read)" : " (it is no TrueType font)") +
                   "; texts are drawn in the built-in font");
        return;
    }
    info = loaded.release();
}

TextFont::~TextFont() { delete info; }

TextBitmap TextFont::Rasterize(std::string_view text, int pixelHeight) const
{
    TextBitmap bitmap;
    if (!info || pixelHeight <= 0)
        return bitmap;
    pixelHeight = std::min(pixelHeight, kMaxTextPixelHeight);
    const stbtt_fontinfo& font = info->font;
    const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    // Rows from the top down to the baseline: with an ascent of 1900 and a descent of -500 font
    // units, 24 pixels give a scale of 0.01 and a baseline of 19.
    const float baseline = std::round(static_cast<float>(ascent) * scale);

    std::vector<int> glyphs;
    for (const char* at = text.data(); at < text.data() + text.size();) {
        unsigned int codepoint = 0;
        // At least one byte forward each time, so the loop ends whatever the decoder returns.
        at += std::max(1, ImTextCharFromUtf8(&codepoint, at, text.data() + text.size()));
        glyphs.push_back(stbtt_FindGlyphIndex(&font, static_cast<int>(codepoint)));
    }
    // The pen's place before each glyph, in pixels, with kerning.
    std::vector<float> pens;
    float pen = 0.0f;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        pens.push_back(pen);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyphs[i], &advance, &bearing);
        pen += static_cast<float>(advance) * scale;
        if (i + 1 < glyphs.size())
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&font, glyphs[i], glyphs[i + 1])) * scale;
    }
    // A pixel either side for the edges' coverage.
    bitmap.width = std::min(static_cast<int>(std::ceil(pen)) + 2, kMaxTextPixelWidth);
    bitmap.height = pixelHeight;
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    for (std::size_t i = 0; i < glyphs.size() && pens[i] < static_cast<float>(bitmap.width); ++i) {
        const float x = 1.0f + pens[i];
        // The fraction goes into the glyph's rendering and the whole part into px, so letters keep
        // their exact spacing: x = 8.25 draws with a shift of 0.25 from column 8.
        const float shift = x - std::floor(x);
        int width = 0, height = 0, left = 0, top = 0;
        unsigned char* glyph =
            stbtt_GetGlyphBitmapSubpixel(&font, scale, scale, shift, 0.0f, glyphs[i], &width, &height, &left, &top);
        // Glyphs may overlap (kerning, accents): the coverage is the larger of the two.
        for (int row = 0; row < height; ++row) {
            // top is counted from the baseline and negative above it: baseline 19 and top -14
            // start the glyph at row 5.
            const int y = static_cast<int>(baseline) + top + row;
            for (int column = 0; column < width; ++column) {
                const int px = static_cast<int>(std::floor(x)) + left + column;
                if (y < 0 || y >= bitmap.height || px < 0 || px >= bitmap.width)
                    continue;
                unsigned char& target = bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + px];
                target = std::max(target, glyph[row * width + column]);
            }
        }
        stbtt_FreeBitmap(glyph, nullptr);
    }
    return bitmap;
}

} // namespace Lmf
