// Reading a store back (--print-analytics) and printing it as JSON Lines.
#include "platform/sdk/analytics/EventStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdk/TestSupport.h"
#include "platform/sdk/analytics/EventJson.h"

namespace platform::analytics {
namespace {

// Both failures go through the same checks: a path with no file, and a 4096-byte file that exists
// but is no store. The loop covers them in one pass.
TEST(EventStore, ReadingAnUnreadableStoreSaysWhyAndCreatesNothing) {
    sdktest::ScratchFolder dir;
    { std::ofstream(dir.file("garbage.db"), std::ios::binary) << std::string(4096, '\x5a'); }
    for (const std::string& path : {dir.file("absent.db"), dir.file("garbage.db")}) {
        SCOPED_TRACE(path);
        const StoreContents contents = readStore(path);
        ASSERT_FALSE(contents.ok());
        // Callers print this text as it is, so it has to name the file that could not be read.
        EXPECT_NE(contents.error().find(path), std::string::npos) << contents.error();
    }
    // Opening a database for reading can create an empty file as a side effect, so this runs after
    // the read of the missing path.
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.db")));
}

TEST(EventStore, AppendedEventsReadBackWithTheirTime) {
    sdktest::ScratchFolder dir;
    auto store = EventStore::open(dir.file("events.db"));
    ASSERT_TRUE(store) << store.error().message;
    const Event event{"2024-05-01T14:03:27.512", "LEVEL_STARTED_0_1", {{"", ""}}};
    const StoreWrite appended = (*store)->append(event);
    ASSERT_TRUE(appended) << appended.error().message;
    // The writing store is still open in this scope, so the read has to see the appended event
    // without waiting for a close.
    const StoreContents contents = readStore(dir.file("events.db"));
    ASSERT_TRUE(contents.ok()) << contents.error();
    EXPECT_EQ(*contents, std::vector<Event>{event});
}

TEST(EventJson, OneLinePerEventWithTypedValuesInOrder) {
    // The first event mixes a string, a fraction, a negative integer and text that needs escaping.
    // The second has no parameters and must still print an empty array.
    const std::vector<Event> events = {
        {"2024-05-01T14:03:27.512",
         "ad_impression",
         {{"ad_platform", "ironSource"}, {"value", 0.35}, {"count", -1}, {"quote", "say \"hi\"\n"}}},
        {"2024-05-01T14:03:28.000", "GAME_STARTED", {}},
    };
    std::ostringstream out;
    writeJsonLines(out, events);
    EXPECT_EQ(out.str(),
              "{\"time\":\"2024-05-01T14:03:27.512\",\"name\":\"ad_impression\",\"params\":"
              "[[\"ad_platform\",\"ironSource\"],[\"value\",0.35],[\"count\",-1],[\"quote\",\"say \\\"hi\\\"\\n\"]]}\n"
              "{\"time\":\"2024-05-01T14:03:28.000\",\"name\":\"GAME_STARTED\",\"params\":[]}\n");
}

TEST(EventJson, TextThatIsNotUtf8IsPrintedNotThrown) {
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the b would join the escape.
    const Event event{"t",
                      "bad",
                      {{"text", std::string("a\xff"
                                            "b")}}};
    std::string line;
    ASSERT_NO_THROW(line = eventJsonLine(event));
    // Only the intact name is checked, which leaves open how the invalid byte itself is printed.
    EXPECT_NE(line.find("\"name\":\"bad\""), std::string::npos) << line;
}

}  // namespace
}  // namespace platform::analytics
