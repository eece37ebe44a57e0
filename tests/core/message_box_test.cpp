// Information and yes/no boxes, answered by the scripted dialog backend.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/platform/fake/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace Platform;

// The fixture turns scripted dialogs on before each test and off after it, so boxes are answered
// by scriptBoxAnswer instead of being shown. Input is reset so that keys held by an earlier test
// do not carry over.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scriptDialogs(true);
        Input::raw() = RawInput{};
    }
    void TearDown() override { scriptDialogs(false); }
};

TEST_F(MessageBoxTest, QuestionIsTrueOnlyForYes)
{
    // The result is true only for a question answered yes. A failed box, or a yes to a box that
    // was not a question, gives false.
    struct Case { int answer; bool question; bool result; } cases[] = {
        {kBoxYes, true, true}, {kBoxNo, true, false}, {kBoxFailed, true, false},
        {kBoxOk, false, false}, {kBoxYes, false, false},
    };
    for (auto c : cases) {
        scriptBoxAnswer(c.answer);
        EXPECT_EQ(App::messageBox("Caption", "Text?", c.question), c.result) << c.answer;
    }
    // All five calls count as shown boxes; the caption and text recorded are the last ones.
    EXPECT_EQ(scriptedView().boxes, 5);
    EXPECT_EQ(scriptedView().boxCaption, "Caption");
    EXPECT_EQ(scriptedView().boxText, "Text?");
    scriptBoxAnswer(kBoxYes);
    EXPECT_TRUE(App::messageBox(std::string("c"), std::string("t"), true));
}

TEST_F(MessageBoxTest, InfoBoxGivesTheBoxResult)
{
    scriptBoxAnswer(kBoxOk);
    EXPECT_EQ(App::infoBox(std::string("c"), std::string("t")), kBoxOk);
    // Each scripted answer is used once, so the unscripted second box reports kBoxFailed.
    EXPECT_EQ(App::infoBox(std::string("c"), std::string("t")), kBoxFailed); // nothing scripted
    scriptBoxAnswer(kBoxOk);
    App::infoBox("c", "t");
    EXPECT_EQ(scriptedView().boxes, 3);
}

TEST_F(MessageBoxTest, NullTextsShowNothingAndReleaseNothing)
{
    Input::setKey('A', true);
    scriptBoxAnswer(kBoxYes);
    // A null caption or text returns without a box and without releasing input, so A is still
    // down.
    EXPECT_FALSE(App::messageBox(nullptr, "t", true));
    EXPECT_FALSE(App::messageBox("c", nullptr, true));
    App::infoBox(nullptr, "t");
    EXPECT_EQ(scriptedView().boxes, 0);
    EXPECT_TRUE(Input::raw().keyDown['A']);
}

TEST_F(MessageBoxTest, EveryBoxReleasesHeldInputs)
{
    Input::setKey('A', true);
    Input::setButton(0, true);
    RawInput& r = Input::raw();
    // The changed flags are cleared first, so seeing them set afterwards proves the box released
    // the key and button.
    r.keyChanged['A'] = r.buttonChanged[0] = false;
    scriptBoxAnswer(kBoxNo);
    App::messageBox("c", "t", true);
    EXPECT_FALSE(r.keyDown['A']);
    EXPECT_TRUE(r.keyChanged['A']);
    EXPECT_FALSE(r.buttonDown[0]);
    EXPECT_TRUE(r.buttonChanged[0]);
}

TEST(MessageBoxWithoutDisplay, AFailedBoxNeverAnswersYes)
{
    // No display at all: the real box cannot be shown.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EXPECT_FALSE(App::messageBox("c", "t", true));
    EXPECT_EQ(App::infoBox(std::string("c"), std::string("t")), kBoxFailed);
}

} // namespace
