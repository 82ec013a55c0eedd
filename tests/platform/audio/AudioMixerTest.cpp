// The mixer on its own, buffer by buffer: what it writes and which voices it keeps.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

using platform::AudioMixer;
using Samples = std::vector<AudioMixer::Sample>;

// The defaults describe a one-shot at full volume, so a row names only what differs from that.
struct VoiceCase {
    Samples samples;
    float volume = 1.0f;
    bool loop = false;
};

struct MixCase {
    const char* why;
    std::vector<VoiceCase> voices;
    std::vector<std::size_t> buffers;  // frames asked for by each mix(), one after the other
    Samples heard;                     // every buffer's samples, end to end
    std::vector<bool> playingAfter;    // each voice, after the last buffer
    int channels = 1;
    float master = 1.0f;
    bool paused = false;
};

// Scaling multiplies: 1000 at voice volume 0.5 and master 0.5 gives 250. Sums are clamped to the
// 16-bit range, so 30000 + 10000 gives 32767 instead of wrapping round. A loop of three samples
// asked for seven frames gives 1, 2, 3, 1, 2, 3, 1, and a one-shot beside a loop adds only while
// it lasts: 4 + 1 = 5, then 2, then 1.
TEST(AudioMixer, WritesTheVoicesSumBufferByBuffer) {
    // clang-format off
    const MixCase cases[] = {
        {"two voices add", {{{100, 200, -300}}, {{10, -20, 30}}}, {3}, {110, 180, -270}, {false, false}},
        {"sums saturate at both ends", {{{30000, -30000, 5}}, {{10000, -10000, 5}}}, {3},
         {32767, -32768, 10}, {false, false}},
        {"voice volume and master volume both scale", {{{1000, -2000}, 0.5f}}, {2}, {250, -500}, {false},
         1, 0.5f},
        {"a volume out of range is held to full", {{{1000}, 4.0f}}, {1}, {1000}, {false}},
        {"a one-shot ends and silence follows", {{{5, 6}}}, {4}, {5, 6, 0, 0}, {false}},
        {"a one-shot ending at the buffer's end is over", {{{5, 6}}}, {2}, {5, 6}, {false}},
        {"a one-shot goes on into the next buffer", {{{1, 2, 3}}}, {2, 2}, {1, 2, 3, 0}, {false}},
        {"a loop wraps inside a buffer", {{{1, 2, 3}, 1.0f, true}}, {7}, {1, 2, 3, 1, 2, 3, 1}, {true}},
        {"a loop wraps across a buffer's end", {{{1, 2, 3}, 1.0f, true}}, {2, 2, 3},
         {1, 2, 3, 1, 2, 3, 1}, {true}},
        {"a one-shot ends beside a loop that goes on", {{{4}}, {{1, 2}, 1.0f, true}}, {3}, {5, 2, 1},
         {false, true}},
        {"each sample goes on every channel", {{{7, -8}}}, {2}, {7, 7, -8, -8}, {false}, 2},
        {"paused writes silence and holds every voice", {{{5, 6}}, {{1}, 1.0f, true}}, {2}, {0, 0},
         {true, true}, 1, 1.0f, true},
        {"no voices write silence", {}, {3}, {0, 0, 0}, {}},
    };
    // clang-format on
    for (const MixCase& c : cases) {
        // Each row gets its own mixer, so no voice or setting of one row reaches the next.
        AudioMixer mixer;
        mixer.setMasterVolume(c.master);
        mixer.setPaused(c.paused);
        // Keys are the voice's index plus one; the check of playing() below relies on the same
        // numbering.
        for (std::size_t i = 0; i < c.voices.size(); ++i)
            ASSERT_TRUE(mixer.play(i + 1, c.voices[i].samples, c.voices[i].volume, c.voices[i].loop)) << c.why;
        Samples heard;
        for (const std::size_t frames : c.buffers) {
            // A buffer holds frames times channels samples, interleaved: two frames on two
            // channels need four samples, 7, 7, -8, -8.
            Samples buffer(frames * static_cast<std::size_t>(c.channels),
                           12345);  // not silence: all must be written
            mixer.mix(buffer.data(), frames, c.channels);
            heard.insert(heard.end(), buffer.begin(), buffer.end());
        }
        EXPECT_EQ(heard, c.heard) << c.why;
        for (std::size_t i = 0; i < c.playingAfter.size(); ++i)
            EXPECT_EQ(mixer.playing(i + 1), c.playingAfter[i]) << c.why << ", voice " << i + 1;
    }
}

