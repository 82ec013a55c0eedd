/*
 * Synthesises the looping music from a small table of tempos and chords, one chord to a bar.
 * makeMusicTrack() picks a plan, works out the length of a beat and of the whole loop, and hands
 * makeClip a callback that adds pad, bass, melody and bubbles to one buffer. Echoes follow once
 * all four layers are in, and normalising comes last. The random choices are seeded from the plan
 * alone, so they don't depend on when or in what order tracks are made.
 */
#include "content/MusicTracks.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "content/Rng.h"
#include "content/SoundBuffer.h"

namespace content {
namespace {

struct Chord {
    int root;  // MIDI note of the root in the bass octave
    bool minor;
};

// The number of bars sets the length of the loop: eight bars of four beats at 76 bpm last 32 * 60
// / 76, about 25.3 seconds.
struct TrackPlan {
    const char* name;
    float bpm;
    int beatsPerBar;
    std::vector<Chord> bars;
    std::uint32_t seed;
    bool minorKey;
    int keyRoot;  // MIDI note the melody's scale is built on
};

// Whole beats only, so every note lands inside the loop and the tails of the last bar wrap onto
// the first: the loop closes on itself.
const std::array<TrackPlan, musicTrackCount>& plans() {
    // Static, so a reference to a plan stays valid for as long as a clip's callback may need it.
    static const std::array<TrackPlan, musicTrackCount> table{{
        {"music_lagoon",
         76.0f,
         4,
         {{36, false}, {45, true}, {41, false}, {43, false}, {36, false}, {45, true}, {38, true}, {43, false}},
         101u,
         false,
         72},
        {"music_deep",
         66.0f,
         4,
         {{45, true}, {41, false}, {36, false}, {43, false}, {45, true}, {41, false}, {40, true}, {45, true}},
         202u,
         true,
         69},
        {"music_drift",
         72.0f,
         3,
         {{38, false},
          {47, true},
          {43, false},
          {45, false},
          {38, false},
          {47, true},
          {40, true},
          {45, false},
          {43, false},
          {45, false},
          {38, false},
          {38, false}},
         303u,
         false,
         74},
    }};
    return table;
}

const std::vector<Partial> padVoice{{1.0f, 1.0f}, {1.004f, 0.6f}, {2.0f, 0.12f}};
const std::vector<Partial> bassVoice{{1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.1f}};
const std::vector<Partial> bellVoice{{1.0f, 1.0f}, {2.0f, 0.28f}, {3.0f, 0.07f}};

// Root, third and fifth in semitones: {45, true} gives 45, 48, 52 and {36, false} gives 36, 40,
// 43.
std::array<int, 3> triad(const Chord& chord) {
    return {chord.root, chord.root + (chord.minor ? 3 : 4), chord.root + 7};
}

void addPad(SoundBuffer& buffer, const TrackPlan& plan, float beat) {
    const float bar = beat * plan.beatsPerBar;
    for (std::size_t i = 0; i < plan.bars.size(); ++i) {
        for (const int note : triad(plan.bars[i])) {
            // Each chord sounds 0.9 s past its bar, overlapping the 0.6 s attack of the next one
            // so that the pad has no gap. The notes lie two octaves (24 semitones) above the
            // chord's own.
            buffer.addTone({.start = i * bar,
                            .duration = bar + 0.9f,
                            .frequency = noteFrequency(static_cast<float>(note + 24)),
                            .gain = 0.05f,
                            .attack = 0.6f,
                            .release = 0.9f,
                            .partials = padVoice});
        }
    }
}

void addBass(SoundBuffer& buffer, const TrackPlan& plan, float beat) {
    const float bar = beat * plan.beatsPerBar;
    for (std::size_t i = 0; i < plan.bars.size(); ++i) {
        const Chord& chord = plan.bars[i];
        // Root on the downbeat, the fifth half-way, the root again to lead into the next bar.
        const std::vector<std::pair<float, int>> hits =
            plan.beatsPerBar == 3 ? std::vector<std::pair<float, int>>{{0.0f, 0}, {2.0f, 7}}
                                  : std::vector<std::pair<float, int>>{{0.0f, 0}, {2.0f, 7}, {3.5f, 0}};
        // In three-beat bars the fifth falls on the last beat and there is no lead-in note; any
        // other metre takes the four-beat pattern.
        for (const auto& [at, interval] : hits) {
            buffer.addTone({.start = i * bar + at * beat,
                            .duration = beat * 1.3f,
                            .frequency = noteFrequency(static_cast<float>(chord.root + interval)),
                            .gain = 0.3f,
                            .attack = 0.012f,
                            .decay = 0.5f,
                            .release = 0.1f,
                            .partials = bassVoice});
        }
    }
}

// The tune is a random walk over scale degrees, which carries on from bar to bar. Every draw comes
// from one generator, so adding or removing a draw changes all the pitches after it.
void addMelody(SoundBuffer& buffer, const TrackPlan& plan, float beat) {
    Rng rng(plan.seed);
    const int major[] = {0, 2, 4, 7, 9}, minor[] = {0, 3, 5, 7, 10};
    const int* scale = plan.minorKey ? minor : major;
    // Five degrees make an octave. With keyRoot 72 in major, degree 7 is 72 + 12 + 4 - 12 = 76.
    // The degree must not be negative, or the scale index would be too.
    const auto pitchOf = [&](int degree) { return plan.keyRoot + 12 * (degree / 5) + scale[degree % 5] - 12; };
    // Rhythms in beats (start, length); a phrase of four bars is played twice, the second time
    // with new pitches over the same rhythm, so the tune repeats without being a copy.
    const std::vector<std::vector<std::pair<float, float>>> rhythms4 = {{{0, 1.5f}, {1.5f, 0.5f}, {2, 2}},
                                                                        {{0, 1}, {1, 1}, {2, 1}, {3, 1}},
                                                                        {{0, 3}, {3, 0.5f}, {3.5f, 0.5f}},
                                                                        {{0.5f, 1}, {1.5f, 1.5f}}};
    const std::vector<std::vector<std::pair<float, float>>> rhythms3 = {
        {{0, 2}, {2, 1}}, {{0, 1}, {1, 1}, {2, 1}}, {{0, 3}}, {{0.5f, 1}, {1.5f, 1.5f}}};
    const auto& rhythms = plan.beatsPerBar == 3 ? rhythms3 : rhythms4;
    std::vector<int> phrase;
    // These are indices into rhythms, so the code relies on rangeInt leaving out its upper bound.
    for (int i = 0; i < 4; ++i) phrase.push_back(rng.rangeInt(0, static_cast<int>(rhythms.size())));

    int degree = 7;  // around the middle of the two octaves
    const float bar = beat * plan.beatsPerBar;
    // In an eight-bar plan the rest falls on the last bar; in the twelve-bar one it falls on the
    // eighth, and the tune plays through to the end.
    for (std::size_t i = 0; i < plan.bars.size(); ++i) {
        // The last bar of every second phrase rests, letting the loop breathe.
        if (i % 8 == 7) continue;
        for (const auto& [at, length] : rhythms[phrase[i % 4]]) {
            // A small step keeps the line singable, and the clamp to 3..11 keeps pitchOf's index
            // valid.
            degree = std::clamp(degree + rng.rangeInt(-2, 3), 3, 11);
            int note = pitchOf(degree);
            // The exact comparison works because the starts are literals from the tables above.
            // Snapping changes only the note, not degree, so the walk goes on from where it was.
            if (at == 0.0f) {
                // Strong beats land on a tone of the chord.
                int best = note, bestDistance = 99;
                // Tries each chord tone in four octaves and keeps the nearest; on a tie the
                // earlier one stays. For note 74 over A minor (45, 48, 52), 72 and 76 are both two
                // away, and 72 wins because 48 is tried before 52.
                for (const int tone : triad(plan.bars[i]))
                    for (int octave = 3; octave <= 6; ++octave) {
                        const int candidate = tone % 12 + 12 * octave;
                        if (std::abs(candidate - note) < bestDistance)
                            bestDistance = std::abs(candidate - note), best = candidate;
                    }
                note = best;
            }
            // The extra 0.6 s lets a note ring on under the one that follows.
            buffer.addTone({.start = i * bar + at * beat,
                            .duration = length * beat + 0.6f,
                            .frequency = noteFrequency(static_cast<float>(note)),
                            .gain = 0.2f,
                            .attack = 0.015f,
                            .decay = 0.7f,
                            .release = 0.25f,
                            .vibratoRate = 5.0f,
                            .vibratoDepth = 0.08f,
                            .partials = bellVoice});
        }
    }
}

// Has a generator of its own, so changes to the melody's draws leave the bubbles where they are.
void addBubbles(SoundBuffer& buffer, const TrackPlan& plan, float beat) {
    Rng rng(plan.seed * 31u + 1u);
    const float bar = beat * plan.beatsPerBar;
    for (std::size_t i = 1; i < plan.bars.size(); i += 2) {
        // Half a beat after a randomly chosen beat, in every second bar, which keeps the bubbles
        // off the beat.
        const float start = i * bar + rng.rangeInt(0, plan.beatsPerBar) * beat + 0.5f * beat;
        for (int b = 0; b < rng.rangeInt(1, 4); ++b) {
            const float f = rng.range(700.0f, 1100.0f);
            // Bubbles start 0.11 s apart and last 0.08 s, so those of one group don't overlap;
            // each ends an octave above its start.
            buffer.addTone({.start = start + b * 0.11f,
                            .duration = 0.08f,
                            .frequency = f,
                            .endFrequency = f * 2.0f,
                            .gain = 0.05f,
                            .attack = 0.01f,
                            .release = 0.03f});
        }
    }
}

}  // namespace

platform::AudioClipHandle makeMusicTrack(int index) {
    assert(index >= 0 && index < musicTrackCount && "music track index out of range");
    // With assertions compiled out, an index out of range plays the nearest track: 7 becomes 2.
    const TrackPlan& plan = plans()[static_cast<std::size_t>(std::clamp(index, 0, musicTrackCount - 1))];
    const float beat = 60.0f / plan.bpm;
    const float seconds = beat * plan.beatsPerBar * static_cast<float>(plan.bars.size());
    // beat is captured by value because it is a local, while plan can be a reference into the
    // static table.
    return SoundBuffer::makeClip(plan.name, seconds, true, [&plan, beat](SoundBuffer& buffer) {
        addPad(buffer, plan, beat);
        addBass(buffer, plan, beat);
        addMelody(buffer, plan, beat);
        addBubbles(buffer, plan, beat);
        // Two soft echoes give the water some space; in a looping buffer they wrap round as well.
        buffer.addEcho(beat * 0.75f, 0.25f);
        // Both delays are in beats, so the echoes keep time at any tempo: at 76 bpm they are about
        // 0.59 s and 1.18 s.
        buffer.addEcho(beat * 1.5f, 0.12f);
        // Must come after the layers and echoes, since they all add to the level; the gains above
        // therefore set the balance between the layers, not the final loudness.
        buffer.normalize(0.7f);
    });
}

}  // namespace content
