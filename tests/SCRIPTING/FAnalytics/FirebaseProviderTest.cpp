// The analytics provider: the dependency check and its answer on the main thread, the failure mark
// across runs, and what each operation hands the analytics service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "FAnalytics/FirebaseProvider.h"
#include "FAnalytics/IAnalytics.h"
#include "SCRIPTING/FAnalytics/ServicesFixture.h"
#include "platform/sdk/analytics/EventStore.h"

namespace servicestest {
namespace {

using platform::analytics::DependencyStatus;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using CheckMode = platform::analytics::AnalyticsService::CheckMode;

// Preference key under which a failed dependency check is remembered between runs.
constexpr const char* kFailMark = "firebase_dependencies_fail";

// Adds a counter of readiness reports to the service fixture. The event is static and outlasts any
// one provider, so a test opts in with listen() and TearDown takes the handler out again.
class FirebaseProviderTest : public ServicesTest {
protected:
    FirebaseProvider& provider() {
        return *serviceObject<FirebaseProvider>("FAnalytics").getComponent<FirebaseProvider>();
    }
    // Counts the readiness reports for the length of a test.
    void listen() { IAnalytics::OnInitialized.add(readyHandler); }
    // The handler must go before the base TearDown, which expects OnInitialized to be empty. Tests
    // that never called listen() pass through here too.
    void TearDown() override {
        IAnalytics::OnInitialized.remove(readyHandler);
        ServicesTest::TearDown();
    }

