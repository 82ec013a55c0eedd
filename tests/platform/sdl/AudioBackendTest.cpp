// The audio backends' shared behaviour, run on the null backend (game time we move by hand) and
// on SDL's own device (the dummy driver, real time), then what is particular to each.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/NullAudioBackend.h"
#include "platform/sdl/SdlAudioBackend.h"

namespace {

using platform::AudioClip;
using platform::AudioClipHandle;
using platform::VoiceId;

// The tests play short generated clips, made by squareWave() and tone(), through a backend and ask
// about the voice ids that play() returns. NullDevice and SdlDevice offer the same make() and
// after(), so the AudioBackendContract fixture can run one set of tests on both, whether time is
// moved by hand or really passes. The tests after that set build a backend directly and look at
// what only it shows, such as played clips, cached conversions, channels and the opening of the
// device.
AudioClip::Samples squareWave(std::size_t length) {
    AudioClip::Samples samples(length);
    // Samples 0 to 19 are low, 20 to 39 high, and so on: one full wave every 40 samples.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 9000 : -9000;
    return samples;
}

AudioClipHandle tone(const std::string& name, float seconds, int sampleRate = 22050) {
    return std::make_shared<AudioClip>(name, sampleRate,
                                       squareWave(static_cast<std::size_t>(seconds * static_cast<float>(sampleRate))));
}

struct NullDevice {
    double now = 0;
    std::vector<std::string> log;
    // The backend's clock reads this object's now through a captured pointer, so the device must
    // stay in place and outlive the backend it makes.
    std::unique_ptr<platform::NullAudioBackend> make() {
        return std::make_unique<platform::NullAudioBackend>([this] { return now; });
    }
    // Lets seconds of time pass and says whether condition then holds.
    bool after(float seconds, const std::function<bool()>& condition) {
        // Time only moves here, so the condition is asked once: waiting longer could not change
        // the answer.
        now += seconds;
        return condition();
    }
};

struct SdlDevice {
    std::vector<std::string> log;
    std::unique_ptr<platform::SdlAudioBackend> make() {
        // SDL reads this variable when its audio starts, so it has to be set before the backend
        // opens a device. The dummy driver needs no sound hardware.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return std::make_unique<platform::SdlAudioBackend>([this](const std::string& line) { log.push_back(line); });
    }
    // Real time: waits at least seconds, then up to a few more for the device to catch up.
    bool after(float seconds, const std::function<bool()>& condition) {
        const auto start = std::chrono::steady_clock::now();
        const auto least = start + std::chrono::duration<float>(seconds);
        const auto most = least + std::chrono::seconds(3);
        // The condition is not asked before the least time is up, so one that already holds cannot
        // end the wait early. That matters when a test wants a sound to be still playing after a
        // while. From then on it is tried about every 10 ms until the deadline.
        while (std::chrono::steady_clock::now() < most) {
            if (std::chrono::steady_clock::now() >= least && condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last try, in case the condition came true during the final sleep.
        return condition();
    }
};

// The base class depends on the template parameter, so the typed tests have to reach its members
// through this->.
template <class Device>
class AudioBackendContract : public testing::Test {
protected:
    void SetUp() override { audio_ = device_.make(); }
    Device device_;
    // Declared after device_ and so destroyed before it, which both backends need because their
    // callbacks point into the device. The base type limits the shared tests to the common
    // interface.
    std::unique_ptr<platform::AudioBackend> audio_;
};

using Devices = testing::Types<NullDevice, SdlDevice>;
TYPED_TEST_SUITE(AudioBackendContract, Devices);

TYPED_TEST(AudioBackendContract, LoopPlaysUntilStopped) {
    auto& audio = *this->audio_;
    const VoiceId music = audio.play(tone("music", 0.05f), true, 1.0f);
    ASSERT_NE(music, 0u);
    EXPECT_TRUE(audio.isPlaying(music));
    // 0.2 s is about four times the clip's length, so a voice still playing then must have started
    // over.
    EXPECT_TRUE(this->device_.after(0.2f, [&] { return audio.isPlaying(music); }));
    audio.stop(music);
    EXPECT_FALSE(audio.isPlaying(music));
    // The id stays valid to pass after the voice is gone; a second stop() must find nothing to do.
    audio.stop(music);  // twice is harmless
}

TYPED_TEST(AudioBackendContract, OneShotPlaysForItsLength) {
    auto& audio = *this->audio_;
    const VoiceId click = audio.play(tone("click", 0.1f), false, 1.0f);
    EXPECT_TRUE(audio.isPlaying(click));
    EXPECT_TRUE(this->device_.after(0.1f, [&] { return !audio.isPlaying(click); }));
}

TYPED_TEST(AudioBackendContract, ManyVoicesAtOnceAndStoppingOneLeavesTheRest) {
    auto& audio = *this->audio_;
    const auto clip = tone("bubble", 0.05f);
    std::vector<VoiceId> voices;
    // All forty voices share one clip, so a clip's identity cannot serve as the voice's. The set
    // below has 40 entries only if no id was given out twice.
    for (int i = 0; i < 40; ++i) voices.push_back(audio.play(clip, true, 0.5f));
    EXPECT_EQ(std::set<VoiceId>(voices.begin(), voices.end()).size(), 40u);
    audio.stop(voices[5]);
    for (std::size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(audio.isPlaying(voices[i]), i != 5) << "voice " << i;
}

TYPED_TEST(AudioBackendContract, StoppingAnEndedVoiceLeavesTheOneAfterIt) {
    auto& audio = *this->audio_;
    const VoiceId old = audio.play(tone("tum", 0.05f), false, 1.0f);
    ASSERT_TRUE(this->device_.after(0.05f, [&] { return !audio.isPlaying(old); }));
    const VoiceId music = audio.play(tone("music", 0.05f), true, 1.0f);  // may take the old one's room
    // stop() has to go by the voice, not by the place it played in. If the new loop took over the
    // ended sound's place, a stop that looked only at the place would silence the music.
    audio.stop(old);
    EXPECT_TRUE(audio.isPlaying(music));
}

TYPED_TEST(AudioBackendContract, NoClipGivesAVoiceThatIsNotPlaying) {
    // A missing clip still gets a non-zero id, so callers can keep it and call setVolume() or
    // stop() on it without a check of their own.
    const VoiceId voice = this->audio_->play(nullptr, true, 1.0f);
    EXPECT_NE(voice, 0u);
    EXPECT_FALSE(this->audio_->isPlaying(voice));
    this->audio_->setVolume(voice, 0.5f);
    this->audio_->stop(voice);
}

TYPED_TEST(AudioBackendContract, PausingKeepsTheVoices) {
    auto& audio = *this->audio_;
    const VoiceId music = audio.play(tone("music", 0.05f), true, 1.0f);
    audio.pauseAll(true);
    // A voice started during the pause counts as playing too: isPlaying() says that a voice has
    // not ended or been stopped, not that it can be heard.
    const VoiceId whilePaused = audio.play(tone("music2", 0.05f), true, 1.0f);
    EXPECT_TRUE(audio.isPlaying(music));
    EXPECT_TRUE(audio.isPlaying(whilePaused));
    audio.pauseAll(false);
    EXPECT_TRUE(audio.isPlaying(music));
}

TYPED_TEST(AudioBackendContract, MasterVolumeStaysBetweenMuteAndFull) {
    // Values outside the range are pulled to the nearest end: -1 is kept as 0 and 3 as 1.
    const struct {
        float asked, kept;
    } cases[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        this->audio_->setMasterVolume(c.asked);
        EXPECT_FLOAT_EQ(this->audio_->masterVolume(), c.kept) << c.asked;
    }
}

TEST(NullAudioBackend, RemembersTheClipsPlayedAndTheirVolumes) {
    platform::NullAudioBackend audio;
    const VoiceId music = audio.play(tone("music", 1), true, 0.8f);
    audio.play(tone("click", 0.1f), false, 1.0f);
    // A play without a clip leaves no name behind, so the list below has two entries for three
    // calls.
    audio.play(nullptr, false, 1.0f);
    EXPECT_EQ(audio.playedClips(), (std::vector<std::string>{"music", "click"}));
    EXPECT_FLOAT_EQ(audio.volume(music), 0.8f);
    audio.setVolume(music, 0.25f);
    EXPECT_FLOAT_EQ(audio.volume(music), 0.25f);
    // Without a clock a one-shot is over at once; the loop goes on.
    EXPECT_EQ(audio.playingCount(), 1);
    audio.pauseAll(true);
    EXPECT_TRUE(audio.paused());
}

TEST(SdlAudioBackend, ClipsAreConvertedOnceAndFreedOnceLetGoAndSilent) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    auto clip = tone("pearl", 0.05f);
    const VoiceId first = audio->play(clip, false, 1.0f);
    // The second play of the same clip must reuse the first conversion, so the count stays at 1.
    audio->play(clip, false, 1.0f);
    EXPECT_EQ(audio->cachedClipCount(), 1u);

    // Let go while it sounds: it plays on, and a new clip is converted besides it.
    const VoiceId music = audio->play(tone("music", 0.05f), true, 1.0f);
    const VoiceId other = audio->play(tone("other", 0.05f), false, 1.0f);
    EXPECT_TRUE(audio->isPlaying(music));
    // The three are pearl, music and other.
    EXPECT_EQ(audio->cachedClipCount(), 3u);

    audio->stop(music);
    // Drops the test's own handle to pearl. Together with the stopped loop and the ended
    // one-shots, nothing needs the three old clips any longer.
    clip.reset();
    ASSERT_TRUE(device.after(0.05f, [&] { return !audio->isPlaying(first) && !audio->isPlaying(other); }));
    // The count is taken after one more play: by then the old conversions must have been let go,
    // leaving only this clip, so it falls from 3 to 1.
    audio->play(tone("last", 0.05f), false, 1.0f);
    EXPECT_EQ(audio->cachedClipCount(), 1u);
}

TEST(SdlAudioBackend, ChannelsAreAddedWhenAllAreBusy) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    EXPECT_EQ(audio->channelCount(), platform::SdlAudioBackend::kFirstChannels);
    const auto clip = tone("loop", 0.05f);
    // Loops do not end by themselves, so none of the twenty gives its channel up and each needs
    // its own.
    for (int i = 0; i < 20; ++i) audio->play(clip, true, 1.0f);
    EXPECT_GE(audio->channelCount(), 20);
}

TEST(SdlAudioBackend, AClipWithoutSamplesIsReportedAndDoesNotPlay) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    auto empty = std::make_shared<AudioClip>("nothing", 44100, AudioClip::Samples{});
    const VoiceId voice = audio->play(empty, true, 1.0f);
    // Played twice but reported once: the log below is compared whole, so a second line for the
    // same clip would fail.
    audio->play(empty, true, 1.0f);
    EXPECT_FALSE(audio->isPlaying(voice));
    EXPECT_EQ(device.log, (std::vector<std::string>{"AUDIO: clip 'nothing' has no samples to play"}));
}

// Music is made on demand: a loop asked for before its clip is made counts as playing at once,
// and sounds from the first update() after the clip is ready; a one-shot is made on the spot.
TEST(SdlAudioBackend, ALoopWaitsForItsClipAndAOneShotIsMadeAtOnce) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    std::atomic<int> made{0};
    auto later = [&made](const std::string& name) {
        return std::make_shared<AudioClip>(name, 22050, 4410, [&made] {
            ++made;
            return squareWave(4410);
        });
    };
    const AudioClipHandle music = later("music"), click = later("click");

