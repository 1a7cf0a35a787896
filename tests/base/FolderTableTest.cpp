// The README's "Folder layout" table against the tree: every folder the repository tracks has a
// row, every row names a folder that exists, and every name a row gives in backticks (a type, a
// program, a file) is still in that folder, as a file or in one of its files' text. A file moved
// or renamed without its row fails here, so the table cannot fall behind the tree again.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Folder name (without the slash) to the rest of its row.
std::map<std::string, std::string> FolderRows(const std::string& readme)
{
    std::map<std::string, std::string> rows;
    const auto start = readme.find("\n## Folder layout");
    if (start == std::string::npos)
        return rows;
    std::istringstream lines(readme.substr(start + 1));
    std::string line;
    std::getline(lines, line); // the heading
    const std::regex row(R"(^\| `([^`/]+)/` \|(.*)\|\s*$)");
    while (std::getline(lines, line) && !line.starts_with("## ")) {
        std::smatch match;
        if (std::regex_match(line, match, row))
            rows[match[1]] = match[2];
    }
    return rows;
}

// The top-level folders holding files git tracks; empty when this is not a git checkout.
std::set<std::string> TrackedFolders(const fs::path& repo)
{
    std::set<std::string> folders;
    const std::string command = "git -C '" + repo.string() + "' ls-files 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return folders;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) {
        const std::string path = buffer.data();
        const auto slash = path.find('/');
        if (slash != std::string::npos && !path.starts_with("."))
            folders.insert(path.substr(0, slash));
    }
    ::pclose(pipe);
    return folders;
}

// True when name is a file's stem or name under folder, or a word in one of its text files.
bool FolderHolds(const fs::path& folder, const std::string& name)
{
    const std::regex word("\\b" + std::regex_replace(name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\\b");
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name || entry.path().stem() == name)
            return true;
        if (!entry.is_regular_file() || entry.file_size() > (1 << 20))
            continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp" && extension != ".sh" && extension != ".txt" &&
            extension != ".lua" && extension != ".json")
            continue;
        if (std::regex_search(LmfTest::ReadFile(entry.path()), word))
            return true;
    }
    return false;
}

TEST(FolderTable, ListsEveryTrackedFolderAndOnlyFoldersThatExist)
{
    const fs::path repo = LmfTest::SourceDir();
    const auto rows = FolderRows(LmfTest::ReadFile(repo / "README.md"));
    ASSERT_FALSE(rows.empty()) << "README.md has no \"Folder layout\" table";

    for (const auto& [folder, text] : rows)
        EXPECT_TRUE(fs::is_directory(repo / folder)) << "the table lists " << folder << "/, which is not in the tree";

    const auto tracked = TrackedFolders(repo);
    if (tracked.empty())
        GTEST_SKIP() << "not a git checkout: the tracked folders are unknown";
    for (const auto& folder : tracked)
        EXPECT_TRUE(rows.contains(folder)) << folder << "/ is in the tree but has no row in the folder table";
}

TEST(FolderTable, EveryNameARowGivesIsInItsFolder)
{
    const fs::path repo = LmfTest::SourceDir();
    const std::regex quoted("`([^`]+)`");
    for (const auto& [folder, text] : FolderRows(LmfTest::ReadFile(repo / "README.md"))) {
        if (!fs::is_directory(repo / folder))
            continue; // reported by the test above
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
            std::string name = (*it)[1];
            // A path below the folder names that path; "make bench" and the like are commands.
            if (name.find(' ') != std::string::npos)
                continue;
            if (name.starts_with(folder + "/")) {
                EXPECT_TRUE(fs::exists(repo / name)) << "the row of " << folder << "/ names " << name << ", which is gone";
                continue;
            }
            EXPECT_TRUE(FolderHolds(repo / folder, name))
                << "the row of " << folder << "/ names " << name << ", which is nowhere in " << folder << "/";
        }
    }
}

} // namespace
