/*
 * Describes eight one-shot sounds as layers of tones and noise bursts. Each make function only
 * wraps its recipe through effect(); the recipe runs later, when the clip's samples are made, and
 * finish() then fades the edges and sets the peak. The gains in a recipe therefore set the balance
 * between its layers, not the final loudness. Layers simply add up, so their order is free, except
 * that an echo must follow whatever it is to repeat. Anything placed past the clip's length is
 * dropped.
 */
#include "content/SoundEffects.h"

#include <vector>

#include "content/SoundBuffer.h"

namespace content {
namespace {

constexpr float clipPeak = 0.8f;

// The upper partials are not whole multiples of the pitch, which gives the metallic ring of a
// struck bar.
const std::vector<Partial> bell{{1.0f, 1.0f}, {2.76f, 0.25f}, {5.4f, 0.08f}};
const std::vector<Partial> warm{{1.0f, 1.0f}, {2.0f, 0.35f}, {3.0f, 0.12f}};
// Only odd harmonics, fading roughly as one over their number, which comes close to a square wave.
const std::vector<Partial> buzzy{{1.0f, 1.0f}, {3.0f, 0.33f}, {5.0f, 0.2f}, {7.0f, 0.12f}};
const std::vector<Partial> brass{{1.0f, 1.0f}, {2.0f, 0.6f}, {3.0f, 0.35f}, {4.0f, 0.18f}};

// Fading comes first, so the peak is measured on what remains. In the other order a fade over the
// loudest sample would leave the clip quieter than clipPeak.
void finish(SoundBuffer& buffer) {
    buffer.fadeEdges(0.003f, 0.015f);
    buffer.normalize(clipPeak);
}

// A one-shot clip of these seconds, synthesised when first wanted.
template <class Fill>
platform::AudioClipHandle effect(const char* name, float seconds, Fill fill) {
    // The recipe is captured by value because effect() has long returned when it runs.
    return SoundBuffer::makeClip(name, seconds, false, [fill](SoundBuffer& buffer) {
        fill(buffer);
        finish(buffer);
    });
}

}  // namespace

platform::AudioClipHandle makeClickSound() {
    return effect("click", 0.07f, [](SoundBuffer& buffer) {
        // The decay is short enough that only about 3% of the level is left when the release
        // starts at 0.05 s. The tone ends 0.01 s before the clip does.
        buffer.addTone({.duration = 0.06f,
                        .frequency = 1700.0f,
                        .endFrequency = 1300.0f,
                        .gain = 0.6f,
                        .attack = 0.002f,
                        .decay = 0.014f,
                        .release = 0.01f,
                        .partials = {{1.0f, 1.0f}, {2.0f, 0.25f}}});
        // The hiss covers only the first 12 ms, sharpening the onset and leaving the tail to the
        // tone.
        buffer.addNoise(
            {.duration = 0.012f, .gain = 0.15f, .attack = 0.001f, .decay = 0.004f, .smoothing = 0.2f, .seed = 3});
    });
}

platform::AudioClipHandle makeWrongSound() {
    return effect("wrong", 0.42f, [](SoundBuffer& buffer) {
        buffer.addTone({.duration = 0.17f,
                        .frequency = 233.0f,
                        .gain = 0.5f,
                        .attack = 0.005f,
                        .decay = 0.3f,
                        .release = 0.03f,
                        .partials = buzzy});
        // Starts 0.02 s after the first note has ended, so the two are heard apart, and ends at
        // 0.41 s, just inside the 0.42 s clip.
        buffer.addTone({.start = 0.19f,
                        .duration = 0.22f,
                        .frequency = 185.0f,
                        .endFrequency = 175.0f,
                        .gain = 0.5f,
                        .attack = 0.005f,
                        .decay = 0.3f,
                        .release = 0.05f,
                        .partials = buzzy});
    });
}

platform::AudioClipHandle makeDamageSound() {
    return effect("damage", 0.45f, [](SoundBuffer& buffer) {
        // The pitch drops almost two octaves. At 28 swings a second the vibrato makes about 12 of
        // them on the way, which roughens the fall.
        buffer.addTone({.duration = 0.42f,
                        .frequency = 420.0f,
                        .endFrequency = 110.0f,
                        .gain = 0.5f,
                        .attack = 0.004f,
                        .decay = 0.18f,
                        .release = 0.06f,
                        .vibratoRate = 28.0f,
                        .vibratoDepth = 0.8f,
                        .partials = buzzy});
        // Sounds under the first 0.16 s only, so the impact is noisy and the rest of the fall is
        // not.
        buffer.addNoise(
            {.duration = 0.16f, .gain = 0.35f, .attack = 0.002f, .decay = 0.05f, .smoothing = 0.6f, .seed = 7});
    });
}

platform::AudioClipHandle makeTumSound() {
    return effect("tum", 0.36f, [](SoundBuffer& buffer) {
        // Falls about an octave and a half; the quick decay puts most of the energy near the
        // start.
        buffer.addTone({.duration = 0.34f,
                        .frequency = 150.0f,
                        .endFrequency = 52.0f,
                        .gain = 0.7f,
                        .attack = 0.003f,
                        .decay = 0.1f,
                        .release = 0.05f,
                        .partials = {{1.0f, 1.0f}, {2.0f, 0.2f}}});
        // Heavy smoothing takes the hiss out of the burst, leaving a dull knock that fits the low
        // tone.
        buffer.addNoise(
            {.duration = 0.05f, .gain = 0.3f, .attack = 0.001f, .decay = 0.012f, .smoothing = 0.85f, .seed = 11});
    });
}

platform::AudioClipHandle makeBonusSound() {
    return effect("bonussnd", 0.8f, [](SoundBuffer& buffer) {
        const float notes[] = {72.0f, 76.0f, 79.0f, 84.0f, 88.0f};  // C major, climbing
        // Each note starts 0.07 s after the one before and is shorter by the same amount, so they
        // pile up into a chord and all end at 0.8 s. The last one starts at 0.28 s and lasts 0.52
        // s.
        for (int i = 0; i < 5; ++i) {
            buffer.addTone({.start = i * 0.07f,
                            .duration = 0.8f - i * 0.07f,
                            .frequency = noteFrequency(notes[i]),
                            .gain = 0.3f,
                            .attack = 0.004f,
                            .decay = 0.18f,
                            .release = 0.05f,
                            .partials = bell});
        }
    });
}

platform::AudioClipHandle makePearlSound() {
    return effect("pearl", 0.55f, [](SoundBuffer& buffer) {
        buffer.addTone({.duration = 0.5f,
                        .frequency = noteFrequency(88.0f),
                        .gain = 0.4f,
                        .attack = 0.003f,
                        .decay = 0.12f,
                        .release = 0.05f,
                        .partials = bell});
        // Seven semitones above the first note, a fifth, and struck while that one still rings. It
        // ends at 0.54 s, inside the clip.
        buffer.addTone({.start = 0.07f,
                        .duration = 0.47f,
                        .frequency = noteFrequency(95.0f),
                        .gain = 0.35f,
                        .attack = 0.003f,
                        .decay = 0.15f,
                        .release = 0.05f,
                        .partials = bell});
        // A small bubble rising under the chime.
        buffer.addTone({.duration = 0.09f,
                        .frequency = 600.0f,
                        .endFrequency = 1400.0f,
                        .gain = 0.12f,
                        .attack = 0.005f,
                        .release = 0.03f});
    });
}

platform::AudioClipHandle makeVictorySound() {
    return effect("victory", 1.9f, [](SoundBuffer& buffer) {
        const float run[] = {60.0f, 64.0f, 67.0f, 72.0f};
        // Notes start 0.14 s apart but last 0.16 s, so each release overlaps the next attack and
        // the run sounds joined. The last one reaches 0.58 s, just into the chord at 0.56 s.
        for (int i = 0; i < 4; ++i) {
            buffer.addTone({.start = i * 0.14f,
                            .duration = 0.16f,
                            .frequency = noteFrequency(run[i]),
                            .gain = 0.35f,
                            .attack = 0.01f,
                            .release = 0.04f,
                            .partials = brass});
        }
        // Three upper notes and a bass two octaves below the lowest of them. The test against 60
        // picks out the bass, which gets the softer partials and a higher gain, while the others
        // stay lower because three of them add up.
        for (const float note : {72.0f, 76.0f, 79.0f, 48.0f}) {
            buffer.addTone({.start = 0.56f,
                            .duration = 1.3f,
                            .frequency = noteFrequency(note),
                            .gain = note < 60.0f ? 0.4f : 0.25f,
                            .attack = 0.02f,
                            .decay = 0.9f,
                            .release = 0.35f,
                            .vibratoRate = 5.5f,
                            .vibratoDepth = 0.1f,
                            .partials = note < 60.0f ? warm : brass});
        }
        // Comes last so that it repeats the run and the chord alike. The chord ends at 1.86 s, so
        // its echo would last until 1.98 s; the part after 1.9 s is dropped and the closing fade
        // hides the cut.
        buffer.addEcho(0.12f, 0.2f);
    });
}

platform::AudioClipHandle makeDefeatSound() {
    return effect("musiclose", 2.3f, [](SoundBuffer& buffer) {
        const float fall[] = {67.0f, 66.0f, 65.0f};
        // Each note is a semitone lower and is followed by a 0.02 s gap.
        for (int i = 0; i < 3; ++i) {
            buffer.addTone({.start = i * 0.4f,
                            .duration = 0.38f,
                            .frequency = noteFrequency(fall[i]),
                            .gain = 0.4f,
                            .attack = 0.03f,
                            .release = 0.08f,
                            .vibratoRate = 4.0f,
                            .vibratoDepth = 0.15f,
                            .partials = brass});
        }
        // Starts at 1.2 s, where a fourth note of the loop would fall, so the rhythm carries on.
        // It sags by one and a half semitones under a wider vibrato than the notes before.
        buffer.addTone({.start = 1.2f,
                        .duration = 1.05f,
                        .frequency = noteFrequency(64.0f),
                        .endFrequency = noteFrequency(62.5f),
                        .gain = 0.4f,
                        .attack = 0.03f,
                        .decay = 1.2f,
                        .release = 0.3f,
                        .vibratoRate = 5.0f,
                        .vibratoDepth = 0.35f,
                        .partials = brass});
        // Two octaves below the start of the note above, and steady while that one slides away
        // from it.
        buffer.addTone({.start = 1.2f,
                        .duration = 1.05f,
                        .frequency = noteFrequency(40.0f),
                        .gain = 0.35f,
                        .attack = 0.03f,
                        .decay = 1.0f,
                        .release = 0.3f,
                        .partials = warm});
    });
}

}  // namespace content
