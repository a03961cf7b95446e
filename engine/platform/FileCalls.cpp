/*
 * Passes file operations straight to POSIX with no retries or buffering, so an interrupted or
 * partial read or write goes back to the caller, which has to loop over it.
 */
#include "engine/platform/FileCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

int FileCalls::Open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

// mkostemp overwrites the trailing X characters in place, so the string must be writable; its
// length does not change.
int FileCalls::CreateUnique(std::string& pathTemplate, int flags) {
    return ::mkostemp(pathTemplate.data(), flags);
}

int FileCalls::Stat(int fd, struct stat& info) {
    return ::fstat(fd, &info);
}

ssize_t FileCalls::Read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t FileCalls::Write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int FileCalls::Sync(int fd) {
    return ::fsync(fd);
}

int FileCalls::Close(int fd) {
    return ::close(fd);
}

int FileCalls::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int FileCalls::Unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

int FileCalls::MakeFolder(const std::string& path, mode_t mode) {
    return ::mkdir(path.c_str(), mode);
}

// Built on the first call, so it is ready even during static initialization.
FileCalls& FileCalls::System() {
    static FileCalls calls;
    return calls;
}

}  // namespace engine
