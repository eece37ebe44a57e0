// The text-input dialog's rules, played through the scripted dialog backend:
// lengths, selection, buttons, labels and the release of held inputs.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/image.h"
#include "engine/graphics/input_dialog.h"
#include "engine/platform/fake/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Platform::DialogEvent;

// Click events need no position here, and ch carries the byte for Char events.
DialogEvent ev(DialogEvent::Type type, uint8_t ch = 0) { return DialogEvent{type, ch, 0, 0}; }
// Aims at the rectangle's centre; for example x 10 and width 80 give 50.
DialogEvent clickOn(const InputDialog::Rect& r) { return DialogEvent{DialogEvent::Click, 0, r.x + r.w / 2, r.y + r.h / 2}; }

// Each test starts with scripted dialogs switched on and all raw input reset, so keys held in one
// test do not carry into the next.
class InputDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::scriptDialogs(true);
        Input::raw() = RawInput{};
    }
    void TearDown() override { Platform::scriptDialogs(false); }

    static void script(std::initializer_list<DialogEvent> events)
    {
        for (const DialogEvent& e : events)
            Platform::scriptDialogEvent(e);
    }
    // Each byte becomes one Char event; the cast keeps bytes above 127, such as 0xE9, at their
    // value.
    static void type(const std::string& text)
    {
        for (char c : text)
            Platform::scriptDialogEvent(ev(DialogEvent::Char, uint8_t(c)));
    }
};

// With a maximum length of 0, no dialog opens and held key A stays down; the queued Enter is never
// read.
TEST_F(InputDialogTest, MaximumLengthZeroShowsNothingAndReleasesNothing)
{
    Input::setKey('A', true);
    script({ev(DialogEvent::Enter)});
    EXPECT_EQ(App::inputDialog(0, "text", "Caption"), "");
    EXPECT_EQ(Platform::scriptedView().dialogs, 0);
    EXPECT_TRUE(Input::raw().keyDown['A']);
}

// All 5000 x's are typed, but only 4095 are kept, and the stored maxLength shows the clamped
// value.
TEST_F(InputDialogTest, MaximumLengthAbove4095Becomes4095)
{
    type(std::string(5000, 'x'));
    script({ev(DialogEvent::Enter)});
    EXPECT_EQ(App::inputDialog(5000, ""), std::string(4095, 'x'));
    EXPECT_EQ(App::inputDialogState().maxLength, 4095u);
}

// Of the 40 characters only the first 31 fit, and the whole kept text starts selected.
TEST_F(InputDialogTest, LongInitialTextIsCutAndSelectedWhole)
{
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    InputDialog::EditLine edit(forty, 31);
    EXPECT_EQ(edit.text(), forty.substr(0, 31));
    EXPECT_TRUE(edit.selected());

    script({ev(DialogEvent::Enter)});
    EXPECT_EQ(App::inputDialog(31, forty, "Name"), forty.substr(0, 31));
    // Typing replaces the whole selected text.
    script({ev(DialogEvent::Char, 'q'), ev(DialogEvent::Char, 0xE9), ev(DialogEvent::Enter)});
    EXPECT_EQ(App::inputDialog(31, forty, "Name"), "q\xE9");
}

TEST_F(InputDialogTest, CancelAndOkOnAnEmptyFieldBothGiveTheEmptyText)
{
    struct Case { const char* name; std::initializer_list<DialogEvent> events; } cases[] = {
        {"cancel", {clickOn(InputDialog::kCancelRect)}},
        {"cancel after typing", {ev(DialogEvent::Char, 'z'), clickOn(InputDialog::kCancelRect)}},
        {"ok on emptied field", {ev(DialogEvent::Backspace), clickOn(InputDialog::kOkRect)}},
        {"enter on emptied field", {ev(DialogEvent::Backspace), ev(DialogEvent::Enter)}},
        // Escape is the Cancel button, as in the system's own dialogs; what
        // follows it goes to no dialog.
        {"escape", {ev(DialogEvent::Escape), ev(DialogEvent::Char, 'z'), ev(DialogEvent::Enter)}},
        {"escape after typing", {ev(DialogEvent::Char, 'z'), ev(DialogEvent::Escape), ev(DialogEvent::Enter)}},
    };
    for (const auto& c : cases) {
        Platform::scriptDialogs(true);  // nothing left over from the case before
        script(c.events);
        EXPECT_EQ(App::inputDialog(20, "player"), "") << c.name;
        // The stored state is emptied as well, so no entered text outlives a cancelled or empty
        // dialog.
        EXPECT_EQ(App::inputDialogState().text[0], '\0') << c.name;
    }
}

