#pragma once

#include <string>

#include "engine/platform/DateTime.h"

namespace game {

// How long a claim of the reward ladder counts: 24 hours from its moment.
inline constexpr engine::TimeSpan ClaimLifetime{24, 0, 0};

// A claim counts while it is at most 24 hours old; a moment in the future (the clock was set
// back) counts until the clock reaches 24 hours after it.
bool IsClaimExpired(engine::DateTime claimedAt, engine::DateTime now);

// The time left until the claim stops counting; more than a day when the clock was set back.
engine::TimeSpan ClaimRemaining(engine::DateTime claimedAt, engine::DateTime now);

// "Expires in: HH:MM:SS" from the hours, minutes and seconds components of `remaining`, each of
// at least two digits; whole days are not shown.
void AppendExpiresIn(std::string& out, engine::TimeSpan remaining);

}  // namespace game
