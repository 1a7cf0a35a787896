// The "Gizmos" options as imgui.ini keeps them: written and read back, and lines it cannot read.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "editor/GizmoOptions.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

bool Same(const GizmoOptions& a, const GizmoOptions& b)
{
    return a.showGrid == b.showGrid && a.showColliders == b.showColliders && a.snap == b.snap &&
           a.steps.translate == b.steps.translate && a.steps.rotate == b.steps.rotate && a.steps.scale == b.steps.scale;
}

GizmoOptions ReadBack(const std::string& text)
{
    GizmoOptions options;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        ReadGizmoOptionLine(options, line);
    return options;
}

TEST(GizmoOptions, WrittenOptionsReadBackTheSame)
{
    const GizmoOptions changed{false, true, true, {0.25f, 22.5f, 0.0625f}};
    const GizmoOptions odd{true, false, false, {1e-3f, 359.9f, 1000.0f}}; // steps that print long
    for (const GizmoOptions& options : {GizmoOptions{}, changed, odd})
        EXPECT_TRUE(Same(ReadBack(SerialiseGizmoOptions(options)), options)) << SerialiseGizmoOptions(options);
    EXPECT_EQ(SerialiseGizmoOptions(GizmoOptions{}),
              "ShowGrid=1\nShowColliders=0\nSnap=0\nTranslateStep=0.5\nRotateStep=15\nScaleStep=0.1\n");
}

// A hand-edited or damaged imgui.ini: each line that cannot be read says so once and leaves the
// option as it was; the lines around it still count.
TEST(GizmoOptions, ALineThatCannotBeReadSaysSoAndChangesNothing)
{
    const char* unreadable[] = {"ShowGrid=2",      "ShowGrid=",        "Snap=yes",        "TranslateStep=0",
                                "RotateStep=-15",  "ScaleStep=nan",    "ScaleStep=inf",   "ScaleStep=0.1x",
                                "ScaleStep=1e39",  "Zoom=1",           "no equals sign",  "=1"};
    for (const char* line : unreadable) {
        SCOPED_TRACE(line);
        LmfTest::StdoutCapture output;
        GizmoOptions options;
        options.snap = true;
        ReadGizmoOptionLine(options, line);
        const std::string printed = output.Finish();
        GizmoOptions expected;
        expected.snap = true;
        EXPECT_TRUE(Same(options, expected));
        EXPECT_EQ(printed, std::string("Gizmo options in imgui.ini: cannot read \"") + line +
                               "\"; that option keeps its value\n");
    }
    LmfTest::StdoutCapture output;
    const GizmoOptions read = ReadBack("Snap=1\nTranslateStep=zero\nRotateStep=45\n");
    output.Finish();
    EXPECT_TRUE(read.snap);
    EXPECT_EQ(read.steps.translate, 0.5f);
    EXPECT_EQ(read.steps.rotate, 45.0f);
}

} // namespace
