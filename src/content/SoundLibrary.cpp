/*
 * Fills two lists of clip handles once, then hands out references into them. Sounds are found by
 * position, so the constructor's order must match Sound.
 */
#include "content/SoundLibrary.h"

#include "content/MusicTracks.h"
#include "content/SoundEffects.h"

namespace content {

SoundLibrary::SoundLibrary()
    : clips_{makeClickSound(), makeWrongSound(), makeDamageSound(),  makeTumSound(),
             makeBonusSound(), makePearlSound(), makeVictorySound(), makeDefeatSound()} {
    for (int i = 0; i < content::musicTrackCount; ++i) music_.push_back(makeMusicTrack(i));
}

const SoundLibrary& SoundLibrary::shared() {
    // Initialised once, even if threads race here.
    static const SoundLibrary library;
    return library;
}

const platform::AudioClipHandle& SoundLibrary::clip(Sound sound) const {
    return clips_[static_cast<std::size_t>(sound)];
}

const platform::AudioClipHandle& SoundLibrary::musicTrack(int index) const {
    const int count = musicTrackCount();
    // The second modulo brings negatives into range: with 3 tracks, -1 gives 2.
    return music_[static_cast<std::size_t>(((index % count) + count) % count)];
}

}  // namespace content
