// The analytics facade: the queue before the provider is ready and its replay in order, forwarding
// afterwards, once-only marks, the predefined events, and the single instance.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FAnalytics/FAnalytics.h"
#include "FAnalytics/FirebaseProvider.h"
#include "SCRIPTING/FAnalytics/ServicesFixture.h"
#include "platform/sdk/analytics/EventNames.h"

namespace servicestest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace names = platform::analytics;

// Tests here start a run, build the facade, log events, and then run frames until the readiness
// flag is set. They read results with received(), which drains what the service got, so each
// expectation covers just the events since the previous call.
class FAnalyticsTest : public ServicesTest {
protected:
    // The front-end's analytics object; the facade starts (and starts its provider) in the next frame.
    FAnalytics& facade(bool withProvider = true) {
        // Facade and provider are added to one object in a single creation batch. The reference
        // outlives the temporary Ref, which suits a first instance; the test that makes a second
        // facade holds a Ref instead.
        GameObject& object = withProvider ? serviceObject<FAnalytics, FirebaseProvider>("FAnalytics")
                                          : serviceObject<FAnalytics>("FAnalytics");
        return *object.getComponent<FAnalytics>();
    }
    // Runs frames of zero game time and looks at the flag after each one, because the check's
    // answer comes from another thread and is delivered by a frame. A false result means the wait
    // gave up, so callers assert on it before going on.
    bool pumpUntilReady(const FAnalytics& analytics) {
        return pumpUntil([&] { return analytics.isAnalyticInitialized; });
    }
};

TEST_F(FAnalyticsTest, EventsLoggedBeforeReadinessAreReplayedInOrderWithTheirValues) {
    startRun();
    FAnalytics& analytics = facade();
    // What a run logs before the dependency check can have answered.
    analytics.LogEvent("GAME_STARTED", "", "", false);
    analytics.LogEvent("MENU_SHOWS", "", "", false);
    // The integer 7 has to survive the queue as a number, next to text events in the same queue.
    analytics.LogEvent("GET_PERL", "count", 7, false);
    analytics.LogEvent("LEVEL_ENDED_FAILED_0_3", "isHealth", "True", false);
    // One frame starts the facade and its provider, yet nothing may reach the service until the
    // check has answered.
    frames(1);
    EXPECT_THAT(received(), IsEmpty());

    ASSERT_TRUE(pumpUntilReady(analytics));
    // The number in the message is the queue's length at the flush: the four calls above. The
    // spelling has to match what the facade logs.
    EXPECT_EQ(lines("Analytic initialized successfull stack => 4"), 1u);
    // Text events keep their text: a queued "True" must not arrive as 0.
    EXPECT_THAT(received(),
                ElementsAre(textEvent("GAME_STARTED", "", ""), textEvent("MENU_SHOWS", "", ""),
                            intEvent("GET_PERL", "count", 7), textEvent("LEVEL_ENDED_FAILED_0_3", "isHealth", "True")));

    // The earlier received() emptied the record, so a replayed event sent a second time would show
    // up beside these two.
    analytics.LogEvent("GET_PERL", "count", 8, false);
    analytics.LogEvent("CHAPTERS_SHOWS", "", "", false);
    EXPECT_THAT(received(), ElementsAre(intEvent("GET_PERL", "count", 8), textEvent("CHAPTERS_SHOWS", "", "")));
}

TEST_F(FAnalyticsTest, AnEmptyQueueStillSwitchesToForwarding) {
    startRun();
    FAnalytics& analytics = facade();
    ASSERT_TRUE(pumpUntilReady(analytics));
    // The flush runs and reports even with nothing queued; the event after it then has to arrive
    // without another frame.
    EXPECT_EQ(lines("Analytic initialized successfull stack => 0"), 1u);
    analytics.LogEvent("ADS_INIT", "", 1, false);
    EXPECT_THAT(received(), ElementsAre(intEvent("ADS_INIT", "", 1)));
}

TEST_F(FAnalyticsTest, WithoutAProviderEverythingStaysQueuedAndNothingIsSaid) {
    startRun();
    // With no provider on the object nothing reports readiness, so the flag stays false however
    // many frames pass.
    FAnalytics& analytics = facade(/*withProvider=*/false);
    analytics.LogEvent("GAME_STARTED", "", "", false);
    frames(5);
    analytics.LogEvent("GET_PERL", "count", 1, false);
    EXPECT_FALSE(analytics.isAnalyticInitialized);
    // One event was logged before the facade started and one after five frames; both must still be
    // waiting.
    EXPECT_EQ(analytics.events_stack.size(), 2u);
    EXPECT_THAT(received(), IsEmpty());
    EXPECT_THAT(console(), IsEmpty());
}

