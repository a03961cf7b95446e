#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace game {

enum class QualityTier { Low, Medium, High };

// Low with 3000 MB or less, or 4 cores or fewer; else high above 6000 MB; else medium.
QualityTier QualityTierFor(int memoryMegabytes, int processorCount);

// Sorts the device into a quality tier from its memory and processor count and logs both the
// figures and the tier. It only reports: no setting changes.
class MobileQualityManager : public engine::Behaviour {
public:
    int lowEndFPS = 30;   // frames per second
    int midEndFPS = 45;   // frames per second
    int highEndFPS = 60;  // frames per second

    static void Reflect(engine::Reflector<MobileQualityManager>& r) {
        r.Field("lowEndFPS", &MobileQualityManager::lowEndFPS)
            .Field("midEndFPS", &MobileQualityManager::midEndFPS)
            .Field("highEndFPS", &MobileQualityManager::highEndFPS);
    }

    void Start() override;
    void ApplyQuality();
};

}  // namespace game
