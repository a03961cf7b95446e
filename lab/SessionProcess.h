#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace citydrive_lab {

// How a session's citydrive ended.
struct SessionExit {
    int status = -1;  // the exit status; -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string why;  // empty when it could be started
    bool ok() const { return why.empty() && signal == 0 && status == 0; }
};

// Runs `program` with `args` as a child process (posix_spawn, no shell: every argument is passed
// as it is), its standard output and error written to `log`, and waits for it.
SessionExit RunSession(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& log);

}  // namespace citydrive_lab
