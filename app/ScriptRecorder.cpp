/*
 * Writes actions to a file as script lines; a failed write does not stop the run but is remembered
 * and reported by Close.
 */
#include "app/ScriptRecorder.h"

#include <cerrno>
#include <cstring>

namespace citydrive_app {

ScriptRecorder::~ScriptRecorder() {
    Close();
}

bool ScriptRecorder::Open(const std::filesystem::path& file, std::string& error) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        error = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

void ScriptRecorder::Record(const ScriptAction& action) {
    if (!file_) return;
    const std::string line = FormatScriptLine(action) + "\n";
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) failed_ = true;
}

bool ScriptRecorder::Close() {
    // Closing again, as the destructor does, repeats the first result.
    if (!file_) return !failed_;
    if (std::fclose(file_) != 0) failed_ = true;
    // fclose ends the stream even when it fails, so the pointer is dropped either way.
    file_ = nullptr;
    return !failed_;
}

}  // namespace citydrive_app
