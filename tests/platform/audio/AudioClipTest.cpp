// Clips made on demand: made once whoever asks first, off the asking thread after prepare(), and
// never when nobody asks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/audio/AudioClip.h"

namespace {

using platform::AudioClip;

// Counts how often a clip is made and remembers the thread that made it. The maker holds a pointer
// to this object, so it must outlive its clips: the tests declare it first, and locals are
// destroyed in reverse order.
struct Counted {
    std::atomic<int> made{0};
    std::atomic<std::thread::id> on{};
    std::shared_ptr<const AudioClip> clip(std::size_t length = 100) {
        return std::make_shared<const AudioClip>("made", 22050, length, [this, length] {
            ++made;
            on = std::this_thread::get_id();
            return AudioClip::Samples(length, 7);
        });
    }
};

TEST(AudioClip, AClipNobodyAsksForIsNeverMadeButKnowsItsLength) {
    Counted counted;
    {
        const auto clip = counted.clip(2205);
        EXPECT_FALSE(clip->ready());
        // The length is known without making a sample: 2205 / 22050 = 0.1 seconds.
        EXPECT_FLOAT_EQ(clip->seconds(), 0.1f);
        EXPECT_EQ(clip->name(), "made");
    }
    // Read after the block has dropped the clip, so its destruction is shown not to make it
    // either.
    EXPECT_EQ(counted.made.load(), 0);
}

TEST(AudioClip, TheFirstAskMakesItOnItsThreadOnce) {
    Counted counted;
    const auto clip = counted.clip();
    EXPECT_EQ(clip->samples().size(), 100u);
    EXPECT_EQ(clip->samples()[0], 7);
    clip->prepare();  // already there: nothing more
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(counted.made.load(), 1);
    EXPECT_EQ(counted.on.load(), std::this_thread::get_id());
}

TEST(AudioClip, PrepareMakesItOnAWorkerAndSamplesWaitsForIt) {
    Counted counted;
    const auto clip = counted.clip();
    clip->prepare();
    // A second call while the first may still be running must not start the maker again.
    clip->prepare();
    EXPECT_EQ(clip->samples().size(), 100u);
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(counted.made.load(), 1);
    EXPECT_NE(counted.on.load(), std::this_thread::get_id());
}

TEST(AudioClip, AClipDroppedWhileItsWorkerRunsWaitsForIt) {
    Counted counted;
    // The temporary handle dies at the end of this statement. The destructor has to wait for the
    // worker, which still uses counted, so the count is already 1 on the next line.
    counted.clip(200000)->prepare();  // the last handle goes at once
    EXPECT_EQ(counted.made.load(), 1);
}

TEST(AudioClip, GivenSamplesAreReadyAtOnce) {
    const AudioClip clip("given", 44100, AudioClip::Samples{1, 2, 3});
    EXPECT_TRUE(clip.ready());
    EXPECT_EQ(clip.length(), 3u);
    EXPECT_EQ(clip.samples(), (AudioClip::Samples{1, 2, 3}));
}

}  // namespace