    int readyReports = 0;
    // Kept as a member so that add and remove are given the same handler.
    platform::Action<> readyHandler{[this] { ++readyReports; }};
};

TEST_F(FirebaseProviderTest, APassedCheckEnablesCollectionAndReportsReadyOnceOnTheMainThread) {
    startRun();
    listen();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    // Init() just starts the check; its answer needs a frame to be delivered, so the flag cannot
    // be set yet.
    EXPECT_FALSE(firebase.firebaseInitialized);
    ASSERT_TRUE(pumpUntil([&] { return firebase.firebaseInitialized; }));
    EXPECT_EQ(readyReports, 1);
    EXPECT_EQ(firebase.dependencyStatus, DependencyStatus::available);
    EXPECT_TRUE(analytics->isCollectionEnabled());
    EXPECT_FALSE(prefs.hasKey(kFailMark));

    firebase.Init();  // started already: no second check, no second report
    // Gives a second report some frames to arrive in before the count is checked again.
    frames(3);
    EXPECT_EQ(readyReports, 1);
}

TEST_F(FirebaseProviderTest, AFailedCheckMarksTheDeviceAndLaterRunsDoNotStartAtAll) {
    RunSettings failing;
    failing.check = CheckMode::reportUnavailable;
    startRun(failing);
    listen();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    // Waits for the mark, because the initialized flag never turns true in this run.
    ASSERT_TRUE(pumpUntil([&] { return prefs.hasKey(kFailMark); }));
    EXPECT_EQ(prefs.getInt(kFailMark), 1);
    EXPECT_EQ(firebase.dependencyStatus, DependencyStatus::unavailableDisabled);
    EXPECT_EQ(lines("Could not resolve all Firebase dependencies: UnavailableDisabled"), 1u);
    EXPECT_FALSE(firebase.firebaseInitialized);
    EXPECT_FALSE(analytics->isCollectionEnabled());

    // The next run's check would pass, but the mark keeps analytics off without a word.
    startRun();
    FirebaseProvider& next = provider();
    next.Init();
    // Nothing observable would end a wait here, so any check is forced to finish. This also
    // destroys the service, so received() cannot be called afterwards.
    settleChecks();
    EXPECT_FALSE(next.firebaseInitialized);
    // The new provider does not take over unavailableDisabled from the previous run.
    EXPECT_EQ(next.dependencyStatus, DependencyStatus::unavailableOther);
    // The console belongs to the new run's engine, so the first run's error line is not in it.
    EXPECT_THAT(console(), IsEmpty());
    EXPECT_EQ(readyReports, 0);
}

TEST_F(FirebaseProviderTest, ACorruptEventStoreIsRepairedAndMarksNothing) {
    { std::ofstream(dir.file("analytics.db"), std::ios::binary) << std::string(4096, 'x'); }
    startRun();
    listen();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    ASSERT_TRUE(pumpUntil([&] { return firebase.firebaseInitialized; }));
    EXPECT_EQ(readyReports, 1);
    EXPECT_FALSE(prefs.hasKey(kFailMark));
}

TEST_F(FirebaseProviderTest, ACheckThatBreaksDownLeavesNoMarkAndNoReport) {
    RunSettings faulty;
    faulty.check = CheckMode::fault;
    startRun(faulty);
    listen();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    // A check that breaks down changes nothing a test could wait for, so it is joined and whatever
    // it posted is run.
    settleChecks();
    EXPECT_FALSE(firebase.firebaseInitialized);
    // A breakdown is kept apart from a negative answer, which would have written the mark and kept
    // later runs from starting.
    EXPECT_FALSE(prefs.hasKey(kFailMark));
    EXPECT_EQ(readyReports, 0);
}

TEST_F(FirebaseProviderTest, AnAnswerArrivingAfterTheProviderIsGoneIsIgnored) {
    startRun();
    listen();
    GameObject& object = serviceObject<FirebaseProvider>("FAnalytics");
    object.getComponent<FirebaseProvider>()->Init();
    // Destroyed right after Init(), before any frame could deliver the answer. The next frame
    // carries out the removal, and settleChecks() then runs an answer that no longer has a
    // provider.
    platform::destroy(object);
    frames(1);
    settleChecks();
    EXPECT_EQ(readyReports, 0);
}

TEST_F(FirebaseProviderTest, EventsReachTheServiceExactlyAsHandedOver) {
    startRun();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    ASSERT_TRUE(pumpUntil([&] { return firebase.firebaseInitialized; }));
    firebase.AnalyticsEvent("GET_PERL", "count", -1);
    firebase.AnalyticsEvent("MENU_SHOWS", "", "");
    // Setting the screen between two events must not add an event of its own: three are expected
    // below, not four.
    firebase.SetCurrentScreen("FrontEnd");
    firebase.AnalyticsEvent("LEVEL_ENDED_FAILED_1_2", "isHealth", "False");
    // Kept in a variable because received() drains the service and the list is examined twice.
    const auto sent = received();
    EXPECT_THAT(sent, ElementsAre(intEvent("GET_PERL", "count", -1), textEvent("MENU_SHOWS", "", ""),
                                  textEvent("LEVEL_ENDED_FAILED_1_2", "isHealth", "False")));
    // -1 goes out as the 64-bit -1, not as 4294967295.
    EXPECT_EQ(std::get<std::int64_t>(sent.at(0).params.at(0).value), -1);
}

// The app sent to the background may be killed there: what the frames queued is in the store by
// the time the pause has been told, even while another writer holds the store for a moment.
TEST_F(FirebaseProviderTest, GoingToTheBackgroundStoresEveryEventQueued) {
    startRun();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    ASSERT_TRUE(pumpUntil([&] { return firebase.firebaseInitialized; }));
    const std::string path = dir.file("analytics.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock on a second connection, so the service cannot write to the store
    // until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int count = 1; count <= 20; ++count) firebase.AnalyticsEvent("GET_PERL", "count", count);
    // The lock has to be released from another thread, since the main thread is held inside
    // setPaused() while the service waits to write.
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    engine->application().setPaused(true);
    // Read straight after the pause returns and before anything else runs, so events stored later
    // would be missed and fail the test.
    const platform::analytics::StoreContents stored = platform::analytics::readStore(path);
    // Joined ahead of the assertions: a fatal one returns early, and destroying a joinable
    // std::thread ends the program.
    releaser.join();
    ASSERT_TRUE(stored.ok()) << stored.error();
    ASSERT_EQ(stored.value().size(), 20u);
    // Checks order as well as number: entry 0 must hold 1 and entry 19 must hold 20.
    for (int count = 1; count <= 20; ++count)
        EXPECT_EQ(std::get<std::int64_t>(stored.value()[count - 1].params.at(0).value), count);
}

TEST_F(FirebaseProviderTest, WithoutAnAnalyticsServiceNothingStartsAndNothingBreaks) {
    RunSettings none;
    // The fixture's analytics pointer stays null in this run, so received() must not be used in
    // this test.
    none.withAnalytics = false;
    startRun(none);
    listen();
    FirebaseProvider& firebase = provider();
    firebase.Init();
    firebase.AnalyticsEvent("GET_PERL", "count", 1);
    firebase.LevelUp(2);
    frames(2);
    EXPECT_FALSE(firebase.firebaseInitialized);
    EXPECT_FALSE(prefs.hasKey(kFailMark));
    EXPECT_EQ(readyReports, 0);
    // One line covers the whole run; the two calls after Init() must not repeat it.
    EXPECT_EQ(lines("FirebaseProvider: no analytics service is installed; events stay queued"), 1u);
}

}  // namespace
}  // namespace servicestest
