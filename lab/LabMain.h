#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace citydrive_lab {

// `citydrive lab ...` and `citydrive lab merge ...`: the arguments after "lab". `program` is the
// citydrive that plays each session. Returns the exit status: 0 done, 1 a session or the report
// failed, 2 bad input.
int RunLab(const std::vector<std::string_view>& args, const std::filesystem::path& program,
           const std::filesystem::path& defaultContent, std::FILE* out, std::FILE* err);

}  // namespace citydrive_lab
