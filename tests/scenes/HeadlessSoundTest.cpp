// Without a sound device nothing is synthesised: the menu music, the button clicks, a level and
// its result play (they are counted), yet no clip of the shared library is ever made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/SoundLibrary.h"
#include "scenes/FrontEndFixture.h"

namespace pearlsea_test {
namespace {

TEST_F(FrontEndTest, AHeadlessRunThroughALevelMakesNoSound) {
    boot();
    tap("PlayButton");
    tap("ChaptersRect", 0);
    tap("LevelsRect", 0);
    for (int i = 0; i < 200 && engine->scenes().activeScene()->buildIndex() != 1; ++i) frames(1);
    ASSERT_EQ(engine->scenes().activeScene()->buildIndex(), 1);
    frames(30);
    press(platform::Key::N, 1);  // the win key: result screen, victory jingle
    ASSERT_THAT(panels(), ::testing::ElementsAre("result", "background"));

    EXPECT_GT(plays("victory"), 0);
    EXPECT_GT(plays("click"), 0);
    EXPECT_GT(trackPlays()[0], 0);
    const content::SoundLibrary& library = content::SoundLibrary::shared();
    for (const auto& clip : library.clips()) EXPECT_FALSE(clip->ready()) << clip->name();
    for (const auto& track : library.music()) EXPECT_FALSE(track->ready()) << track->name();
}

}  // namespace
}  // namespace pearlsea_test
