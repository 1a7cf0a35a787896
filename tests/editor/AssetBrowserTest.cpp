// The asset browser driven through real UI frames in a working folder of its own: the grid,
// walking into folders and back, what can be dragged out, and folders that cannot be listed.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "EditorUiFixture.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;
namespace fs = std::filesystem;

// Tests prepare files below work, set state.currentDirectory or click through the grid, and read
// back the drawn text, the hovered items and the drag payload.
class AssetBrowserTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        // The folder must exist and be current before the base SetUp starts the UI, or the first
        // listing would be of some other place.
        fs::create_directories(work.path() / "assets");
        previousDirectory = fs::current_path();
        fs::current_path(work.path()); // the browser's root is "assets" in the working folder
        EditorUiFixture::SetUp();
    }
    void TearDown() override
    {
        // The working folder is restored here because work is deleted later, with the fixture, and
        // some systems refuse to delete a current folder.
        EditorUiFixture::TearDown();
        fs::current_path(previousDirectory);
    }

    ImGuiWindow* Browser() const { return Window("Asset Browser"); }
    // Scans close to the left edge, where both the "<-" button and the first column lie.
    std::optional<ImVec2> Find(ImGuiID id)
    {
        for (const FoundItem& item : ScanItems(Browser(), 12.0f))
            if (item.id == id)
                return item.center;
        return std::nullopt;
    }
    // The name is given twice because an entry is an item labelled with its name inside an id
    // scope of the same name.
    std::optional<ImVec2> Entry(const std::string& name)
    {
        return Find(ItemId("Asset Browser", {name.c_str(), name.c_str()}));
    }
    std::optional<ImVec2> BackButton() { return Find(ItemId("Asset Browser", {"<-"})); }
    // Resizes the window so its content region is width wide, tall enough for no scroll bar.
    void SetContentWidth(float width)
    {
        // Docked, the panel takes its leaf's width: floating, it takes any.
        const float decoration = Browser()->Size.x - Browser()->ContentRegionRect.GetWidth();
        Lmf::FloatPanel(state.dock.layout, Lmf::Panel::AssetBrowser, {{Browser()->Pos.x, Browser()->Pos.y}, {width + decoration, 400.0f}});
        state.dock.placeOnce.push_back(Lmf::Panel::AssetBrowser);
        // One frame applies the new rectangle; the next has the content width that follows from
        // it.
        Frame();
        Frame();
    }
    // How many different items the mouse meets across the first row of the grid.
    int ItemsAcrossFirstRow()
    {
        // Far enough below the start of the content to cross the first row's entries.
        const float y = Browser()->DC.CursorStartPos.y + 48.0f;
        // The mouse meets an item at many positions, and the set counts it once. The step of 4
        // pixels has to stay smaller than an item is wide.
        std::set<ImGuiID> met;
        for (float x = Browser()->InnerRect.Min.x; x < Browser()->InnerRect.Max.x; x += 4.0f) {
            MoveMouse(ImVec2(x, y));
            if (GImGui->HoveredId)
                met.insert(GImGui->HoveredId);
        }
        // Takes the mouse off the window, so that no item stays hovered for the frames that
        // follow.
        MoveMouse(ImVec2(-1.0f, -1.0f));
        return static_cast<int>(met.size());
    }
    int ErrorLines() const
    {
        const std::string text = DrawnText("Asset Browser");
        int count = 0;
        // The drawn text has no spaces, so "Cannot list" is searched as one word. Each search
        // starts one character after the last hit, which keeps the loop moving.
        for (std::size_t at = text.find("Cannotlist"); at != std::string::npos; at = text.find("Cannotlist", at + 1))
            ++count;
        return count;
    }
    bool DrawsColour(const ImVec4& colour) const
    {
        // Vertices store packed colours, so the colour is packed by ImGui's own rounding and
        // compared exactly. One matching vertex anywhere in the window is enough, so an answer
        // about one entry needs a folder with nothing else in it.
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
        for (const ImDrawVert& v : Browser()->DrawList->VtxBuffer)
            if (v.col == packed)
                return true;
        return false;
    }

    LmfTest::TempDir work;
    fs::path previousDirectory;
};

TEST_F(AssetBrowserTest, ColumnCountFollowsTheContentWidth)
{
    // Three files, so that the widest case can fill its three columns.
    for (const char* name : {"a.png", "b.png", "c.png"})
        work.Write(std::string("assets/") + name, "x");
    const struct {
        float width;
        int columns;
    } cases[] = {{300.0f, 2}, {100.0f, 1}, {223.0f, 1}, {224.0f, 2}, {336.0f, 3}};
    for (const auto& c : cases) {
        SetContentWidth(c.width);
        // Checks the resize itself, so a wrong count below cannot come from a wrong width.
        ASSERT_FLOAT_EQ(Browser()->ContentRegionRect.GetWidth(), c.width);
        EXPECT_EQ(ItemsAcrossFirstRow(), c.columns) << "content width " << c.width;
    }
}

