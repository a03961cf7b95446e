/*
 * Takes the consent flow through its steps: an info update, loading a form, showing it, and the
 * answer that settles the status. The steps share the state of the current ConsentService and
 * depend on their order, since no form loads before an update has succeeded. Completions arrive
 * while the world runs frames, so the Update and Load helpers start a step and then run the world
 * just past the configured latency. The tests answer the form themselves unless they set a delay
 * for the simulated user.
 */
#include "packages/ads/ConsentService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using packages::ads::ConsentConfig;
using packages::ads::ConsentForm;
using packages::ads::ConsentRequestParameters;
using packages::ads::ConsentService;
using packages::ads::ConsentStatus;
using packages::ads::ConsentStep;
using packages::ads::DebugGeography;
using packages::ads::FormError;
using testing_support::TestWorld;

// The debug geography makes consent required even though the user's own region setting is left
// alone.
ConsentRequestParameters InRegion() {
    ConsentRequestParameters parameters;
    parameters.consentDebugSettings.debugGeography = DebugGeography::EEA;
    parameters.consentDebugSettings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
    return parameters;
}

class ConsentServiceTest : public ::testing::Test {
protected:
    ConsentServiceTest() {
        ConsentConfig config;
        config.latency = 0.5;
        // A negative delay means the simulated user doesn't answer: a shown form stays up for 10
        // seconds below until a test calls AnswerForm.
        config.answerDelay = -1;
        consent.Configure(config);
    }

    // Runs an update and returns the error it completed with ("none" without one).
    std::string Update(const ConsentRequestParameters& parameters) {
        // Stays "pending" if the completion never runs, so a lost callback differs from success.
        // The callback writes to this local, so the 0.6 seconds run below must outlast the 0.5 of
        // latency; with a longer latency it could fire after the string is gone.
        std::string outcome = "pending";
        consent.RequestInfoUpdate(
            parameters, [&](const std::optional<FormError>& e) { outcome = e ? e->message : "none"; });
        world.RunFor(0.6);
        return outcome;
    }

    std::shared_ptr<ConsentForm> Load() {
        std::shared_ptr<ConsentForm> loaded;
        consent.LoadForm([&](std::shared_ptr<ConsentForm> form, const std::optional<FormError>& e) {
            // The completion gets either a form or an error, never both and never neither.
            EXPECT_EQ(form == nullptr, e.has_value());
            loaded = std::move(form);
        });
        world.RunFor(0.6);
        return loaded;
    }

    TestWorld world;
    ConsentService& consent = ConsentService::Current();
};

TEST_F(ConsentServiceTest, RequiredConsentIsObtainedByAnsweringTheShownForm) {
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent.IsConsentFormAvailable());
    EXPECT_EQ(Update(InRegion()), "none");
    EXPECT_EQ(consent.lastParameters().consentDebugSettings.testDeviceHashedIds.size(), 1u);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(consent.IsConsentFormAvailable());
    EXPECT_FALSE(consent.CanRequestAds());

    auto form = Load();
    ASSERT_TRUE(form);
    std::vector<std::string> dismissals;
    form->Show([&](const std::optional<FormError>& e) { dismissals.push_back(e ? e->message : "none"); });
    world.RunFor(10);
    EXPECT_TRUE(consent.IsFormShowing());
    EXPECT_TRUE(dismissals.empty());

    // The status changes inside this call, but the dismissal callback waits for the next frame.
    // Code that reacts to the dismissal therefore sees the new status already in place.
    consent.AnswerForm();
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(consent.IsFormShowing());
    EXPECT_TRUE(dismissals.empty());  // the dismissal comes from the frame loop
    world.Frame();
    EXPECT_EQ(dismissals, (std::vector<std::string>{"none"}));
    EXPECT_TRUE(consent.CanRequestAds());

    // A later update keeps the answer.
    EXPECT_EQ(Update(InRegion()), "none");
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentServiceTest, TheSimulatedUserAnswersAfterItsDelay) {
    // Starts from the fixture's settings, so the latency that Update and Load rely on stays at 0.5
    // and just the delay changes.
    ConsentConfig config = consent.config();
    config.answerDelay = 2;
    consent.Configure(config);
    Update(InRegion());
    auto form = Load();
    ASSERT_TRUE(form);
    int dismissed = 0;
    form->Show([&](const std::optional<FormError>&) { ++dismissed; });
    // 1.9 seconds is short of the delay of 2, and the further 0.2 takes it to 2.1.
    world.RunFor(1.9);
    EXPECT_EQ(dismissed, 0);
    world.RunFor(0.2);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Obtained);
}

