#pragma once
// Script texts in a TrueType font, each rasterised as one line at the pixel height it is shown
// at, so that it stays crisp at any size. No GL here: the bitmaps go to textures elsewhere.

#include <string>
#include <string_view>
#include <vector>

namespace Lmf {

// DejaVu Sans, from Debian's fonts-dejavu-core.
inline constexpr char kTextFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The largest bitmap a text gets, so that a huge size or a long text costs bounded memory: a
// taller text is drawn at this height scaled up, a longer line is cut.
inline constexpr int kMaxTextPixelHeight = 1024;
inline constexpr int kMaxTextPixelWidth = 8192;

// Coverage from 0 to 255, row by row from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
};

class TextFont {
public:
    // Reads the font file. One that does not read or holds no font is reported in one line;
    // the font is then not Loaded.
    explicit TextFont(const std::string& path = kTextFontPath);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    bool Loaded() const { return info != nullptr; }

    // The UTF-8 text on one line, pixelHeight from the top of the highest ascent to the bottom of
    // the lowest descent (at most kMaxTextPixelHeight); as wide as its letters' advances (at most
    // kMaxTextPixelWidth). A broken byte shows as U+FFFD.
    TextBitmap Rasterize(std::string_view text, int pixelHeight) const;

private:
    std::vector<unsigned char> data;
    struct Info;
    Info* info = nullptr;
};

} // namespace Lmf
