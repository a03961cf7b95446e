#include "game/frontend/RewardedButtonManager.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/frontend/ClaimExpiry.h"
#include "game/frontend/RewardedButton.h"
#include "game/progress/CoinLedger.h"

namespace game {

namespace {

engine::SettingsStore& Store() {
    return engine::Platform::Current().settings;
}

engine::DateTime Now() {
    return engine::Platform::Current().clock.Now();
}

}  // namespace

void RewardedButtonManager::Reflect(engine::Reflector<RewardedButtonManager>& r) {
    r.Field("globalTimerText", &RewardedButtonManager::globalTimerText)
        .Field("rewardButtons", &RewardedButtonManager::rewardButtons)
        .Field("rewardAmounts", &RewardedButtonManager::rewardAmounts)
        .Operation("CompleteReward", &RewardedButtonManager::CompleteReward)
        .Operation("RefreshAllButtons", &RewardedButtonManager::RefreshAllButtons)
        .Operation("UpdateGlobalTimer", &RewardedButtonManager::UpdateGlobalTimer)
        .Operation("ResetAllRewards", &RewardedButtonManager::ResetAllRewards)
        .Operation("ResetToLastCompleted", &RewardedButtonManager::ResetToLastCompleted);
}

void RewardedButtonManager::Start() {
    for (int p = 0; p < stepCount(); ++p)
        if (RewardedButton* button = rewardButtons[static_cast<std::size_t>(p)].get()) button->Init(p, this);
    RefreshAllButtons();
    UpdateGlobalTimer();
    InvokeRepeating(&RewardedButtonManager::UpdateGlobalTimer, "UpdateGlobalTimer", 1, 1);
}

std::optional<engine::DateTime> RewardedButtonManager::ClaimMoment(int index) const {
    const auto key = SavedKeys::ButtonUnlockTime.Name(index);
    const auto text = Store().FindString(key);
    if (!text || text->empty()) return std::nullopt;
    const auto moment = engine::Platform::Current().culture.TryParse(*text);
    if (!moment && index >= 0) {
        // Left by another culture or an edited file: counted as no claim time, reported once.
        const auto slot = static_cast<std::size_t>(index);
        if (reportedUnreadable_.size() <= slot) reportedUnreadable_.resize(slot + 1, false);
        if (!reportedUnreadable_[slot]) {
            reportedUnreadable_[slot] = true;
            // The stored text itself stays out of the log: an edited file could hold anything.
            engine::Log::Info("Unreadable reward claim time in " + std::string(key.view()) +
                              "; counted as no claim time");
        }
    }
    return moment;
}

bool RewardedButtonManager::IsTimeExpired(int index) const {
    const auto moment = ClaimMoment(index);
    return !moment || IsClaimExpired(*moment, Now());
}

bool RewardedButtonManager::IsCompleted(int index) const {
    return IsRewardUnlocked(index) && !IsTimeExpired(index);
}

bool RewardedButtonManager::IsCurrentReward(int index) const {
    return !IsCompleted(index) && (index == 0 || IsCompleted(index - 1));
}

bool RewardedButtonManager::IsRewardUnlocked(int index) const {
    return SavedKeys::ButtonUnlocked.Read(Store(), index) == 1;
}

engine::DateTime RewardedButtonManager::GetUnlockTime(int index) const {
    return ClaimMoment(index).value_or(engine::DateTime::MinValue());
}

int RewardedButtonManager::GetLastCompletedIndex() const {
    for (int i = stepCount() - 1; i >= 0; --i)
        if (IsCompleted(i)) return i;
    return -1;
}

int RewardedButtonManager::GetCurrentRewardIndex() const {
    for (int i = 0; i < stepCount(); ++i)
        if (IsCurrentReward(i)) return i;
    return -1;
}

bool RewardedButtonManager::AreAllRewardsCompleted() const {
    for (int i = 0; i < stepCount(); ++i)
        if (!IsCompleted(i)) return false;
    return true;
}

void RewardedButtonManager::CompleteReward(int index) {
    if (index < 0) return;
    const int amount =
        index < static_cast<int>(rewardAmounts.size()) ? rewardAmounts[static_cast<std::size_t>(index)] : 0;

    engine::SettingsStore& store = Store();
    SavedKeys::ButtonUnlocked.Write(store, index, 1);
    SavedKeys::ButtonUnlockTime.Write(store, index, engine::Platform::Current().culture.FormatGeneral(Now()));
    // The coins go into the same flush as the claim: a kill between two flushes would keep the
    // step claimed and lose its coins, and the next run would go on from the next step.
    CoinLedger::Add(store, amount, CoinSource::Ladder);
    store.Save();

    engine::Time::SetTimeScale(1);
    engine::Log::Info("User received reward: " + engine::Format::Int(amount));
    OnRewardClaimed.Raise(amount);

    if (AreAllRewardsCompleted()) Invoke(&RewardedButtonManager::ResetAllRewards, "ResetAllRewards", 1);
    RefreshAllButtons();
}

void RewardedButtonManager::RefreshAllButtons() {
    for (const auto& ref : rewardButtons)
        if (RewardedButton* button = ref.get()) button->UpdateButtonVisual();
}

void RewardedButtonManager::UpdateGlobalTimer() {
    engine::Text* label = globalTimerText.get();
    // A completed step always has a readable claim time, so no step completed means none to show.
    const int last = GetLastCompletedIndex();
    if (last == -1) {
        if (label) label->text.clear();
        return;
    }
    // A second reading of the clock: the claim may have run out since the one above.
    const engine::TimeSpan remaining = ClaimRemaining(GetUnlockTime(last), Now());
    if (remaining.TotalSeconds() <= 0) {
        if (label) label->text = "Expired";
        ResetAllRewards();
        RefreshAllButtons();
        return;
    }
    if (!label) return;
    label->text.clear();
    AppendExpiresIn(label->text, remaining);
}

void RewardedButtonManager::ResetAllRewards() {
    engine::SettingsStore& store = Store();
    for (int i = 0; i < stepCount(); ++i) {
        SavedKeys::ButtonUnlocked.Delete(store, i);
        SavedKeys::ButtonUnlockTime.Delete(store, i);
    }
    // Step 0 is marked claimed but has no claim moment, so it counts as not completed: current.
    SavedKeys::ButtonUnlocked.Write(store, 0, 1);
    store.Save();
}

void RewardedButtonManager::ResetToLastCompleted() {
    engine::SettingsStore& store = Store();
    for (int i = GetLastCompletedIndex() + 1; i < stepCount(); ++i) {
        SavedKeys::ButtonUnlocked.Delete(store, i);
        SavedKeys::ButtonUnlockTime.Delete(store, i);
    }
    store.Save();
    RefreshAllButtons();
}

}  // namespace game