    const VoiceId loop = audio->play(music, true, 1.0f);
    EXPECT_TRUE(audio->isPlaying(loop));
    EXPECT_FALSE(music->ready()) << "the loop's clip is not made inside play()";
    // The clip is made on a worker: it can turn ready between an update() and the check, so the
    // update that must put the loop on the mixer comes after it is seen ready.
    EXPECT_TRUE(device.after(0.0f, [&] {
        audio->update();
        return music->ready();
    }));
    audio->update();
    EXPECT_TRUE(audio->isPlaying(loop));
    EXPECT_EQ(audio->cachedClipCount(), 1u) << "the loop is on the mixer once its clip is made";

    const VoiceId once = audio->play(click, false, 1.0f);
    EXPECT_TRUE(click->ready());
    EXPECT_TRUE(audio->isPlaying(once));
    EXPECT_EQ(made.load(), 2);

    const VoiceId stopped = audio->play(later("never"), true, 1.0f);
    audio->stop(stopped);
    audio->update();
    EXPECT_FALSE(audio->isPlaying(stopped));
    EXPECT_EQ(made.load(), 2) << "a loop stopped before it started is never made";
}

// The device opens after the game's first frame (its first update), not when the backend is made:
// a loop whose clip is still to be made waits without it; a sound that can play opens it at once.
TEST(SdlAudioBackend, TheDeviceOpensAtTheFirstUpdateOrASoundThatCanPlay) {
    // SDL keeps this state for the whole process, so the test can only tell who opened the device
    // if it starts out closed.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "sound is already open in this process";
    SdlDevice device;
    auto audio = device.make();
    const AudioClipHandle music = std::make_shared<AudioClip>("music", 22050, 4410, [] { return squareWave(4410); });
    const VoiceId loop = audio->play(music, true, 1.0f);
    EXPECT_TRUE(audio->isPlaying(loop));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "made, and asked for a loop still to be made";
    audio->update();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the first update opens the device";

    // Destroying the backend must close SDL's audio again, which gives the second half the same
    // closed start.
    audio.reset();
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    audio = device.make();
    // No update() is called on this backend, so the open device checked below can only come from
    // play().
    audio->play(tone("click", 0.05f), false, 1.0f);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a one-shot ready to play opens it";
}

