// The game's short sounds, synthesised: each about a tenth of a second to two seconds, silent at
// both ends, peaking at 0.8. Clip names are the names of the scene's sound objects.
#pragma once

#include "platform/audio/AudioClip.h"

namespace content {

platform::AudioClipHandle makeClickSound();    // "click": a soft, bright tick for an open button
platform::AudioClipHandle makeWrongSound();    // "wrong": two low buzzy notes falling, for a locked button
platform::AudioClipHandle makeDamageSound();   // "damage": a falling buzz with a crunch, health lost
platform::AudioClipHandle makeTumSound();      // "tum": a dull thump, an enemy school striking
platform::AudioClipHandle makeBonusSound();    // "bonussnd": a rising sparkle, a power-up taken
platform::AudioClipHandle makePearlSound();    // "pearl": a two-note chime, a pearl collected
platform::AudioClipHandle makeVictorySound();  // "victory": a bright major fanfare
platform::AudioClipHandle makeDefeatSound();   // "musiclose": a slow falling "wah-wah", a level lost

}  // namespace content
