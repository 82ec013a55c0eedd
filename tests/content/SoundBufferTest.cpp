// Synthesis basics the sounds rely on: tones begin and end on silence, and a looping buffer
// carries a note that runs past its end round to its start while a one-shot drops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/SoundBuffer.h"

namespace content {
namespace {

float loudest(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

TEST(SoundBuffer, AToneStartsAndEndsOnSilence) {
    SoundBuffer buffer(0.5f, false);
    buffer.addTone(
        {.start = 0.1f, .duration = 0.2f, .frequency = 3000.0f, .gain = 0.8f, .attack = 0.0f, .release = 0.0f});
    const auto& s = buffer.samples();
    const std::size_t first = 4410, last = first + 8820 - 1;
    EXPECT_EQ(s[first], 0.0f);
    EXPECT_NEAR(s[last], 0.0f, 1e-6f);
    EXPECT_GT(loudest(s, first, last), 0.5f);
    EXPECT_EQ(loudest(s, 0, first), 0.0f);
    EXPECT_EQ(loudest(s, last + 1, s.size()), 0.0f);
}

TEST(SoundBuffer, AToneGlidesToItsEndFrequency) {
    SoundBuffer buffer(1.0f, false);
    buffer.addTone({.duration = 1.0f,
                    .frequency = 200.0f,
                    .endFrequency = 800.0f,
                    .gain = 0.5f,
                    .attack = 0.01f,
                    .release = 0.01f});
    // Count upward zero crossings in the first and last tenth of a second.
    const auto& s = buffer.samples();
    const auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0.0f && s[i] >= 0.0f;
        return n;
    };
    EXPECT_NEAR(crossings(441, 4410), 200.0f * 0.09f * 1.07f, 3.0f);
    EXPECT_NEAR(crossings(44100 - 4410, 44100 - 441), 800.0f * 0.09f * 0.93f, 5.0f);
}

TEST(SoundBuffer, ALoopingBufferWrapsANoteRoundWhileAOneShotDropsIt) {
    const Tone overhang{.start = 0.15f, .duration = 0.1f, .frequency = 500.0f, .gain = 0.5f};
    SoundBuffer loop(0.2f, true), once(0.2f, false);
    loop.addTone(overhang);
    once.addTone(overhang);
    const std::size_t overflow = static_cast<std::size_t>(0.05f * 44100) - 100;
    EXPECT_GT(loudest(loop.samples(), 0, overflow), 0.2f);
    EXPECT_EQ(loudest(once.samples(), 0, overflow), 0.0f);
    // The part inside the buffer is the same either way.
    EXPECT_EQ(std::vector<float>(loop.samples().begin() + overflow + 200, loop.samples().end()),
              std::vector<float>(once.samples().begin() + overflow + 200, once.samples().end()));
}

TEST(SoundBuffer, EdgesFadeAndNormalizeSetsThePeak) {
    SoundBuffer buffer(0.1f, false);
    buffer.addNoise({.duration = 0.1f, .gain = 2.0f, .attack = 0.0f, .decay = 0.0f, .smoothing = 0.0f});
    buffer.fadeEdges(0.005f, 0.005f);
    buffer.normalize(0.8f);
    const auto& s = buffer.samples();
    EXPECT_FLOAT_EQ(loudest(s, 0, s.size()), 0.8f);
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
}

// Made in place, the echo must still hear only the dry sound: each sample once, a loop's tail
// wrapping onto its start, a one-shot's falling off its end.
TEST(SoundBuffer, AnEchoAddsOneDelayedCopyOfTheDrySound) {
    struct Case {
        bool looping;
        float delaySeconds;
    };
    for (const Case c : {Case{true, 0.3f}, Case{false, 0.3f}, Case{true, 1.5f}, Case{false, 1.5f}}) {
        SoundBuffer buffer(1.0f, c.looping, 100);
        buffer.addNoise({.start = 0.0f, .duration = 1.0f, .gain = 0.5f, .attack = 0.0f, .decay = 0.0f});
        const std::vector<float> dry = buffer.samples();
        std::vector<float> expected = dry;
        const auto delay = static_cast<std::size_t>(c.delaySeconds * 100);
        for (std::size_t i = 0; i < dry.size(); ++i) {
            if (i + delay < dry.size())
                expected[i + delay] += 0.25f * dry[i];
            else if (c.looping)
                expected[(i + delay) % dry.size()] += 0.25f * dry[i];
        }
        buffer.addEcho(c.delaySeconds, 0.25f);
        EXPECT_EQ(buffer.samples(), expected) << (c.looping ? "loop" : "one-shot") << ", delay " << c.delaySeconds;
    }
}

}  // namespace
}  // namespace content
