/*
 * Derives a racer's lap counts from the distance its race manager records and the track's length.
 */
#include "packages/racing/Racer.h"

#include <algorithm>
#include <cmath>

#include "packages/racing/RaceManager.h"

namespace packages::racing {

void Racer::Reflect(engine::Reflector<Racer>& r) {
    r.Field("racerName", &Racer::racerName);
}

int Racer::lapsCompleted() const {
    const RaceManager* race = manager_.get();
    if (!race || race->trackLength() <= 0) return 0;
    // Floor puts a car on the grid at lap -1, which the clamp lifts to 0; 250 m on a 100 m track
    // gives 2.
    const int done = static_cast<int>(std::floor(raceDistance_ / race->trackLength()));
    return std::clamp(done, 0, race->laps);
}

int Racer::currentLap() const {
    const RaceManager* race = manager_.get();
    const int laps = race ? race->laps : 1;
    // After the last of 3 laps this stays 3, not 4.
    return std::min(lapsCompleted() + 1, std::max(laps, 1));
}

}  // namespace packages::racing
