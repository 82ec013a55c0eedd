// Random maps draws to ranges itself, so that a seed gives the same numbers under every standard
// library. Under libstdc++ the mapping is checked against the library's distributions the seeded
// traces were recorded with; the pinned values hold it everywhere else.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

#include "platform/core/Random.h"

namespace {

struct IntRange {
    const char* why;
    int min;
    int max;  // excluded
};

// The 2^32 values of a 32-bit word split evenly only over a multiple of the range's size, so an
// unbiased mapping must drop the rest. From INT_MIN to 0x40000000 there are 3 * 2^30 values, which
// leaves 2^30 words over, a quarter. From -3 to INT_MAX there are 2^31 + 2 values and 2^31 - 2
// words over.
constexpr IntRange kIntRanges[] = {
    {"one value", 7, 8},
    {"one value below zero", -1, 0},
    {"two values", 0, 2},
    {"three values", 0, 3},
    {"a heading in degrees", 0, 360},
    {"across zero", -5, 5},
    {"below zero only", -1000, -10},
    {"a power of two", 0, 1 << 20},
    {"the widest range", INT_MIN, INT_MAX},
    {"the lowest value alone", INT_MIN, INT_MIN + 1},
    {"the highest value alone", INT_MAX - 1, INT_MAX},
    {"a quarter of the draws thrown away", INT_MIN, 0x40000000},
    {"nearly half of the draws thrown away", -3, INT_MAX},
    {"all non-negative values", 0, INT_MAX},
};

constexpr std::uint32_t kSeeds[] = {1u, 5489u, 0xdeadbeefu};

// Pinned: a seeded run of mixed draws, as the seeded traces were recorded.
struct Golden {
    int heading;     // range(0, 360)
    int step;        // range(-5, 5)
    int wide;        // range(INT_MIN, INT_MAX)
    int skewed;      // range(INT_MIN, 0x40000000)
    float scale;     // range(2.5f, 7.0f)
    float reversed;  // range(1.0f, -1.0f)
    double fill;     // fraction()
};

// Nine significant digits name one float exactly and the hexadecimal doubles need no rounding, so
// plain equality can be asked for.
constexpr Golden kGolden[] = {
    {343, -3, -1063115536, -1246786766, 6.86992788f, 0.878850281f, 0x1.c9080eae89e27p-2},
    {41, -5, -1769141127, 141213873, 5.81857681f, -0.488918424f, 0x1.a7f8008e59675p-1},
    {220, 3, -1858205036, -1337508858, 4.76221275f, 0.953401029f, 0x1.475f7454992abp-1},
};

TEST(RandomMappingTest, ASeedGivesThePinnedDrawsUnderEveryLibrary) {
    platform::Random random(20270102u);
    // One generator runs through all rows, so each draw depends on the words used before it.
    // Adding, dropping or reordering a call shifts the values that follow.
    for (const Golden& want : kGolden) {
        EXPECT_EQ(random.range(0, 360), want.heading);
        EXPECT_EQ(random.range(-5, 5), want.step);
        EXPECT_EQ(random.range(INT_MIN, INT_MAX), want.wide);
        EXPECT_EQ(random.range(INT_MIN, 0x40000000), want.skewed);
        EXPECT_EQ(random.range(2.5f, 7.0f), want.scale);
        EXPECT_EQ(random.range(1.0f, -1.0f), want.reversed);
        EXPECT_EQ(random.fraction(), want.fill);
    }
}

TEST(RandomMappingTest, EmptyIntegerRangesTakeNoDraw) {
    platform::Random random(3), untouched(3);
    EXPECT_EQ(random.range(5, 5), 5);
    // An upper end below the lower one counts as empty too. The loop after it would show a word
    // used by either call, as the two generators would be out of step.
    EXPECT_EQ(random.range(9, -2), 9);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(random.range(0, 1000), untouched.range(0, 1000));
}

// The words form first + second * 2^32, divided by 2^64: 0x80000000 as the second gives 2^63 /
// 2^64 = 0.5. With both at their maximum the sum 2^64 - 1 rounds to 2^64 as a double, which would
// give 1.0, so the largest double below one is expected.
TEST(RandomMappingTest, FractionsStayBelowOneWhenTheSumRoundsUp) {
    EXPECT_EQ(platform::Random::fractionOf(0, 0), 0.0);
    EXPECT_EQ(platform::Random::fractionOf(UINT32_MAX, UINT32_MAX), std::nextafter(1.0, 0.0));
    EXPECT_EQ(platform::Random::fractionOf(0, 0x80000000u), 0.5);
    EXPECT_EQ(platform::Random::fractionOf(1, 0), 0x1p-64) << "the first draw is the low word";
}

#ifdef __GLIBCXX__

TEST(RandomMappingTest, IntegerRangesGiveWhatLibstdcxxGives) {
    for (const IntRange& r : kIntRanges) {
        for (const std::uint32_t seed : kSeeds) {
            platform::Random ours(seed);
            std::mt19937 theirs(seed);
            // The library's distribution includes its upper end, so the excluded `max` goes down
            // by one: 0 to 3 becomes 0 to 2.
            std::uniform_int_distribution<long long> pick(r.min, static_cast<long long>(r.max) - 1);
            for (int i = 0; i < 20000; ++i) {
                const int value = ours.range(r.min, r.max);
                ASSERT_EQ(value, pick(theirs)) << r.why << ", seed " << seed << ", draw " << i;
                ASSERT_GE(value, r.min) << r.why;
                ASSERT_LT(value, r.max) << r.why;
            }
        }
    }
}

TEST(RandomMappingTest, FractionsGiveWhatLibstdcxxGives) {
    for (const std::uint32_t seed : kSeeds) {
        platform::Random ours(seed);
        std::mt19937 theirs(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 100000; ++i) ASSERT_EQ(ours.fraction(), unit(theirs)) << "seed " << seed << ", draw " << i;
    }
}

// Words chosen by the test, for the sums no seed reaches in reasonable time.
class FixedWords {
public:
    using result_type = std::uint32_t;
    FixedWords(std::uint32_t first, std::uint32_t second) : words_{first, second} {}
    // The limits tell generate_canonical that a call gives 32 bits, so it makes two calls to fill
    // 53.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() { return words_[next_++ % 2]; }

private:
    std::uint32_t words_[2];
    int next_ = 0;
};

TEST(RandomMappingTest, FractionsOfChosenWordsGiveWhatLibstdcxxGives) {
    // Several rows sit on rounding edges. Doubles just below 2^64 lie 2048 apart: 2^64 - 1024 is a
    // tie and rounds up to 2^64, while 2^64 - 1025 rounds down to 2^64 - 2048. Likewise 2^63 +
    // 1024 falls back to 2^63 and 2^63 + 1025 goes up to 2^63 + 2048.
    const std::uint32_t words[][2] = {
        {0, 0},
        {1, 0},
        {0, 1},
        {UINT32_MAX, UINT32_MAX},
        {UINT32_MAX - 1023, UINT32_MAX},
        {UINT32_MAX - 1024, UINT32_MAX},
        {0x400u, 0x80000000u},
        {0x401u, 0x80000000u},
        {0xc00u, 0x12345678u},
    };
    for (const auto& w : words) {
        FixedWords engine(w[0], w[1]);
        EXPECT_EQ(platform::Random::fractionOf(w[0], w[1]), (std::generate_canonical<double, 53>(engine)))
            << std::hex << w[0] << ", " << w[1];
    }
}

#endif

}  // namespace