TEST_F(AssetBrowserTest, BackButtonShowsOnlyBelowTheRootAndReturnsToIt)
{
    fs::create_directories(work.path() / "assets" / "models");
    work.Write("assets/models/crate.obj", "o");
    Frame();
    EXPECT_FALSE(BackButton());
    const auto models = Entry("models");
    ASSERT_TRUE(models);
    Click(*models);
    // The click changes the folder during a frame; this one draws its listing.
    Frame();
    EXPECT_EQ(state.currentDirectory, fs::path("assets") / "models");
    EXPECT_NE(DrawnText("Asset Browser").find("crate.obj"), std::string::npos);

    const auto back = BackButton();
    ASSERT_TRUE(back);
    Click(*back);
    Frame();
    EXPECT_EQ(state.currentDirectory, fs::path("assets"));
    EXPECT_FALSE(BackButton());
    EXPECT_EQ(DrawnText("Asset Browser").find("<-"), std::string::npos);
}

TEST_F(AssetBrowserTest, FilesAreGreyAndDraggableFoldersBrownAndEnterable)
{
    const ImVec4 folderColour(0.5f, 0.4f, 0.2f, 1.0f);
    const ImVec4 fileColour(0.2f, 0.2f, 0.2f, 1.0f);
    const struct {
        const char* name;
        bool folder;
    } cases[] = {{"textures", true}, {"Crate", false}, {"brick.jpg", false}};
    // "Crate" has no extension and is still a file: the kind must come from the file system, not
    // from the name.
    int caseIndex = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One entry per folder, so it sits in the first cell.
        const fs::path folder = fs::path("assets") / ("case" + std::to_string(caseIndex++));
        if (c.folder)
            fs::create_directories(folder / c.name);
        else
            work.Write((folder / c.name).string(), "data");
        state.currentDirectory = folder;
        Frame();
        const auto entry = Entry(c.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(DrawsColour(folderColour), c.folder);
        EXPECT_EQ(DrawsColour(fileColour), !c.folder);

        MoveMouse(*entry);
        Press();
        // ImGui starts a drag only once the pressed mouse has moved past a small threshold, and
        // this is well beyond it. It also leaves the entry, so the release does not count as a
        // click.
        MoveMouse(ImVec2(entry->x + 40.0f, entry->y - 60.0f));
        const ImGuiPayload* payload = ImGui::GetDragDropPayload();
        if (c.folder) {
            EXPECT_EQ(payload, nullptr);
        } else {
            ASSERT_NE(payload, nullptr);
            EXPECT_TRUE(payload->IsDataType("CONTENT_BROWSER_ITEM"));
            // The payload is the path with its closing zero, and DataSize counts that zero.
            // Building the string from pointer and size keeps it in the comparison.
            const std::string expected = folder.string() + fs::path::preferred_separator + c.name + '\0';
            EXPECT_EQ(std::string(static_cast<const char*>(payload->Data), payload->DataSize), expected);
        }
        Release();
        Frame();

        // The drag has ended, so this is a plain click: it enters a folder and leaves the current
        // one in place for a file.
        Click(*entry);
        Frame();
        EXPECT_EQ(state.currentDirectory, c.folder ? folder / c.name : folder);
    }
}

// The browser cannot leave the root by itself; these folders stand for ones that vanish or
// change under it. The listing shows at most one error line and the back button still works.
TEST_F(AssetBrowserTest, FolderThatCannotBeListedLeavesTheBrowserWorking)
{
    // A path that exists but is no folder gives an error line, while one that is gone counts as
    // empty and gives none. The lambdas capture nothing, so they fit the plain function pointer.
    const struct {
        const char* what;
        void (*prepare)(const fs::path& assets);
        const char* folder;
        int errorLines;
    } cases[] = {
        {"a file where the folder was", [](const fs::path& a) { std::ofstream(a / "notes") << "n"; },
         "assets/notes", 1},
        {"a folder removed while shown", [](const fs::path& a) { fs::remove_all(a / "old"); }, "assets/old", 0},
    };
    fs::create_directories(work.path() / "assets" / "old");
    work.Write("assets/old/gone.png", "x");
    work.Write("assets/kept.png", "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.currentDirectory = c.folder;
        Frame();
        // The change comes between two frames, so the browser already holds the path when its
        // meaning changes.
        c.prepare(work.path() / "assets");
        Frame();
        EXPECT_EQ(ErrorLines(), c.errorLines);
        const auto back = BackButton();
        ASSERT_TRUE(back);
        Click(*back);
        Frame();
        EXPECT_EQ(state.currentDirectory, fs::path("assets"));
        EXPECT_EQ(ErrorLines(), 0);
        // The entry that was there all along is listed again, so the failure left nothing behind.
        EXPECT_NE(DrawnText("Asset Browser").find("kept.png"), std::string::npos);
    }
}

TEST_F(AssetBrowserTest, UnreadableFolderShowsOneErrorLine)
{
    const fs::path locked = work.path() / "assets" / "locked";
    fs::create_directories(locked);
    work.Write("assets/locked/secret.png", "x");
    fs::permissions(locked, fs::perms::none);
    std::error_code error;
    // Permissions do not stop every user. The probe tries the same listing and reports through
    // error instead of throwing, so the test runs only where the lock works.
    fs::directory_iterator probe(locked, error);
    if (!error)
        GTEST_SKIP() << "this user reads folders whatever their permissions (root)";

    state.currentDirectory = fs::path("assets") / "locked";
    Frame();
    // After a second frame there must still be one line, so errors do not pile up from frame to
    // frame.
    Frame();
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_EQ(DrawnText("Asset Browser").find("secret.png"), std::string::npos);
    const auto back = BackButton();
    ASSERT_TRUE(back);
    Click(*back);
    EXPECT_EQ(state.currentDirectory, fs::path("assets"));
}

} // namespace
