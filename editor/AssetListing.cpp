/*
 * Reads one folder into a sorted vector and keeps it until another folder is shown or the
 * modification time changes. Update decides whether List must read again; List replaces entries,
 * error and stamp together, so they describe the same reading.
 */
#include "editor/AssetListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace Lmf {

namespace fs = std::filesystem;

namespace {

// Names compare as a person reads them, ignoring case; names that differ only in case keep a
// fixed order between them.
bool NameBefore(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) == lower(y); });
    if (ai != a.end() && bi != b.end())
        return lower(*ai) < lower(*bi);
    // Here one name starts the other, ignoring case, and the shorter goes first; at equal length
    // the bytes decide, so "A.png" precedes "a.png".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The folder's modification time; an error (the folder gone) gives the epoch, which differs from
// a listed folder's.
fs::file_time_type Stamp(const fs::path& folder)
{
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(folder, error);
    return error ? fs::file_time_type{} : time;
}

} // namespace

void AssetListing::Update(const fs::path& shown, double now)
{
    if (listed && shown == folder) {
        if (now - checkedAt < kRecheckSeconds)
            return;
        checkedAt = now;
        if (Stamp(folder) == stamp)
            return;
    }
    checkedAt = now;
    List(shown);
}

void AssetListing::List(const fs::path& shown)
{
    folder = shown;
    listed = true;
    ++listings;
    entries.clear();
    error.clear();
    // Taken before the entries are read, so that a change made during the reading can still show
    // as a different time at a later check.
    stamp = Stamp(folder);
    std::error_code failure;
    // A missing folder gives an empty listing without an error; once it exists, its time differs
    // from the stamp and it is listed.
    if (!fs::exists(folder, failure)) {
        if (failure)
            error = failure.message();
        return;
    }
    fs::directory_iterator it(folder, failure);
    for (; !failure && it != fs::directory_iterator(); it.increment(failure)) {
        AssetEntry entry{it->path(), {}, false};
        try {
            entry.name = entry.path.filename().string();
        } catch (const std::exception&) {
            failure = std::make_error_code(std::errc::illegal_byte_sequence);
            break;
        }
        // Kept apart from failure: an entry whose type cannot be read counts as a file and the
        // loop goes on.
        std::error_code typeError;
        entry.isFolder = it->is_directory(typeError);
        entries.push_back(std::move(entry));
    }
    if (failure)
        error = failure.message();
    std::sort(entries.begin(), entries.end(), [](const AssetEntry& a, const AssetEntry& b) {
        return a.isFolder != b.isFolder ? a.isFolder : NameBefore(a.name, b.name);
    });
}

} // namespace Lmf
