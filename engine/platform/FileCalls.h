#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace engine {

// The file system calls the settings store makes, one operation per system call, so a test can
// watch the order of a save or make a call fail. Each returns what the system call returns and
// leaves errno as it sets it. The default forwards to the system.
class FileCalls {
public:
    virtual ~FileCalls() = default;

    virtual int Open(const std::string& path, int flags, mode_t mode = 0);
    // Creates a new file from a name ending in "XXXXXX" (mkostemp); the name is filled in.
    virtual int CreateUnique(std::string& pathTemplate, int flags);
    virtual int Stat(int fd, struct stat& info);
    virtual ssize_t Read(int fd, void* buffer, std::size_t size);
    virtual ssize_t Write(int fd, const void* data, std::size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int MakeFolder(const std::string& path, mode_t mode);

    static FileCalls& System();
};

}  // namespace engine
