/*
 * Reads the memory size and processor count from the platform when the component starts,
 * classifies them with a pure function and writes the outcome to the log. Since QualityTierFor
 * takes plain numbers, the thresholds can be checked without a device.
 */
#include "game/frontend/MobileQualityManager.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace game {

QualityTier QualityTierFor(int memoryMegabytes, int processorCount) {
    // Tested first so that few cores outweigh plenty of memory: 8000 MB with 4 cores is Low. With
    // 8 cores, 6000 MB is still Medium and 6001 MB is High.
    if (memoryMegabytes <= 3000 || processorCount <= 4) return QualityTier::Low;
    if (memoryMegabytes > 6000) return QualityTier::High;
    return QualityTier::Medium;
}

void MobileQualityManager::Start() {
    ApplyQuality();
}

void MobileQualityManager::ApplyQuality() {
    const engine::SystemInfo& device = engine::Platform::Current().systemInfo;
    const int memory = device.systemMemorySize();
    const int cores = device.processorCount();

    std::string line = "RAM: ";
    engine::Format::AppendInt(line, memory);
    line += " | CPU Cores: ";
    engine::Format::AppendInt(line, cores);
    engine::Log::Info(line);

    switch (QualityTierFor(memory, cores)) {
        case QualityTier::Low:
            engine::Log::Info("Low Quality Applied");
            break;
        case QualityTier::Medium:
            engine::Log::Info("Medium Quality Applied");
            break;
        case QualityTier::High:
            engine::Log::Info("High Quality Applied");
            break;
    }
}

}  // namespace game
