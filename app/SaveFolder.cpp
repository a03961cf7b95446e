/*
 * Readies the folder that a run saves into and keeps other runs out of it while the lock object
 * lives. PrepareSaveFolder checks that the path is or can become a folder and takes a new file;
 * only then does it take the lock and clean up. Each failure comes back as a sentence naming the
 * folder, and an empty optional means success. The caller owns the SaveFolderLock and has to keep
 * it alive for the whole run, since its destructor lets the folder go.
 */
#include "app/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Format.h"
#include "engine/platform/Platform.h"

namespace citydrive_app {

namespace {

std::string FolderName(const std::filesystem::path& folder) {
    return "save folder \"" + folder.string() + "\"";
}

struct flock WholeFile(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;  // to the end, however long
    return range;
}

}  // namespace

SaveFolderLock::~SaveFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
}

std::optional<std::string> SaveFolderLock::Take(const std::filesystem::path& folder) {
    const std::string name = FolderName(folder);
    // Opening the file again and closing it would drop the lock: closing any descriptor of a file
    // releases the process's record locks on it.
    if (fd_ >= 0) return std::nullopt;
    const std::filesystem::path file = folder / FileName;
    // A write lock needs a descriptor open for writing, hence O_RDWR though nothing is written.
    // O_NOFOLLOW makes the open fail when the name is a symbolic link.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return name + " cannot be locked (" + std::strerror(errno) + ")";
    // A record lock, not flock: the system can say which process holds it.
    struct flock exclusive = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_SETLK, &exclusive) == 0) {
        fd_ = fd;
        return std::nullopt;
    }
    const int error = errno;
    std::string holder;
    struct flock probe = WholeFile(F_WRLCK);
    // POSIX lets a conflict be reported as either error. F_GETLK overwrites probe with the lock in
    // the way, or sets F_UNLCK if its holder has gone since, and then no process is named.
    if ((error == EACCES || error == EAGAIN) && ::fcntl(fd, F_GETLK, &probe) == 0 &&
        probe.l_type != F_UNLCK && probe.l_pid > 0)
        holder = " (process " + engine::Format::Int(probe.l_pid) + ")";
    ::close(fd);
    if (error == EACCES || error == EAGAIN) return name + " is in use by another run" + holder;
    return name + " cannot be locked (" + std::strerror(error) + ")";
}

std::optional<std::string> PrepareSaveFolder(const std::filesystem::path& folder, SaveFolderLock& lock) {
    namespace fs = std::filesystem;
    const std::string name = FolderName(folder);
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return name + " is not a folder";
    // An existing folder is no error, though the call then returns false, so ec is what tells.
    fs::create_directories(folder, ec);
    if (ec) return name + " cannot be created (" + ec.message() + ")";
    if (fs::is_directory(folder / engine::Platform::SettingsFileName, ec))
        return name + " holds a folder named " + engine::Platform::SettingsFileName;
    const fs::path probe = folder / ".citydrive-write-test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return name + " cannot be written (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    if (auto problem = lock.Take(folder)) return problem;
    // Only a run holding the lock may: another run's save under way would lose its temp file.
    engine::SettingsStore::RemoveStaleTempFiles(folder / engine::Platform::SettingsFileName);
    return std::nullopt;
}

}  // namespace citydrive_app
