#pragma once
// The asset browser's view of one folder: listed once and kept, folders first and then files, each
// by name, and listed again only when the folder changes on the disk or another one is shown, so
// that a folder of thousands of files costs nothing in the frames between.

#include <filesystem>
#include <string>
#include <vector>

namespace Lmf {

struct AssetEntry {
    std::filesystem::path path; // the folder shown joined with name, as the listing gives it
    std::string name;           // the file name in narrow form
    bool isFolder = false;
};

class AssetListing {
public:
    // How often, at most, the folder's modification time is compared with the listed one.
    static constexpr double kRecheckSeconds = 0.25;

    // Keeps the listing of folder up to date at time now (seconds, any steady clock): lists it
    // when it is not the folder listed last (so a folder left and entered again is listed
    // afresh), or when its modification time differs from the listed one, compared at most
    // every kRecheckSeconds.
    void Update(const std::filesystem::path& folder, double now);

    const std::vector<AssetEntry>& Entries() const { return entries; }
    // Why the listing stopped before its end, or empty; the entries before it are kept.
    const std::string& Error() const { return error; }
    // How many times a folder was read, for tests of the caching.
    int Listings() const { return listings; }

private:
    void List(const std::filesystem::path& folder);

    std::filesystem::path folder;
    std::vector<AssetEntry> entries;
    std::string error;
    std::filesystem::file_time_type stamp{}; // the folder's modification time when listed
    double checkedAt = 0.0;
    bool listed = false;
    int listings = 0;
};

} // namespace Lmf