// A once-only event: the mark is written when the event is logged, queued or sent, and from then
// on the same (name, parameter, value) does nothing on this device.
using Log = std::function<void(FAnalytics&)>;
// Captures by copy, because the cases are built when the suite is registered and the closures run
// later, long after these parameters are gone.
Log onceInt(std::string name, std::string param, int value) {
    return [=](FAnalytics& a) { a.LogEvent(name, param, value, true); };
}
// Passing a std::string selects the text form of LogEvent, so a case can set the text "1" against
// the integer 1.
Log onceText(std::string name, std::string param, std::string value) {
    return [=](FAnalytics& a) { a.LogEvent(name, param, value, true); };
}

// One scenario: the calls to make, the exact events expected in order, and the preference keys
// that must exist afterwards. The why text is also turned into the test's name.
struct OnceCase {
    const char* why;
    std::vector<Log> logs;
    std::vector<Sent> expected;
    std::vector<std::string> marks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OnceCase. Failures then show the reason instead of raw bytes.
void PrintTo(const OnceCase& c, std::ostream* out) { *out << c.why; }

class OnceOnlyTest : public FAnalyticsTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(OnceOnlyTest, SendsTheFirstOfEachTripleOnly) {
    const OnceCase& c = GetParam();
    // Each case runs twice, since the mark must work the same whether the event is queued or
    // forwarded at once.
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "logged after readiness" : "logged before readiness");
        // Preferences outlive startRun(), so marks left by the first pass would suppress the
        // events of the second.
        prefs.deleteAll();
        startRun();
        FAnalytics& analytics = facade();
        if (ready) {
            ASSERT_TRUE(pumpUntilReady(analytics));
        }
        for (const Log& log : c.logs) log(analytics);
        // In the queued pass the events reach the service during this wait, so it has to come
        // before received().
        if (!ready) {
            ASSERT_TRUE(pumpUntilReady(analytics));
        }
        EXPECT_EQ(received(), c.expected);
        for (const std::string& mark : c.marks) {
            EXPECT_TRUE(prefs.hasKey(mark)) << mark;
            // The fallback of -1 tells a stored 0 from a missing or unreadable value.
            EXPECT_EQ(prefs.getInt(mark, -1), 0) << mark;
        }
    }
}

