#include "content/SoundLibrary.h"

#include <future>

#include "content/MusicTracks.h"
#include "content/SoundEffects.h"

namespace content {

SoundLibrary::SoundLibrary() {
    // The music is most of the work; each track is built on its own thread.
    std::vector<std::future<platform::AudioClipHandle>> tracks;
    for (int i = 0; i < content::musicTrackCount; ++i) tracks.push_back(std::async(std::launch::async, makeMusicTrack, i));
    clips_ = {makeClickSound(), makeWrongSound(), makeDamageSound(),  makeTumSound(),
              makeBonusSound(), makePearlSound(), makeVictorySound(), makeDefeatSound()};
    for (auto& track : tracks) music_.push_back(track.get());
}

const SoundLibrary& SoundLibrary::shared() {
    static const SoundLibrary library;
    return library;
}

const platform::AudioClipHandle& SoundLibrary::clip(Sound sound) const { return clips_[static_cast<std::size_t>(sound)]; }

const platform::AudioClipHandle& SoundLibrary::musicTrack(int index) const {
    const int count = musicTrackCount();
    return music_[static_cast<std::size_t>(((index % count) + count) % count)];
}

}  // namespace content
