// HTML colour text: the fog colours of the level sets, the other hexadecimal forms, and rejects.
#include <gtest/gtest.h>

#include "platform/core/Color.h"

namespace {

using platform::Color;
using platform::parseHtmlColor;

Color bytes(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

TEST(HtmlColor, ReadsTheHexadecimalForms) {
    struct Row {
        const char* text;
        Color expected;
    };
    const Row table[] = {
        // The fog colours of the five level sets.
        {"#35815B", bytes(53, 129, 91)},    {"#4FA0D7", bytes(79, 160, 215)}, {"#2D6097", bytes(45, 96, 151)},
        {"#039088", bytes(3, 144, 136)},    {"#4fa0d7", bytes(79, 160, 215)},  // lower case
        {"#FFFFFF", bytes(255, 255, 255)},  {"#000000", bytes(0, 0, 0)},      {"#35815B80", bytes(53, 129, 91, 128)},
        {"#F80", bytes(255, 136, 0)},  // short forms repeat each digit
        {"#F808", bytes(255, 136, 0, 136)},
    };
    for (const Row& row : table) {
        const auto color = parseHtmlColor(row.text);
        ASSERT_TRUE(color) << row.text;
        EXPECT_EQ(*color, row.expected) << row.text;
    }
    EXPECT_EQ(parseHtmlColor("#35815B")->rgb(), platform::Vector3(53 / 255.0f, 129 / 255.0f, 91 / 255.0f));
}

TEST(HtmlColor, RejectsEverythingElse) {
    const char* rejected[] = {"",        "#",        "35815B",   "#35815",  "#35815B8", "#35815B800",
                              "#35G15B", " #35815B", "#35815B ", "#-1-1-1", "red",      "#\xff\xff\xff"};
    for (const char* text : rejected) EXPECT_FALSE(parseHtmlColor(text)) << '"' << text << '"';
}

}  // namespace