// The device runs at 44.1 kHz: a clip made at half that rate is converted, not played twice as fast.
// Measured against a clip of the device's own rate started with it, so that the device's clock
// decides, not how late a busy machine wakes this thread: played too fast, the slow clip would
// end almost half a second before the other; converted, it outlasts the other by 50 ms.
TEST(SdlAudioBackend, AClipOfAnotherRateLastsItsOwnLength) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    audio->pauseAll(true);  // both start in the same mix
    const VoiceId slow = audio->play(tone("slow", 1.0f, 22050), false, 1.0f);
    const VoiceId own = audio->play(tone("own", 0.95f, 44100), false, 1.0f);
    audio->pauseAll(false);
    const auto start = std::chrono::steady_clock::now();
    bool slowEndedFirst = false;
    for (bool ownOn = true; ownOn && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);) {
        const bool slowGone = !audio->isPlaying(slow);
        ownOn = audio->isPlaying(own);  // read after: both may end between the two reads
        slowEndedFirst = slowEndedFirst || (slowGone && ownOn);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(audio->isPlaying(own)) << "the clip of the device's rate never ended";
    EXPECT_FALSE(slowEndedFirst) << "the clip of half the rate ended while the other still played";
}

// Paused, the device mixes nothing, so a one-shot is held where it was and ends once resumed.
TEST(SdlAudioBackend, PausingHoldsAOneShotUntilResumed) {
    SdlDevice device;
    auto audio = device.make();
    if (audio->silent()) GTEST_SKIP() << "no dummy audio device here";
    audio->pauseAll(true);
    const VoiceId click = audio->play(tone("click", 0.05f), false, 1.0f);
    // The wait is four times the clip's length, so without the pause the sound would long be over.
    EXPECT_TRUE(device.after(0.2f, [&] { return audio->isPlaying(click); }));
    audio->pauseAll(false);
    EXPECT_TRUE(device.after(0.05f, [&] { return !audio->isPlaying(click); }));
}

TEST(SdlAudioBackend, NoDeviceIsOneLineAndThenSilence) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv() may invalidate the pointer from getenv(). That pointer
    // is later only compared with null, to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> log;
    {
        // The backend lives in its own scope, so it is gone before the lines are counted and the
        // variable is put back.
        platform::SdlAudioBackend audio([&](const std::string& line) { log.push_back(line); });
        EXPECT_TRUE(audio.silent());
        const VoiceId music = audio.play(tone("music", 0.05f), true, 1.0f);
        const VoiceId click = audio.play(tone("click", 0.05f), false, 1.0f);
        // Without a device voices still count as playing, so code that waits on them behaves as it
        // would with sound.
        EXPECT_TRUE(audio.isPlaying(music));
        EXPECT_TRUE(audio.isPlaying(click));
        audio.pauseAll(true);
        audio.setMasterVolume(0.0f);
        audio.stop(music);
        EXPECT_FALSE(audio.isPlaying(music));
    }
    // Two plays, a pause and a volume change must add nothing to the one line about the missing
    // device.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("AUDIO: no sound device (", 0), 0u) << log[0];
    // The environment belongs to the whole process, so it is restored for the tests that run after
    // this one.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
