#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace citydrive_app {

// The save folder held for one run: an exclusive lock on a file in it, so a second run on the
// same folder cannot save over this one's progress. The system drops the lock with the process,
// so a run that was killed never blocks the next.
class SaveFolderLock {
public:
    static constexpr const char* FileName = "citydrive.lock";

    SaveFolderLock() = default;
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    // Takes the lock without waiting. Returns what stops it (another run holds it, naming that
    // process, or the lock file cannot be made), or nothing once it is held.
    std::optional<std::string> Take(const std::filesystem::path& folder);
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Makes sure progress can be saved in `folder` before a run starts: creates it when missing,
// tries a write, takes its lock for the run and then removes the temp files that killed saves
// left there. Returns what is wrong with it, naming the folder, or nothing when it is usable.
std::optional<std::string> PrepareSaveFolder(const std::filesystem::path& folder, SaveFolderLock& lock);

}  // namespace citydrive_app
