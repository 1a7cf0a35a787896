/*
 * Checks how shader programs are built and how uniforms are set, using a real GL context. One test
 * pairs good and broken sources and looks at which errors reach stdout and in what order; the
 * other sets a uniform and reads it back from GL. Both capture stdout around the calls under test,
 * so an unexpected message fails them too.
 */
#include <epoxy/gl.h>

#include "render/ShaderProgram.h"
#include "support/TestSupport.h"

namespace {

using LmfTest::StdoutCapture;

// The position really uses u_Scale; a uniform without effect may be dropped by the linker and then
// has no location to read back.
constexpr const char* kVertex = "#version 330 core\nlayout (location = 0) in vec3 aPos;\nuniform float u_Scale;\n"
                                "void main() { gl_Position = vec4(aPos * u_Scale, 1.0); }\n";
constexpr const char* kFragment = "#version 330 core\nout vec4 FragColor;\nvoid main() { FragColor = vec4(1.0); }\n";
constexpr const char* kBroken = "#version 330 core\nvoid main() { this is not glsl; }\n";

class ShaderProgramTest : public LmfTest::GLContextTest {};

TEST_F(ShaderProgramTest, ReportsEachBrokenStageOnceVertexFirstAndStillReturnsAProgram)
{
    struct Case {
        const char* vertex;
        const char* fragment;
        std::vector<std::string> prefixes;
    };
    const Case cases[] = {
        {kVertex, kFragment, {}},
        {kBroken, kFragment, {"VERT ERR: "}},
        {kVertex, kBroken, {"FRAG ERR: "}},
        {kBroken, kBroken, {"VERT ERR: ", "FRAG ERR: "}},
    };
    for (const Case& c : cases) {
        StdoutCapture capture;
        const Lmf::GlProgram program = Lmf::CreateShaderProgram(c.vertex, c.fragment);
        const std::string out = capture.Finish();
        EXPECT_NE(program.Get(), 0u);
        EXPECT_TRUE(glIsProgram(program.Get()));

        // Each search starts behind the previous match, which enforces vertex before fragment.
        // After the loop `at` lies past the last expected prefix, so any further "ERR: " is one
        // too many.
        std::size_t at = 0;
        for (const std::string& prefix : c.prefixes) {
            const std::size_t found = out.find(prefix, at);
            ASSERT_NE(found, std::string::npos) << "missing " << prefix << " in: " << out;
            at = found + prefix.size();
        }
        if (c.prefixes.empty())
            EXPECT_EQ(out, "");
        else
            EXPECT_EQ(out.find("ERR: ", at), std::string::npos) << "more messages than broken stages: " << out;
    }
}

TEST_F(ShaderProgramTest, SetsUniformsByNameAndIgnoresUnknownNames)
{
    const Lmf::GlProgram owned = Lmf::CreateShaderProgram(kVertex, kFragment);
    const GLuint program = owned.Get();
    // glUniform calls act on the program in use, so it has to be current before values are set.
    glUseProgram(program);
    StdoutCapture capture;
    Lmf::SetUniform(program, "u_Scale", 2.5f);
    // A name the program does not have gets location -1, which GL ignores without an error.
    Lmf::SetUniform(program, "u_NotThere", 7.0f);
    Lmf::SetUniform(program, "u_NotThere", glm::mat4(2.0f));
    EXPECT_EQ(capture.Finish(), "");

    float scale = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "u_Scale"), &scale);
    EXPECT_EQ(scale, 2.5f);
}

} // namespace
