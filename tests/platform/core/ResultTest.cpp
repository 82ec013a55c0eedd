// The platform's result type: a value or the reason there is none, told apart even when both
// are texts, moving what it holds out rather than copying, and a void form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace {

using platform::fail;
using platform::Result;

// A plain int becomes a success and what fail() returns becomes a failure. Odd is tested as "not
// zero" because -3 % 2 is -1.
Result<int> half(int n) {
    if (n % 2 != 0) return fail("odd: " + std::to_string(n));
    return n / 2;
}

TEST(Result, HoldsTheValueOrTheReason) {
    struct Case {
        const char* why;
        int input;
        bool ok;
        // Counts only when `ok` is true, as `error` does only when it is false.
        int value;
        const char* error;
    };
    const Case cases[] = {
        {"an even number halves", 8, true, 4, ""},
        {"zero is a value, not a failure", 0, true, 0, ""},
        {"an odd number says why", 7, false, 0, "odd: 7"},
    };
    for (const Case& c : cases) {
        const Result<int> result = half(c.input);
        EXPECT_EQ(result.ok(), c.ok) << c.why;
        EXPECT_EQ(static_cast<bool>(result), c.ok) << c.why;
        // Only the side that is held may be read: the other one ends the process or throws, as the
        // last tests show.
        if (c.ok) {
            EXPECT_EQ(result.value(), c.value) << c.why;
            EXPECT_EQ(*result, c.value) << c.why;
        } else {
            EXPECT_EQ(result.error(), c.error) << c.why;
        }
        EXPECT_EQ(result.valueOr(-1), c.ok ? c.value : -1) << c.why;
    }
}

TEST(Result, ATextValueIsNotTakenForAReason) {
    // Value and error are both std::string here, so the type cannot tell them apart; only going
    // through fail() makes a text a reason.
    const Result<std::string> value = std::string("odd: 7");
    const Result<std::string> failure = fail(std::string("odd: 7"));
    EXPECT_TRUE(value.ok());
    EXPECT_EQ(*value, "odd: 7");
    EXPECT_FALSE(failure.ok());
    EXPECT_EQ(failure.error(), "odd: 7");
    const Result<std::string> empty = std::string();
    EXPECT_TRUE(empty.ok()) << "an empty text is a value";
}

TEST(Result, MovesAnOwnedValueOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    EXPECT_EQ(**made, 5);
    // A unique_ptr cannot be copied, so value() has to be called on an rvalue to hand the pointer
    // over.
    std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
    const Result<std::unique_ptr<int>> none = fail("none made");
    EXPECT_EQ(Result<std::unique_ptr<int>>(fail("gone")).valueOr(nullptr), nullptr);
    EXPECT_EQ(none.error(), "none made");
}

TEST(Result, MemberAccessGoesToTheValue) {
    const Result<std::string> text = std::string("pearl");
    EXPECT_EQ(text->size(), 5u);
}

TEST(Result, VoidFormIsASuccessOrAReason) {
    // With no value to give, default construction is the success.
    const Result<void> done;
    EXPECT_TRUE(done.ok());
    const Result<void> refused = fail("read-only folder");
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "read-only folder");
}

TEST(Result, CarriesAnErrorTypeOfItsOwn) {
    enum class Kind { busy, corrupt };
    struct Refusal {
        Kind kind;
        std::string message;
    };
    // The second type parameter replaces the text as the reason, so a caller can branch on `kind`
    // without parsing the message.
    const Result<int, Refusal> busy = fail(Refusal{Kind::busy, "locked"});
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().kind, Kind::busy);
    EXPECT_EQ(busy.error().message, "locked");
    const Result<void, Refusal> corrupt = fail(Refusal{Kind::corrupt, "not a database"});
    EXPECT_EQ(corrupt.error().kind, Kind::corrupt);
}

#ifndef NDEBUG
// Without NDEBUG the wrong read ends the process, so each statement runs in a child process. 3 is
// odd and holds a reason, 4 halves to 2 and holds a value. The pattern is a regular expression,
// hence the escaped parentheses.
TEST(ResultDeathTest, ReadingTheWrongSideIsCaught) {
    EXPECT_DEATH((void)half(3).value(), "check ok\\(\\) first");
    EXPECT_DEATH((void)half(4).error(), "check ok\\(\\) first");
}
#else
TEST(Result, ReadingTheWrongSideThrowsInsteadOfReadingGarbage) {
    EXPECT_THROW((void)half(3).value(), std::bad_variant_access);
    EXPECT_THROW((void)half(4).error(), std::bad_variant_access);
}
#endif

}  // namespace
