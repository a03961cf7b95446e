#pragma once

namespace game {

// Metres away per metre of a checkpoint beacon's height.
inline constexpr float kDistancePerBeaconHeight = 10;

// The height a beacon shows for `distance` metres: the distance divided by ten when that lies
// strictly between the bounds, else the height it had (out of range it keeps its last height
// rather than snapping to a bound). Divided, not multiplied by 0.1f, so ten times a bound reads
// as on it.
constexpr float BeaconHeight(float distance, float min, float max, float current) {
    const float d = distance / kDistancePerBeaconHeight;
    return d > min && d < max ? d : current;
}

}  // namespace game
