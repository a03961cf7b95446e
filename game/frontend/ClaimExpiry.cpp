/*
 * Works out a claim's age and remaining time purely from the two moments passed in, keeping no
 * state of its own.
 */
#include "game/frontend/ClaimExpiry.h"

#include "engine/core/Format.h"

namespace game {

bool IsClaimExpired(engine::DateTime claimedAt, engine::DateTime now) {
    // The comparison is strict, so a claim exactly 24 hours old still counts.
    return (now - claimedAt).TotalHours() > ClaimLifetime.TotalHours();
}

engine::TimeSpan ClaimRemaining(engine::DateTime claimedAt, engine::DateTime now) {
    // A claim made at 10:00 and checked at 12:30 the same day leaves 21:30:00; past the lifetime
    // the result is negative.
    return claimedAt + ClaimLifetime - now;
}

void AppendExpiresIn(std::string& out, engine::TimeSpan remaining) {
    out += "Expires in: ";
    engine::Format::AppendDigits(out, remaining.Hours(), 2);
    out += ':';
    engine::Format::AppendDigits(out, remaining.Minutes(), 2);
    out += ':';
    engine::Format::AppendDigits(out, remaining.Seconds(), 2);
}

}  // namespace game
