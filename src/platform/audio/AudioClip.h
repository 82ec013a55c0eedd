// A sound clip as content synthesises it: mono float samples in -1..1 at a sample rate.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

using AudioClipHandle = std::shared_ptr<const AudioClip>;

}  // namespace platform
