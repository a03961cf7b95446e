#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/SessionScript.h"

namespace citydrive_app {

// Writes what a run did as a session script, one line per action as it is carried out and
// flushed at once, so the file holds everything up to the moment a run stops, however it stops.
class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Creates (or empties) the file. False with `error` set when it cannot be written.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void Record(const ScriptAction& action);
    // Flushes and closes; false when something could not be written.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace citydrive_app