TEST_F(ConsentServiceTest, TheRegionDecidesWhetherConsentIsRequired) {
    struct Case {
        DebugGeography geography;
        bool userInRegion;
        bool underAge;
        ConsentStatus expected;
    };
    // EEA and NotEEA override the user's own region, and Disabled falls back to it. The under-age
    // tag lifts the requirement even for EEA.
    const Case cases[] = {
        {DebugGeography::EEA, false, false, ConsentStatus::Required},
        {DebugGeography::NotEEA, true, false, ConsentStatus::NotRequired},
        {DebugGeography::Disabled, true, false, ConsentStatus::Required},
        {DebugGeography::Disabled, false, false, ConsentStatus::NotRequired},
        {DebugGeography::EEA, true, true, ConsentStatus::NotRequired},
    };
    for (const Case& c : cases) {
        // Packs the row into one number: the geography in the hundreds, the region in the tens and
        // the age in the units. A trace ending in 10 is a user in the region who is not under age.
        SCOPED_TRACE(static_cast<int>(c.geography) * 100 + c.userInRegion * 10 + c.underAge);
        // Puts the status back to Unknown, so a row can't pass on the result of the one before.
        consent.Reset();
        ConsentConfig config = consent.config();
        config.userInConsentRegion = c.userInRegion;
        consent.Configure(config);
        ConsentRequestParameters parameters;
        parameters.consentDebugSettings.debugGeography = c.geography;
        parameters.tagForUnderAgeOfConsent = c.underAge;
        EXPECT_EQ(Update(parameters), "none");
        EXPECT_EQ(consent.consentStatus(), c.expected);
    }
}

TEST_F(ConsentServiceTest, EachStepCanFail) {
    // A scripted error is used up by one request: the same call succeeds further down with nothing
    // cleared in between.
    consent.ScriptError(ConsentStep::InfoUpdate, "update broke");
    EXPECT_EQ(Update(InRegion()), "update broke");
    EXPECT_FALSE(consent.IsConsentFormAvailable());
    EXPECT_FALSE(Load());  // no form without a successful update

    EXPECT_EQ(Update(InRegion()), "none");
    consent.ScriptError(ConsentStep::FormLoad, "load broke");
    EXPECT_FALSE(Load());
    EXPECT_EQ(consent.formsLoaded(), 0) << "only delivered forms count";
    auto form = Load();
    ASSERT_TRUE(form);
    EXPECT_EQ(consent.formsLoaded(), 1);

    consent.ScriptError(ConsentStep::FormShow, "show broke");
    std::vector<std::string> dismissals;
    const auto record = [&](const std::optional<FormError>& e) {
        dismissals.push_back(e ? e->message : "none");
    };
    // A failed show is reported through the dismissal callback and leaves consent still required.
    form->Show(record);
    world.Frame();
    EXPECT_EQ(dismissals, (std::vector<std::string>{"show broke"}));
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);

    world.platform().network.SetReachability(engine::NetworkReachability::NotReachable);
    // Offline, the update must complete with some error; its wording is left open.
    EXPECT_NE(Update(InRegion()), "none");
}

TEST_F(ConsentServiceTest, AFormShowsOnlyOnce) {
    Update(InRegion());
    auto form = Load();
    ASSERT_TRUE(form);
    std::vector<std::string> dismissals;
    const auto record = [&](const std::optional<FormError>& e) {
        dismissals.push_back(e ? "error" : "none");
    };
    form->Show(record);
    consent.AnswerForm();
    // The form has been answered, so a second show gives an error. Both callbacks are still
    // waiting at this point and arrive in one frame, in the order they were caused.
    form->Show(record);
    world.Frame();
    EXPECT_EQ(dismissals, (std::vector<std::string>{"none", "error"}));
}

TEST_F(ConsentServiceTest, ResetForgetsTheAnswerAndDropsWhatIsPending) {
    Update(InRegion());
    auto form = Load();
    ASSERT_TRUE(form);
    form->Show([](const std::optional<FormError>&) {});
    consent.AnswerForm();
    world.Frame();
    ASSERT_EQ(consent.consentStatus(), ConsentStatus::Obtained);

    int late = 0;
    consent.RequestInfoUpdate(InRegion(), [&](const std::optional<FormError>&) { ++late; });
    // The request is still inside its 0.5 seconds of latency here. Running a full second
    // afterwards proves that its callback was dropped and not merely late.
    consent.Reset();
    world.RunFor(1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(consent.IsConsentFormAvailable());
    EXPECT_EQ(consent.formsLoaded(), 0);
    EXPECT_EQ(Update(InRegion()), "none");
    EXPECT_EQ(consent.consentStatus(), ConsentStatus::Required);
}

}  // namespace
