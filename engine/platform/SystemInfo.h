#pragma once

#include <optional>

namespace engine {

// Facts about the device, read from the OS unless a test sets them.
class SystemInfo {
public:
    int systemMemorySize() const;  // megabytes
    int processorCount() const;

    void SetSystemMemorySize(int megabytes) { memoryOverride_ = megabytes; }
    void SetProcessorCount(int count) { processorsOverride_ = count; }
    void UseSystemValues() {
        memoryOverride_.reset();
        processorsOverride_.reset();
    }

private:
    std::optional<int> memoryOverride_;
    std::optional<int> processorsOverride_;
};

}  // namespace engine
