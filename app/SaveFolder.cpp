#include "app/SaveFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/Platform.h"

namespace citydrive_app {

std::optional<std::string> PrepareSaveFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const std::string name = "save folder \"" + folder.string() + "\"";
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return name + " is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return name + " cannot be created (" + ec.message() + ")";
    if (fs::is_directory(folder / engine::Platform::SettingsFileName, ec))
        return name + " holds a folder named " + engine::Platform::SettingsFileName;
    const fs::path probe = folder / ".citydrive-write-test";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return name + " cannot be written (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

}  // namespace citydrive_app
