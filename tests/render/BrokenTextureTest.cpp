// Image files that cannot become a texture: each says so in one line and yields a texture
// without an image, and the draw that uses it goes on.
#include <sys/resource.h>

#include <cstdint>

#include <epoxy/gl.h>

#include "render/RenderFixture.h"

namespace {

// Bits of a deflate stream: Huffman codes go most significant bit first, everything else least
// significant bit first.
struct BitWriter {
    std::string bytes;
    int used = 8; // bits taken in the last byte

    void Bit(std::uint32_t bit)
    {
        if (used == 8) {
            bytes.push_back('\0');
            used = 0;
        }
        bytes.back() = static_cast<char>(bytes.back() | (bit << used));
        ++used;
    }
    void Code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            Bit((code >> i) & 1u);
    }
    void Value(std::uint32_t value, int length)
    {
        for (int i = 0; i < length; ++i)
            Bit((value >> i) & 1u);
    }
};

std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string PngChunk(const std::string& type, const std::string& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : type + data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(~crc);
}

// A black grey-level PNG, deflated by hand as runs of 258 zeros: an image of gigabytes in a file
// of about a megabyte, made in no time.
std::string BlackPng(std::uint32_t width, std::uint32_t height)
{
    const std::uint64_t total = static_cast<std::uint64_t>(height) * (width + 1); // filter byte + row
    BitWriter deflate;
    deflate.Value(1, 1); // the last block
    deflate.Value(1, 2); // with the fixed codes
    deflate.Code(0x30, 8); // literal 0
    std::uint64_t left = total - 1;
    for (; left >= 258; left -= 258) {
        deflate.Code(0xC5, 8); // length 258
        deflate.Code(0, 5);    // distance 1
    }
    for (; left > 0; --left)
        deflate.Code(0x30, 8);
    deflate.Code(0, 7); // end of block
    const std::uint32_t adler = static_cast<std::uint32_t>(total % 65521u) << 16 | 1u;

    const std::string header = BigEndian(width) + BigEndian(height) + std::string{8, 0, 0, 0, 0};
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
           PngChunk("IDAT", "\x78\x01" + deflate.bytes + BigEndian(adler)) + PngChunk("IEND", "");
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class BrokenTextureTest : public LmfTest::RenderFixture {};

TEST_F(BrokenTextureTest, UnusableImageSaysItWasNotLoaded)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);

    std::string validPng;
    {
        const auto small = dir->path() / "small.png";
        LmfTest::WritePng(small, LmfTest::Image::Filled(8, 8, {255, 0, 0}));
        validPng = LmfTest::ReadFile(small);
    }
    const auto tooWide = dir->path() / "too-wide.png";
    LmfTest::WritePng(tooWide, LmfTest::Image::Filled(maxSize + 1, 1, {0, 255, 0}));

    const std::filesystem::path files[] = {
        dir->Write("empty.png", ""),
        // The signature and header survive; the compressed body is noise.
        dir->Write("corrupt.png", validPng.substr(0, 33) + std::string(validPng.size() - 33, '\x5A')),
        tooWide,
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        LmfTest::StdoutCapture capture;
        const Lmf::Texture texture(file.string());
        EXPECT_EQ(capture.Finish(), "Failed to load texture: " + file.string() + "\n");
        texture.Bind();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_NE(bound, 0) << "a texture is made even without an image";
        GLint uploadedWidth = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploadedWidth);
        EXPECT_EQ(uploadedWidth, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// One column over the limit and 16000 rows: decoding it first would take over a gigabyte
// before the size is even looked at. The same image at a small size loads, so it is the size
// alone that is refused.
TEST_F(BrokenTextureTest, OversizedImageIsRefusedFromItsHeaderWithoutDecoding)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const auto small = dir->Write("small.png", BlackPng(5, 3));
    const auto huge = dir->Write("huge.png", BlackPng(static_cast<std::uint32_t>(maxSize) + 1, 16000));
    {
        LmfTest::StdoutCapture capture;
        const Lmf::Texture texture(small.string());
        EXPECT_EQ(capture.Finish(), "");
        EXPECT_EQ(texture.Width(), 5);
    }

    const long peakBefore = PeakResidentKilobytes();
    LmfTest::StdoutCapture capture;
    const Lmf::Texture texture(huge.string());
    EXPECT_EQ(capture.Finish(), "Failed to load texture: " + huge.string() + "\n");
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 256 * 1024) << "the image was decoded";
    GLint uploadedWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &uploadedWidth);
    EXPECT_EQ(uploadedWidth, 0);
}

TEST_F(BrokenTextureTest, EntityWithABrokenTextureIsStillDrawn)
{
    LmfTest::WriteFloorObj(*dir);
    const auto texture = dir->Write("corrupt.png", "\x89PNG\r\n\x1a\nnot an image at all");
    const Lmf::EntityHandle floor = AddMesh((dir->path() / "floor.obj").string(), texture.string());
    LmfTest::StdoutCapture capture;
    RenderScene(TopDown());
    RenderScene(TopDown());
    EXPECT_EQ(capture.Finish(), "Failed to load texture: " + texture.string() + "\n");
    EXPECT_TRUE(scene.valid(floor));
    EXPECT_TRUE(LmfTest::NearRgb(Centre(), {0, 0, 0})); // sampled as black
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
