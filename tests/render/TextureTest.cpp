// Texture loading and the renderer's texture cache.
#include <epoxy/gl.h>

#include "render/RenderFixture.h"

namespace {

using LmfTest::NearRgb;
using LmfTest::StdoutCapture;

class TextureTest : public LmfTest::RenderFixture {};

// Counts matches from left to right, moving on by one character after each hit, so overlapping
// matches count too: "aa" occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST_F(TextureTest, LoadsAThreeChannelImageAsOpaqueRgbaWithoutFlipping)
{
    // Row 0 is red and row 1 blue, so the first and last texels show whether the rows were turned
    // over on loading.
    LmfTest::Image image = LmfTest::Image::Filled(4, 2, {0, 0, 255});
    image.SetRow(0, {255, 0, 0});
    const std::filesystem::path png = dir->path() / "rows.png";
    LmfTest::WritePng(png, image);

    StdoutCapture capture;
    const Lmf::Texture texture(png.string());
    EXPECT_EQ(capture.Finish(), "");
    EXPECT_EQ(texture.Width(), 4);
    EXPECT_EQ(texture.Height(), 2);
    // The channel count is that of the file, although the texture itself is stored with four.
    EXPECT_EQ(texture.Channels(), 3);
    // The queries below ask about whatever is bound to GL_TEXTURE_2D, so the texture must be bound
    // first.
    texture.Bind();

    GLint format = 0, wrap = 0, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);

    std::vector<std::uint8_t> texels(4 * 2 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The red top row comes first in GL memory, so nothing was flipped, and the alpha missing from
    // the file was filled in as 255.
    EXPECT_EQ(std::vector<std::uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(texels.end() - 4, texels.end()), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST_F(TextureTest, AMissingFileIsReportedOnceAndDrawsBlack)
{
    const std::string floor = LmfTest::WriteFloorObj(*dir).string();
    const std::string missing = (dir->path() / "missing.png").string();
    // "none" differs from "None" only in case, so it is a file name like any other.
    for (const std::string& path : {missing, std::string("none")}) {
        SCOPED_TRACE(path);
        scene.clear();
        AddMesh(floor, path);
        // Two entities over two passes make four uses of the path, which must still lead to a
        // single load attempt.
        AddMesh(floor, path);
        StdoutCapture capture;
        RenderScene(TopDown());
        RenderScene(TopDown());
        const std::string out = capture.Finish();
        // The first count ties the message to this path; the second makes sure no other texture
        // was reported beside it.
        EXPECT_EQ(CountOf(out, "Failed to load texture: " + path + "\n"), 1) << out;
        EXPECT_EQ(CountOf(out, "Failed to load texture: "), 1) << out;
        EXPECT_TRUE(NearRgb(Centre(), {0, 0, 0}, 0));
        // A failed path counts as loaded because it keeps its cache entry, and that entry is what
        // prevents further attempts.
        EXPECT_TRUE(renderer->HasLoadedTexture(path));
    }
}

TEST_F(TextureTest, CacheKeysAreExactPathsAndEntriesAreShared)
{
    const std::filesystem::path png = dir->path() / "grey.png";
    LmfTest::WritePng(png, LmfTest::Image::Filled(2, 2, {128, 128, 128}));
    const std::string floor = LmfTest::WriteFloorObj(*dir).string();
    // Joining paths does not normalise them, so the "." stays in the string and the same file gets
    // a second spelling.
    const std::string dotted = (dir->path() / "." / "grey.png").string();
    AddMesh(floor, png.string());
    AddMesh(floor, png.string());
    AddMesh(floor, dotted);
    RenderScene(TopDown());
    // Three entities share two texture entries, one for each spelling, while their identical model
    // path gives one model.
    EXPECT_EQ(renderer->LoadedTextureCount(), 2u); // same file, two spellings
    EXPECT_EQ(renderer->LoadedModelCount(), 1u);
}

TEST_F(TextureTest, AnEmptyModelPathStillLoadsItsTextureButDrawsNothing)
{
    const std::filesystem::path png = dir->path() / "grey.png";
    LmfTest::WritePng(png, LmfTest::Image::Filled(2, 2, {128, 128, 128}));
    AddMesh("", png.string());
    RenderScene(TopDown());
    EXPECT_TRUE(renderer->HasLoadedTexture(png.string()));
    EXPECT_EQ(renderer->LoadedModelCount(), 0u);
    // The untouched sky colour in the centre shows that no geometry was drawn, even though the
    // texture was loaded.
    EXPECT_TRUE(NearRgb(Centre(), LmfTest::ToRgb(environment.skyColor), 1));
}

} // namespace
