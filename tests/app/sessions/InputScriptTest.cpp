/*
 * Checks how input scripts are parsed, loaded and applied to an engine, and how bad or oversized
 * ones are refused. Parsing yields either a script or an error string that starts with the source
 * name and line number, so the tests look at which alternative they hold before reading it. The
 * engine tests apply the input of a frame first and run that frame afterwards, as the script's
 * effects must be in place when the engine reads them. A click that cannot be made gives a code
 * and a message instead of a parse error, since only the live scene can tell. The last tests hold
 * scripts and recorded sessions to the same limits on frames, line length and file size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/RunTool.h"
#include "app/sessions/InputScript.h"
#include "app/sessions/SessionFile.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiWidgets.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// For scripts that must be valid. A parse error is added as a failure without leaving the test,
// because a helper that returns a value cannot use ASSERT; the empty script returned then lets the
// caller run on to its own checks.
InputScript parsed(const std::string& text) {
    auto result = InputScript::parse(text, "script");
    if (auto* error = std::get_if<std::string>(&result)) {
        ADD_FAILURE() << *error;
        return std::get<InputScript>(InputScript::parse("", "script"));
    }
    return std::get<InputScript>(std::move(result));
}

struct BadLine {
    const char* line;
    const char* says;
};

// Each message is matched only in part, so a case pins the reason for the refusal and not the full
// wording.
TEST(InputScriptTest, ABadLineIsReportedWithItsNumber) {
    const BadLine cases[] = {
        {"0 key A down", "frame must be a whole number from 1 to 99999999"},
        {"x key A down", "frame must be a whole number"},
        {"5", "a command must follow the frame"},
        {"5 press A", "unknown command 'press'"},
        {"5 key Q down", "unknown key 'Q'"},
        {"5 key A sideways", "expected down or up"},
        {"5 key A", "expected: FRAME key NAME down|up"},
        {"5 touch 10 down", "expected: FRAME touch X Y down|up"},
        {"5 touch 10 y down", "two numbers of pixels"},
        {"5 tap 10 20 down", "expected: FRAME tap X Y"},
        {"5 click", "expected: FRAME click NAME [INDEX]"},
        {"5 click LevelsRect -1", "child index must be a whole number from 0 on"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.line);
        auto result = InputScript::parse(std::string("# a comment\n\n1 key N down\n") + c.line + "\n", "in.txt");
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        const std::string& error = std::get<std::string>(result);
        EXPECT_THAT(error, StartsWith("in.txt:4: "));
        EXPECT_THAT(error, HasSubstr(c.says));
    }
}

TEST(InputScriptTest, AMissingFileIsAnErrorNotAnEmptyScript) {
    auto result = InputScript::load("/nonexistent/input.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_THAT(std::get<std::string>(result), HasSubstr("/nonexistent/input.txt"));
}

class InputScriptEngineTest : public ::testing::Test {
protected:
    // The scene starts empty, so the objects a test makes are the only ones a click can find. It
    // has to be loaded before button() is called, which creates its object in the active scene.
    void SetUp() override {
        engine = std::make_unique<platform::Engine>();
        engine->console().setEcho(false);
        engine->scenes().addScene("test", [](platform::Scene&) {});
        engine->scenes().loadScene("test");
    }
    // Applies the frame as the runner does, then runs it.
    int run(InputScript& script, int frame) {
        std::string error;
        const int code = script.applyBefore(frame, *engine, error);
        lastError = error;
        engine->frame(1.0f / 60.0f);
        return code;
    }
    // Every press adds the name and a semicolon to clicks, so one string shows both which buttons
    // were pressed and in what order. With a parent the button becomes a child that a click can
    // reach by index.
    platform::ui::Button& button(const std::string& name, platform::GameObject* parent = nullptr) {
        auto& b = engine->activeScene().createObject(name, parent).addComponent<platform::ui::Button>();
        b.onClick.addListener([this, name] { clicks += name + ";"; });
        return b;
    }

    std::unique_ptr<platform::Engine> engine;
    std::string lastError;
    std::string clicks;
};

TEST_F(InputScriptEngineTest, KeysAndTouchesApplyBeforeTheirFrameInFrameOrder) {
    // Written out of order; a file from Windows keeps working.
    InputScript script = parsed("3 key N up\r\n1 key n down   # any case\r\n2 touch 100 200 down\n4 tap 640 360\n");
    const platform::Input& input = engine->input();
    std::string error;
    // The test calls applyBefore itself instead of run(), so it can look at the input between
    // applying it and running the frame.
    script.applyBefore(1, *engine, error);
    EXPECT_TRUE(input.key(platform::Key::N));
    EXPECT_TRUE(input.keyDown(platform::Key::N));
    engine->frame(1.0f / 60.0f);
    EXPECT_TRUE(input.key(platform::Key::N)) << "held until released";

    script.applyBefore(2, *engine, error);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_FLOAT_EQ(input.touches()[0].x, 100);
    EXPECT_FLOAT_EQ(input.touches()[0].y, 200);
    ASSERT_EQ(input.pointerEvents().size(), 1u) << "a touch reaches the UI too";
    EXPECT_TRUE(input.pointerEvents()[0].down);
    engine->frame(1.0f / 60.0f);

    script.applyBefore(3, *engine, error);
    EXPECT_FALSE(input.key(platform::Key::N));
    EXPECT_EQ(input.touchCount(), 1) << "the touch of frame 2 is still held";
    engine->frame(1.0f / 60.0f);

    script.applyBefore(4, *engine, error);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_TRUE(input.pointerEvents()[0].down);
    engine->frame(1.0f / 60.0f);
    script.applyBefore(5, *engine, error);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_FALSE(input.pointerEvents()[0].down) << "a tap lifts on the next frame";
    // No touch is left, not even the one put down on frame 2, which the script never lifts with a
    // line of its own.
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(script.lastFrame(), 5);
}

TEST_F(InputScriptEngineTest, AClickInvokesTheActiveButtonOnTheObjectOrItsChild) {
    platform::GameObject& list = engine->activeScene().createObject("LevelsRect");
    button("first", &list);
    button("second", &list);
    button("PlayButton");
    // The index counts children from 0 in the order they were made, so LevelsRect 1 is "second".
    // Lines for the same frame run in the order written, hence "PlayButton;second;" after frame 1.
    InputScript script = parsed("1 click PlayButton\n1 click LevelsRect 1\n2 click LevelsRect 0\n");
    EXPECT_EQ(run(script, 1), 0) << lastError;
    EXPECT_EQ(clicks, "PlayButton;second;");
    EXPECT_EQ(run(script, 2), 0) << lastError;
    EXPECT_EQ(clicks, "PlayButton;second;first;");
}

TEST_F(InputScriptEngineTest, AClickOnAMissingOrHiddenButtonFailsWithCodeThree) {
    platform::GameObject& panel = engine->activeScene().createObject("menu");
    // The panel stays active while its only child is hidden, so the lookup by index gets past the
    // panel and must then refuse the child.
    button("hiddenChild", &panel).gameObject().setActive(false);
    button("hidden").gameObject().setActive(false);
    button("locked").interactable = false;
    engine->activeScene().createObject("label");
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"1 click nothing", "no active object named 'nothing'"},
        {"1 click hidden", "no active object named 'hidden'"},
        {"1 click menu 0", "'hiddenChild' is hidden"},
        {"1 click menu 3", "'menu' has 1 children"},
        {"1 click label", "'label' has no button"},
        {"1 click locked", "cannot be pressed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script = parsed(c.line);
        std::string error;
        EXPECT_EQ(script.applyBefore(1, *engine, error), InputScript::kClickFailed);
        EXPECT_THAT(error, HasSubstr("script:1: frame 1: "));
        EXPECT_THAT(error, HasSubstr(c.says));
    }
    // Checked once after all cases: a refused click must not have run any handler.
    EXPECT_EQ(clicks, "");
}

TEST_F(InputScriptEngineTest, AClickWhoseHandlerStopsIsReportedAndTheRunGoesOn) {
    // This listener comes after the one from button(). Looking up an object that does not exist
    // stops it, which must end as a console line and leave the result code at 0.
    button("QuitButton").onClick.addListener([] { platform::GameObject::find("absent")->setActive(false); });
    InputScript script = parsed("1 click QuitButton\n");
    EXPECT_EQ(run(script, 1), 0);
    EXPECT_TRUE(
        engine->console().contains("SCENE: Button.onClick on 'QuitButton' stopped: no active object named 'absent'"));
}

TEST(InputScriptFileTest, LoadsAScriptFromAFile) {
    const std::string path = ::testing::TempDir() + "pearlsea_input_script.txt";
    std::ofstream(path) << "12 key D down\n40 key D up\n70 tap 640 360\n";
    auto result = InputScript::load(path);
    // The file is removed before the checks, so a failing one does not leave it behind. The script
    // has been read by then.
    std::remove(path.c_str());
    ASSERT_TRUE(std::holds_alternative<InputScript>(result)) << std::get<std::string>(result);
    // The tap on frame 70 lifts on frame 71.
    EXPECT_EQ(std::get<InputScript>(result).lastFrame(), 71);
}

}  // namespace

namespace {

// Scripts and recorded sessions have the command line's bounds: a frame past them, an endless
// file or an overlong line is refused with the line named, and an error quotes a long line cut
// as a console line is (not the whole of it).
TEST(InputBoundsTest, FramesFilesAndLinesPastTheBoundsAreRefusedWithTheLine) {
    struct Case {
        const char* why;
        std::string text;
        bool session;
        const char* says;
    };
    const std::string huge(10 * 1024 * 1024, 'x');
    // A tap needs the frame after its own for the lift, and 2147483647 + 1 does not fit an int, so
    // such a frame has to be refused while parsing. In the two long line cases the bad line is the
    // second, which shows that the line count is right there too.
    const std::vector<Case> cases = {
        {"a tap on the last int frame", "2147483647 tap 10 10\n", false,
         "s:1: the frame must be a whole number from 1 to 99999999"},
        {"a key past the bound", "100000000 key A down\n", false, "s:1: the frame must be"},
        {"a ten megabyte line", "1 key A down\n" + huge + "\n", false, "s:2: the line is longer than 4096 bytes"},
        {"a session that ends too late", "session 1\nend 2147483647\n", true,
         "s:2: a session runs at most 100000000 frames"},
        {"a session input too late", "session 1\n2147483647 key A down\n", true, "s:2: the frame must be"},
        {"a session with a ten megabyte line", "session 1\n1 key A " + huge + "\n", true, "s:2: the line is longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        if (c.session) {
            auto parsed = app::SessionFile::parse(c.text, "s");
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
            error = std::get<std::string>(parsed);
        } else {
            auto parsed = InputScript::parse(c.text, "s");
            ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
            error = std::get<std::string>(parsed);
        }
        EXPECT_THAT(error, ::testing::HasSubstr(c.says));
        // The overlong lines hold ten megabytes, so a message below 1200 bytes cannot be quoting
        // them whole.
        EXPECT_LT(error.size(), 1200u);
    }
}

// /dev/zero never ends and never holds a line break, so neither the end of the file nor the end of
// a line can stop the reading. Only the limit on the size does, for scripts and sessions alike.
TEST(InputBoundsTest, AnEndlessFileIsRefusedAtTheBound) {
    for (const char* option : {"--input", "--replay"}) {
        SCOPED_TRACE(option);
        const pearlsea_test::RunResult run =
            pearlsea_test::runGame(std::string("--headless --frames 5 ") + option + " /dev/zero");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_THAT(run.output, ::testing::HasSubstr("'/dev/zero' is larger than 64 MB"));
    }
}

}  // namespace