// Mixing works in blocks of frames: a clip and a buffer longer than one must come out whole.
TEST(AudioMixer, ALongClipPlaysWholeInALongBuffer) {
    // The ramp runs from -350 to 349 with no value twice, so a sample lost or repeated where two
    // blocks meet would shift the rest and show. The buffer of 1000 leaves 300 frames of silence
    // after the clip.
    Samples ramp(700);
    std::iota(ramp.begin(), ramp.end(), AudioMixer::Sample{-350});
    AudioMixer mixer;
    ASSERT_TRUE(mixer.play(1, ramp, 1.0f, false));
    Samples out(1000);
    mixer.mix(out.data(), out.size(), 1);
    EXPECT_EQ(Samples(out.begin(), out.begin() + 700), ramp);
    EXPECT_EQ(Samples(out.begin() + 700, out.end()), Samples(300, 0));
    EXPECT_FALSE(mixer.playing(1));
}

TEST(AudioMixer, ChangesBetweenBuffersTakeEffectAtTheNextOne) {
    const Samples clip{10, 20, 30, 40, 50, 60};
    AudioMixer mixer;
    mixer.play(1, clip, 1.0f, false);
    mixer.play(2, clip, 1.0f, true);
    // Both voices play the same clip, so the first two frames are doubled: 10 + 10 and 20 + 20.
    // After the stop only the loop is left, with 30 and 40.
    Samples out(2);
    mixer.mix(out.data(), 2, 1);
    EXPECT_EQ(out, (Samples{20, 40}));

    mixer.stop(1);  // mid-clip: not heard again
    EXPECT_FALSE(mixer.playing(1));
    mixer.mix(out.data(), 2, 1);
    EXPECT_EQ(out, (Samples{30, 40}));

    mixer.setPaused(true);
    mixer.mix(out.data(), 2, 1);
    EXPECT_EQ(out, (Samples{0, 0}));
    mixer.setPaused(false);  // goes on where it was held
    // The pause did not move the loop on, so its next samples are 50 and 60, which half volume
    // turns into 25 and 30. That reaches the clip's end, but a loop keeps playing.
    mixer.setVolume(2, 0.5f);
    mixer.mix(out.data(), 2, 1);
    EXPECT_EQ(out, (Samples{25, 30}));
    EXPECT_TRUE(mixer.playing(2));
}

TEST(AudioMixer, RoomGrowsWhenFullUpToTheMost) {
    const Samples clip{1, 2, 3};
    // The mixer starts with room for 2 voices and may grow to 5. No mix() is called here, so no
    // voice can end by itself and each play() takes up one more room.
    AudioMixer mixer(2, 5);
    EXPECT_EQ(mixer.voiceRoom(), 2u);
    for (AudioMixer::Key key = 1; key <= 5; ++key) EXPECT_TRUE(mixer.play(key, clip, 1.0f, false)) << key;
    EXPECT_EQ(mixer.voiceRoom(), 5u);
    EXPECT_FALSE(mixer.play(6, clip, 1.0f, false)) << "all the most voices are busy";
    EXPECT_FALSE(mixer.playing(6));
    // The stopped voice's room is free at once, without a mix() in between, and the room stays
    // within its limit of 5.
    mixer.stop(3);
    EXPECT_TRUE(mixer.play(6, clip, 1.0f, false)) << "a stopped voice leaves its room";
    EXPECT_FALSE(mixer.play(7, Samples{}, 1.0f, true)) << "nothing to play";
}

// The owner frees samples only when no voice reads them.
TEST(AudioMixer, SaysWhichSamplesAVoiceStillReads) {
    // The samples are asked about by the address of their first one, so both vectors must stay in
    // place while the mixer plays them.
    const Samples once{1, 2}, looped{3};
    AudioMixer mixer;
    mixer.play(1, once, 1.0f, false);
    mixer.play(2, looped, 1.0f, true);
    EXPECT_TRUE(mixer.reads(once.data()));
    Samples out(2);
    // Two frames use up the whole one-shot, so it stops reading within this mix(). The loop has
    // wrapped and lets go of its samples only at stop().
    mixer.mix(out.data(), 2, 1);
    EXPECT_FALSE(mixer.reads(once.data())) << "the one-shot has ended";
    EXPECT_TRUE(mixer.reads(looped.data()));
    mixer.stop(2);
    EXPECT_FALSE(mixer.reads(looped.data()));
}

}  // namespace
