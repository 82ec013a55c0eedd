// Background music: calm, slow underwater loops (a soft chord pad, a plucked bass line, a bell-like
// melody and the odd bubble), each 15 to 40 seconds and seamless when repeated.
#pragma once

#include "platform/audio/AudioClip.h"

namespace content {

inline constexpr int musicTrackCount = 3;

// Track `index` (0 .. musicTrackCount - 1): "music_lagoon", "music_deep", "music_drift". The clip
// is synthesised when first wanted (a few tens of milliseconds): a device backend makes it on a
// worker thread and starts it when it is ready.
platform::AudioClipHandle makeMusicTrack(int index);

}  // namespace content