TEST_F(InputDialogTest, CloseAndStrayClicksLeaveTheDialogOpen)
{
    // Close, a click at (2, 2) away from the buttons, and '\n' all leave the dialog open.
    // Backspace erases the selected "player", 'a' goes in, '\n' adds nothing, and 'b' is typed and
    // erased, so OK gives "a".
    script({ev(DialogEvent::Close), DialogEvent{DialogEvent::Click, 0, 2, 2},
            ev(DialogEvent::Backspace), ev(DialogEvent::Char, 'a'), ev(DialogEvent::Char, '\n'),
            ev(DialogEvent::Char, 'b'), ev(DialogEvent::Backspace), clickOn(InputDialog::kOkRect)});
    EXPECT_EQ(App::inputDialog(20, "player"), "a");
    // At least one frame must have been presented while the events were handled.
    EXPECT_GE(Platform::scriptedView().presents, 1);
}

TEST_F(InputDialogTest, LabelsDefaultAndCaptionIsShown)
{
    script({ev(DialogEvent::Enter)});
    App::inputDialog(10, "abc", "Pseudo");
    // Left out, the button labels fall back to these defaults; an empty caption is passed through
    // as empty.
    EXPECT_EQ(App::inputDialogState().okLabel, "Valider");
    EXPECT_EQ(App::inputDialogState().cancelLabel, "Annuler");
    EXPECT_EQ(Platform::scriptedView().dialogCaption, "Pseudo");

    script({ev(DialogEvent::Enter)});
    App::inputDialog(10, "abc", "", "OK", "Back");
    EXPECT_EQ(App::inputDialogState().okLabel, "OK");
    EXPECT_EQ(App::inputDialogState().cancelLabel, "Back");
    EXPECT_EQ(Platform::scriptedView().dialogCaption, "");
}

TEST_F(InputDialogTest, HeldInputsAreReleasedAfterwardsAlsoWhenItFails)
{
    RawInput& r = Input::raw();
    // The loop runs once with Enter queued and once with nothing queued. Both times, key A and
    // button 2 must end up released and marked as changed.
    for (bool fails : {false, true}) {
        Input::setKey('A', true);
        Input::setButton(2, true);
        // Clears the changed flags after pressing, so only the dialog's release can set them
        // again.
        r.keyChanged['A'] = r.buttonChanged[2] = false;
        if (!fails)
            script({ev(DialogEvent::Enter)});
        // With nothing scripted the window goes away: the dialog failed.
        EXPECT_EQ(App::inputDialog(10, "abc"), fails ? "" : "abc");
        EXPECT_FALSE(r.keyDown['A']);
        EXPECT_TRUE(r.keyChanged['A']);
        EXPECT_FALSE(r.buttonDown[2]);
        EXPECT_TRUE(r.buttonChanged[2]);
    }
}

// This test uses no fixture, so dialogs are not scripted. Without display variables and with this
// driver name, the test expects no window, so the dialog fails with "" and still releases key B.
TEST(InputDialogWithoutDisplay, NoWindowGivesTheEmptyText)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen-none", 1);
    Input::setKey('B', true);
    EXPECT_EQ(App::inputDialog(10, "abc", "Caption"), "");
    EXPECT_FALSE(Input::raw().keyDown['B']);
}

TEST_F(InputDialogTest, PasswordDialogGivesWhatWasTypedAndKeepsNothing)
{
    Input::setKey('C', true);
    type("pw\xE9!");
    script({ev(DialogEvent::Enter)});
    // The typed bytes come back unchanged, including 0xE9. The state is marked masked, its text is
    // left empty, the default OK label is used, and held key C is released.
    EXPECT_EQ(App::passwordDialog(31, "Password"), "pw\xE9!");
    EXPECT_TRUE(App::inputDialogState().masked);
    EXPECT_EQ(App::inputDialogState().text[0], '\0'); // not left in the stored state
    EXPECT_EQ(App::inputDialogState().okLabel, "Valider");
    EXPECT_FALSE(Input::raw().keyDown['C']);
    // The plain dialog after it shows its text again.
    script({ev(DialogEvent::Enter)});
    EXPECT_EQ(App::inputDialog(31, "name", "Name"), "name");
    // The next plain dialog turns masking off again.
    EXPECT_FALSE(App::inputDialogState().masked);
}