// Keys join name, parameter and value with underscores, and empty parts keep theirs: ("GET_PERL",
// "count", 3) gives GET_PERL_count_3, and ("MENU_SHOWS", "", "") gives MENU_SHOWS__. The value's
// type is not part of the key, so integer 1 and text "1" collide and the one logged first is sent.
// In the last case the second call goes out although its mark already exists.
INSTANTIATE_TEST_SUITE_P(
    Marks, OnceOnlyTest,
    ::testing::Values(OnceCase{"the same integer triple twice is sent once",
                               {onceInt("GET_PERL", "count", 3), onceInt("GET_PERL", "count", 3)},
                               {intEvent("GET_PERL", "count", 3)},
                               {"GET_PERL_count_3"}},
                      OnceCase{"another value is another event",
                               {onceInt("GET_PERL", "count", 3), onceInt("GET_PERL", "count", 4)},
                               {intEvent("GET_PERL", "count", 3), intEvent("GET_PERL", "count", 4)},
                               {"GET_PERL_count_3", "GET_PERL_count_4"}},
                      OnceCase{"a negative value keeps its sign in the key",
                               {onceInt("SCORE", "delta", -2), onceInt("SCORE", "delta", 2)},
                               {intEvent("SCORE", "delta", -2), intEvent("SCORE", "delta", 2)},
                               {"SCORE_delta_-2", "SCORE_delta_2"}},
                      OnceCase{"integer 1 and text \"1\" share one mark",
                               {onceInt("ADS_INIT", "", 1), onceText("ADS_INIT", "", "1")},
                               {intEvent("ADS_INIT", "", 1)},
                               {"ADS_INIT__1"}},
                      OnceCase{"a text triple twice is sent once",
                               {onceText("MENU_SHOWS", "", ""), onceText("MENU_SHOWS", "", "")},
                               {textEvent("MENU_SHOWS", "", "")},
                               {"MENU_SHOWS__"}},
                      OnceCase{"events without the flag neither test nor write marks",
                               {onceInt("GET_PERL", "count", 3),
                                [](FAnalytics& a) { a.LogEvent("GET_PERL", "count", 3, false); }},
                               {intEvent("GET_PERL", "count", 3), intEvent("GET_PERL", "count", 3)},
                               {"GET_PERL_count_3"}}),
    [](const auto& info) {
        // Test names may hold just letters, digits and underscores, so other characters become
        // underscores: text "1" share turns into text__1__share. The names must also stay distinct
        // after this. The cast matters because isalnum is undefined for negative char values.
        std::string name;
        for (char ch : std::string(info.param.why)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(FAnalyticsTest, AMarkOutlivesTheRunEvenWhenItsEventWasLost) {
    startRun();
    facade(/*withProvider=*/false).LogEvent("GET_PERL", "count", 5, true);  // queued, never sent
    frames(2);
    // The new run discards the first facade with its queue but keeps the preferences, and so the
    // mark for value 5.
    startRun();
    FAnalytics& analytics = facade();
    ASSERT_TRUE(pumpUntilReady(analytics));
    analytics.LogEvent("GET_PERL", "count", 5, true);
    // Value 6 has no mark and must get through, which shows that 5 was held back by its mark and
    // not by a facade that sends nothing.
    analytics.LogEvent("GET_PERL", "count", 6, true);
    EXPECT_THAT(received(), ElementsAre(intEvent("GET_PERL", "count", 6)));
}

TEST_F(FAnalyticsTest, PredefinedEventsAreDroppedBeforeReadinessAndForwardedAfter) {
    startRun();
    FAnalytics& analytics = facade();
    // The same four calls are made before and after readiness, so readiness alone accounts for the
    // different outcome.
    auto callAll = [&] {
        analytics.SpendVirtualCurrency("pearls", 3);
        analytics.EarnVirtualCurrency("pearls", 9);
        analytics.LevelUp(4);
        analytics.PostScore("clownfish", 2, 120);
    };
    callAll();
    ASSERT_TRUE(pumpUntilReady(analytics));
    // A count of 0 shows that these calls are not put in the queue, unlike LogEvent.
    EXPECT_EQ(lines("Analytic initialized successfull stack => 0"), 1u);
    EXPECT_THAT(received(), IsEmpty());

    callAll();
    const std::string value(names::params::value), currency(names::params::virtualCurrencyName),
        level(names::params::level), character(names::params::character), score(names::params::score);
    // Sent compares parameters as an ordered list, so their order counts:
    // SpendVirtualCurrency("pearls", 3) takes the name first but sends the value first, and
    // PostScore("clownfish", 2, 120) sends character, level, score.
    EXPECT_THAT(received(),
                ElementsAre(Sent{std::string(names::events::spendVirtualCurrency),
                                 {Parameter(value, 3), Parameter(currency, "pearls")}},
                            Sent{std::string(names::events::earnVirtualCurrency),
                                 {Parameter(value, 9), Parameter(currency, "pearls")}},
                            Sent{std::string(names::events::levelUp), {Parameter(level, 4)}},
                            Sent{std::string(names::events::postScore),
                                 {Parameter(character, "clownfish"), Parameter(level, 2), Parameter(score, 120)}}));
}

TEST_F(FAnalyticsTest, ASecondFacadeRemovesItsOwnObjectAndTheFirstKeepsServing) {
    startRun();
    FAnalytics& first = facade();
    // Held by Ref because the duplicate may be gone as soon as the batch ends; a plain reference
    // could dangle.
    const platform::Ref<GameObject> second = serviceRef<FAnalytics, FirebaseProvider>("FAnalytics2");
    EXPECT_EQ(FAnalytics::Instance.get(), &first);
    // Either outcome is allowed here: already removed, or still present but marked for removal.
    // After the frames below the Ref must be empty.
    EXPECT_TRUE(!second || second->isDestroyPending());
    first.LogEvent("GAME_STARTED", "", "", false);
    ASSERT_TRUE(pumpUntilReady(first));
    EXPECT_FALSE(second);
    // Checked again once the duplicate is gone, since its removal must not clear or replace the
    // shared instance.
    EXPECT_EQ(FAnalytics::Instance.get(), &first);
    // Only the first facade flushed, once.
    EXPECT_EQ(lines("Analytic initialized successfull stack => 1"), 1u);
    EXPECT_THAT(received(), ElementsAre(textEvent("GAME_STARTED", "", "")));
}

TEST_F(FAnalyticsTest, TheFacadeOutlivesSceneLoads) {
    startRun();
    FAnalytics& analytics = facade();
    // The facade's object was made in the scene "test"; loading another scene would normally take
    // it away.
    engine->scenes().addScene("other", [](platform::Scene&) {});
    engine->scenes().loadScene("other");
    frames(1);
    ASSERT_TRUE(FAnalytics::Instance);
    // Comparing addresses shows that this is the same facade and not a new one made after the
    // load.
    EXPECT_EQ(FAnalytics::Instance.get(), &analytics);
}

}  // namespace
}  // namespace servicestest
