/*
 * Answers memory and processor queries through sysconf, unless an override is set, which is
 * returned as it stands.
 */
#include "engine/platform/SystemInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace engine {

int SystemInfo::systemMemorySize() const {
    if (memoryOverride_) return *memoryOverride_;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so the byte count fits even where long is 32 bits; 1048576 pages
    // of 4096 bytes give 4096.
    const std::int64_t megabytes = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
    return static_cast<int>(std::min<std::int64_t>(megabytes, INT32_MAX));
}

int SystemInfo::processorCount() const {
    if (processorsOverride_) return *processorsOverride_;
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace engine
