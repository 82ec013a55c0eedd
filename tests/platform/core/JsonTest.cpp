// JSON text of plain records: compact output that reads back, and failures that come back as a
// result instead of an exception.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace {

struct Sample {
    std::vector<int> levels;
    std::string name;
    bool operator==(const Sample&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Sample, levels, name)

TEST(Json, WritesCompactTextThatReadsBack) {
    const Sample sample{{1, 0, -3, 2147483647}, "perle \"one\"\n"};
    const std::string text = platform::toJson(sample);
    EXPECT_EQ(text, "{\"levels\":[1,0,-3,2147483647],\"name\":\"perle \\\"one\\\"\\n\"}");
    const auto back = platform::fromJson<Sample>(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, sample);
}

TEST(Json, InvalidUtf8IsReplacedInsteadOfThrown) {
    const Sample sample{{}, "bad \xff byte"};
    std::string text;
    EXPECT_NO_THROW(text = platform::toJson(sample));
    EXPECT_TRUE(platform::fromJson<Sample>(text));
}

TEST(Json, FailuresComeBackAsAResultWithTheReason) {
    const char* table[] = {
        "",                                      // empty
        "not json",                              // not JSON at all
        "{\"levels\":[1,0,",                     // cut short
        "[1,0,0]",                               // JSON of something else
        "{\"levels\":\"1,0,0\",\"name\":\"\"}",  // wrong member type
        "{\"name\":\"x\"}",                      // member missing
        "{\"levels\":[1,\"a\"],\"name\":\"\"}",  // wrong element type
        "null",
    };
    for (const char* text : table) {
        std::optional<platform::Result<Sample>> result;
        EXPECT_NO_THROW(result.emplace(platform::fromJson<Sample>(text))) << text;
        ASSERT_TRUE(result) << text;
        EXPECT_FALSE(*result) << text;
        EXPECT_THAT(result->error(), ::testing::Not(::testing::IsEmpty())) << text;
    }
}

}  // namespace