// Counts the pixels of a rectangle that pass a test.
template <class Pred>
int countIn(const Image& picture, const InputDialog::Rect& r, Pred pred)
{
    // Reads the picture row by row using its own width; the rectangle must lie inside the picture.
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            n += pred(picture.pixels()[y * picture.width() + x]);
    return n;
}

// Shrinks the rectangle by 3 pixels on each side, so the count skips a 3-pixel frame.
InputDialog::Rect inside(const InputDialog::Rect& r) { return {r.x + 3, r.y + 3, r.w - 6, r.h - 6}; }
// A pixel counts as dark when red, green and blue are each below 0x60; alpha is ignored.
bool dark(uint32_t p) { return (p & 0xFF) < 0x60 && (p >> 8 & 0xFF) < 0x60 && (p >> 16 & 0xFF) < 0x60; }
bool selection(uint32_t p) { return p == 0xFFD77800u; }

TEST(InputDialogView, DrawsFieldSelectionAndLabels)
{
    Image picture;
    InputDialog::draw(InputDialog::EditLine("selected", 20), "Valider", "Annuler", picture);
    ASSERT_EQ(picture.width(), InputDialog::kWidth);
    ASSERT_EQ(picture.height(), InputDialog::kHeight);
    // The whole initial text is selected, so over 100 pixels of the edit field carry the exact
    // selection colour.
    EXPECT_GT(countIn(picture, InputDialog::kEditRect, selection), 100);
    // Something is written on both buttons.
    EXPECT_GT(countIn(picture, inside(InputDialog::kOkRect), dark), 20);
    EXPECT_GT(countIn(picture, inside(InputDialog::kCancelRect), dark), 20);

    // A text far longer than the field shows its end and keeps the caret inside.
    InputDialog::EditLine typed("", 4095);
    // This gives 4095 characters cycling a to z. Dark pixels must still show inside the field's
    // frame.
    for (int i = 0; i < 4095; ++i)
        typed.type(uint8_t('a' + i % 26));
    InputDialog::draw(typed, "Valider", "Annuler", picture);
    EXPECT_GT(countIn(picture, inside(InputDialog::kEditRect), dark), 100);
}

TEST(InputDialogView, AMaskedFieldShowsStarsNotItsText)
{
    // masked keeps its text but shows one star per character, so it must draw exactly like the
    // literal star string and differently from the real text.
    InputDialog::EditLine masked("secret", 31, true), stars("******", 31), plain("secret", 31);
    EXPECT_EQ(masked.shown(), "******");
    EXPECT_EQ(masked.text(), "secret");
    Image a, b, c;
    InputDialog::draw(masked, "Valider", "Annuler", a);
    InputDialog::draw(stars, "Valider", "Annuler", b);
    InputDialog::draw(plain, "Valider", "Annuler", c);
    auto pixels = [](const Image& i) {
        return std::vector<uint32_t>(i.pixels(), i.pixels() + size_t(i.width()) * size_t(i.height()));
    };
    EXPECT_EQ(pixels(a), pixels(b));
    EXPECT_NE(pixels(a), pixels(c));
}

TEST(InputDialogView, WithoutAFontTheDialogStaysReadable)
{
    Image picture;
    // A null font makes the dialog draw plain shapes instead of glyphs.
    InputDialog::drawWith(nullptr, InputDialog::EditLine("abc", 20), "Valider", "Annuler", picture);
    ASSERT_EQ(picture.width(), InputDialog::kWidth);
    // One block per character on the selection, a green tick on OK, a red cross on Cancel.
    auto white = [](uint32_t p) { return p == 0xFFFFFFFFu; };
    // Starts 4 pixels into the edit field; 21 x 18 covers the three blocks drawn for "abc".
    InputDialog::Rect selected{InputDialog::kEditRect.x + 4, InputDialog::kEditRect.y + 4, 21, 18};
    EXPECT_GT(countIn(picture, selected, selection), 0);
    // Three 5 x 9 blocks make at least 135 white pixels.
    EXPECT_GE(countIn(picture, selected, white), 3 * 45); // three 5 x 9 blocks
    auto green = [](uint32_t p) { return p == 0xFF107C10u; };
    auto red = [](uint32_t p) { return p == 0xFF1C2BC4u; };
    // OK must hold green and no red; Cancel must hold red.
    EXPECT_GT(countIn(picture, InputDialog::kOkRect, green), 10);
    EXPECT_EQ(countIn(picture, InputDialog::kOkRect, red), 0);
    EXPECT_GT(countIn(picture, InputDialog::kCancelRect, red), 10);
}

} // namespace
