// The shared sounds: every clip is a short, clean one-shot below full scale; every music track is
// a calm loop of the right length with a bass line and no seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/SoundLibrary.h"

namespace content {
namespace {

// The clip's samples in -1..1.
std::vector<float> floats(const platform::AudioClip& clip) {
    std::vector<float> out;
    out.reserve(clip.length());
    for (const auto s : clip.samples()) out.push_back(static_cast<float>(s) / platform::AudioClip::kFullScale);
    return out;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// Takes the half-open range from..to; the caller must keep to within the sample count, as it is
// not clamped here.
float loudestIn(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// Returns void because the fatal ASSERT_ macros can only be used in a void function.
void expectPlayable(const platform::AudioClip& clip) {
    ASSERT_FALSE(clip.samples().empty());
    EXPECT_EQ(clip.samples().size(), clip.length()) << "the length known before it was made";
    EXPECT_EQ(clip.sampleRate(), 44100);
    const float peak = peakOf(floats(clip));
    EXPECT_LT(peak, 0.9f);
    EXPECT_GT(peak, 0.3f) << "too quiet to hear";
}

struct ClipCase {
    Sound sound;
    std::string name;
    float minSeconds, maxSeconds;
};

TEST(SoundLibrary, EveryClipIsShortCleanAndBelowFullScale) {
    const ClipCase cases[] = {
        {Sound::Click, "click", 0.03f, 0.2f},    {Sound::Wrong, "wrong", 0.2f, 0.8f},
        {Sound::Damage, "damage", 0.2f, 0.8f},   {Sound::Tum, "tum", 0.15f, 0.8f},
        {Sound::Bonus, "bonussnd", 0.3f, 1.2f},  {Sound::Pearl, "pearl", 0.2f, 1.0f},
        {Sound::Victory, "victory", 1.0f, 3.0f}, {Sound::Defeat, "musiclose", 1.0f, 3.0f},
    };
    const SoundLibrary& library = SoundLibrary::shared();
    // A clip added to the library without a row here fails at once, instead of going unchecked.
    ASSERT_EQ(library.clips().size(), std::size(cases));
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::AudioClip& clip = *library.clip(c.sound);
        EXPECT_EQ(clip.name(), c.name);
        expectPlayable(clip);
        EXPECT_GE(clip.seconds(), c.minSeconds);
        EXPECT_LE(clip.seconds(), c.maxSeconds);
        // No click: silent at both ends and only a soft ramp in the first and last half millisecond.
        const std::vector<float> s = floats(clip);
        // 22 samples at 44100 Hz last about 0.5 ms.
        const std::size_t edge = 22, n = s.size();
        EXPECT_LT(std::abs(s.front()), 1e-3f);
        EXPECT_LT(std::abs(s.back()), 1e-3f);
        EXPECT_LT(loudestIn(s, 0, edge), 0.05f);
        EXPECT_LT(loudestIn(s, n - edge, n), 0.05f);
    }
}

// Largest step (first difference) and bend (second difference) within 10 ms either side of the
// loop point, against the same at the loop point itself.
struct Seam {
    float step, localStep, bend, localBend;
};

// Needs at least as many samples as the window, 441 at 44100 Hz, since the loop reads back to s[n
// - window].
Seam seamOf(const std::vector<float>& s, int sampleRate) {
    const std::size_t n = s.size(), window = static_cast<std::size_t>(sampleRate / 100);
    // Two bends straddle the loop point, one centred on the last sample and one on the first, and
    // the larger counts. A ramp 0.1, 0.2 that meets a flat 0.2, 0.2 has a step of 0 but a bend of
    // 0.1, so the step alone would miss it.
    Seam seam{std::abs(s[0] - s[n - 1]), 0.0f,
              std::max(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), std::abs(s[1] - 2 * s[0] + s[n - 1])), 0.0f};
    // Starting at 2 keeps each local difference on one side of the loop point: the first bends
    // reach just to s[0] and s[n - 1]. Otherwise a bad seam would raise the very level it is
    // measured against.
    for (std::size_t k = 2; k < window; ++k) {
        seam.localStep = std::max({seam.localStep, std::abs(s[k] - s[k - 1]), std::abs(s[n - k] - s[n - k - 1])});
        seam.localBend = std::max({seam.localBend, std::abs(s[k] - 2 * s[k - 1] + s[k - 2]),
                                   std::abs(s[n - k + 1] - 2 * s[n - k] + s[n - k - 1])});
    }
    return seam;
}

// Share of the energy below about 120 Hz (two one-pole low-passes, run over the loop twice so the
// filter starts settled).
float bassShare(const platform::AudioClip& clip) {
    // At 44100 Hz this is about 0.983, so each sample moves the filter some 1.7% of the way to its
    // input.
    const double a = std::exp(-2.0 * 3.14159265358979 * 120.0 / clip.sampleRate());
    double y1 = 0.0, y2 = 0.0, low = 0.0, all = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        for (const float x : floats(clip)) {
            y1 = (1.0 - a) * x + a * y1;
            // The second filter runs on the first one's output, which makes the cut above 120 Hz
            // steeper than one filter would.
            y2 = (1.0 - a) * y1 + a * y2;
            // The first pass only settles y1 and y2, which carry over. The comma puts both sums
            // under the if, so filtered and full energy cover the same samples.
            if (pass == 1) low += y2 * y2, all += static_cast<double>(x) * x;
        }
    }
    // A silent track has no energy to divide by and counts as having no bass.
    return all > 0.0 ? static_cast<float>(low / all) : 0.0f;
}

TEST(SoundLibrary, MusicTracksAreSeamlessLoopsWithABassLine) {
    const SoundLibrary& library = SoundLibrary::shared();
    ASSERT_GE(library.musicTrackCount(), 3);
    for (const auto& track : library.music()) {
        SCOPED_TRACE(track->name());
        expectPlayable(*track);
        EXPECT_GE(track->seconds(), 15.0f);
        EXPECT_LE(track->seconds(), 40.0f);
        const Seam seam = seamOf(floats(*track), track->sampleRate());
        // The limit is relative to the sound around the seam, since a loud or bright passage has
        // large steps everywhere. With a local step of 0.02 the loop point may move by up to 0.03.
        EXPECT_LE(seam.step, 1.5f * seam.localStep) << "the loop point jumps";
        EXPECT_LE(seam.bend, 1.5f * seam.localBend) << "the loop point kinks (a cut note tail)";
        EXPECT_GT(bassShare(*track), 0.03f) << "no bass line";
    }
    for (std::size_t a = 0; a < library.music().size(); ++a)
        for (std::size_t b = a + 1; b < library.music().size(); ++b)
            EXPECT_NE(library.music()[a]->name(), library.music()[b]->name());
}

TEST(SoundLibrary, MakingTheLibrarySynthesisesNothing) {
    // A library of its own, because the tests above read samples through shared(), whose clips may
    // already be made by the time this runs.
    const SoundLibrary library;
    for (const auto& clip : library.clips()) EXPECT_FALSE(clip->ready()) << clip->name();
    for (const auto& track : library.music()) EXPECT_FALSE(track->ready()) << track->name();
}

TEST(SoundLibrary, AnyTrackIndexWrapsRound) {
    const SoundLibrary& library = SoundLibrary::shared();
    const int count = library.musicTrackCount();
    EXPECT_EQ(library.musicTrack(count), library.musicTrack(0));
    // The remainder of a negative number is negative in C++ (-1 % 3 is -1), so an index below zero
    // is checked apart from one past the end. With three tracks, -1 must give track 2.
    EXPECT_EQ(library.musicTrack(-1), library.musicTrack(count - 1));
}

}  // namespace
}  // namespace content
