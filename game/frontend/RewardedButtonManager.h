#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Listeners.h"
#include "engine/ui/Text.h"
#include "game/progress/SavedKeys.h"

namespace game {

class RewardedButton;

// A ladder of reward steps claimed in order, each by a rewarded video. A claim pays the step's
// coins and counts for 24 hours; a claim that leaves every step claimed restarts the ladder a
// second later. Everything is read from the store on every call ("ButtonUnlocked_" and
// "ButtonUnlockTime_" + step); claim moments are the culture's general date-time text.
class RewardedButtonManager : public engine::Behaviour {
public:
    engine::Ref<engine::Text> globalTimerText;
    std::vector<engine::Ref<RewardedButton>> rewardButtons;  // ladder order; position = step index
    std::vector<int> rewardAmounts;                          // coins by step; a missing entry pays 0
    engine::Listeners<int> OnRewardClaimed;                  // with the coins paid, after each claim
    static constexpr std::string_view UnlockKey = SavedKeys::ButtonUnlocked.prefix;
    static constexpr std::string_view TimeKey = SavedKeys::ButtonUnlockTime.prefix;

    static void Reflect(engine::Reflector<RewardedButtonManager>& r);

    void Start() override;

    // Run from the ad manager's reward callback.
    void CompleteReward(int index);
    void RefreshAllButtons();
    void UpdateGlobalTimer();
    void ResetAllRewards();
    void ResetToLastCompleted();

    bool IsTimeExpired(int index) const;
    bool IsCompleted(int index) const;
    bool IsCurrentReward(int index) const;
    bool IsRewardUnlocked(int index) const;
    // The claim moment, or the earliest representable one without a readable claim time.
    engine::DateTime GetUnlockTime(int index) const;
    int GetLastCompletedIndex() const;
    int GetCurrentRewardIndex() const;
    bool AreAllRewardsCompleted() const;

private:
    int stepCount() const { return static_cast<int>(rewardButtons.size()); }
    // The stored claim moment; none when absent, empty or unreadable (reported once per step).
    std::optional<engine::DateTime> ClaimMoment(int index) const;

    mutable std::vector<bool> reportedUnreadable_;  // by step index
};

}  // namespace game
