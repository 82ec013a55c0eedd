/*
 * Runs a mute button inside a real engine with a null audio backend and an in-memory preferences
 * store. A click goes from the button to the engine's master volume, to one stored flag and, by
 * the next frame, to the speaker picture. The fixture installs the store before any component
 * runs, because the button and the restore step both reach it through the global preferences.
 */
#include <gtest/gtest.h>

#include "platform/audio/MasterVolume.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/MemoryPreferences.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/scene/EngineFixture.h"
#include "platform/ui/MuteButton.h"
#include "platform/ui/UiWidgets.h"

namespace pearlsea_test {
namespace {

class MasterVolumeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::PlayerPrefs::install(&store);
        engine->setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    }
    void TearDown() override {
        // The engine goes first, so whatever runs while it shuts down still finds the installed
        // store; the global pointer is then cleared before the store member dies.
        EngineTest::TearDown();
        platform::PlayerPrefs::install(nullptr);
    }
    platform::MemoryPreferences store;
};

TEST_F(MasterVolumeTest, TheSpeakerButtonMutesAndUnmutesAndTheChoiceIsKept) {
    GameObject& speaker = scene().createObject("SoundButton");
    auto& image = speaker.addComponent<platform::ui::Image>();
    auto& button = speaker.addComponent<platform::ui::Button>();
    speaker.addComponent<platform::ui::MuteButton>();
    frames(1);
    EXPECT_EQ(image.sprite, "speaker_on");
    button.onClick.invoke();
    frames(1);
    EXPECT_EQ(engine->audio().masterVolume(), 0.0f);
    EXPECT_EQ(store.getInt(platform::MasterVolume::kKey), 1);
    EXPECT_EQ(image.sprite, "speaker_off");
    EXPECT_FALSE(store.hasKey("MUSIC")) << "the game's own sound settings are left alone";
    EXPECT_FALSE(store.hasKey("SFX"));

    // A later run starts muted.
    engine->setAudioBackend(std::make_unique<platform::NullAudioBackend>());
    // A new backend starts at full volume, so the 0 below can only come from the stored flag of 1.
    EXPECT_EQ(engine->audio().masterVolume(), 1.0f);
    platform::MasterVolume::restore(*engine);
    EXPECT_EQ(engine->audio().masterVolume(), 0.0f);
    button.onClick.invoke();
    EXPECT_EQ(engine->audio().masterVolume(), 1.0f);
}

}  // namespace
}  // namespace pearlsea_test
