// themes_pad_test.cpp -- the themes and pad set-up screens without a window:
// the theme packs found by name and id with their previews, Left and Right
// writing themePack; the pad's rows, joystick number, control search order,
// one control per key, the labels, and the way out through OK.
#include "game/pad_setup.h"
#include "game/themes_screen.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/data/pack_reader.h"
#include "engine/platform/fake/dialogs.h"
#include "game/texts.h"
#include "engine/platform/fake/joystick.h"

using GameTest::GameFixture;

namespace {

// Points both the pack folder and the working folder at the temp folder, so only the packs a test
// writes there can be found, and opens each test on the themes screen.
class ThemesScreen : public GameFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that everything this set-up goes on to use is already
        // prepared.
        GameFixture::SetUp();
        here = std::make_unique<GameTest::WorkingDir>(dir);
        Game::setPackFolder(dir.file(""));
        ctx->screen = GameScreen::Themes;
    }
    void TearDown() override
    {
        // Undoes set-up in reverse order, leaving the base fixture for last.
        Game::setPackFolder("");
        here.reset();
        GameFixture::TearDown();
    }
    // Runs one frame of the themes screen with these keys held, passing false where each test's
    // first call passes true, then begins the next 16 ms frame so that later presses count as new.
    void keys(std::initializer_list<GameKey> pressed)
    {
        frameWith(pressed, [&] { Game::themesScreen(*ctx, false, false); });
        beginFrame(16);
    }
    const Game::ThemesView& view() const { return Game::themesView(); }

    TempDir dir;
    std::unique_ptr<GameTest::WorkingDir> here;
};

// Only pack01.bin and pack03.bin are offered: the upper-case name, pack05.bin carrying pack 2's
// id, pack06.bin without a preview and the text file are all passed over.
TEST_F(ThemesScreen, FindsPacksByNameWithAPreviewAndTheirOwnId)
{
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 1));
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 3, "pack03.bin"));
    // The game opens theme packs by their lower-case names: on a file system
    // that tells case apart this one could never be loaded, so it is not offered.
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 2, "PACK02.BIN"));
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 2, "pack05.bin"));  // the id names pack 2
    ASSERT_TRUE(GameTest::writePack(dir, dir.file("pack06.bin"), {{"id", Game::packIdText(6)}}));  // no preview
    TempDir::write(dir.file("pack07.txt"), "not a pack");
    ctx->gameState.themePack = 1;
    Game::themesScreen(*ctx, false, true);
    EXPECT_EQ(view().count, 2);
    EXPECT_EQ(view().packNumbers[0], 1) << "in the listing's order";
    EXPECT_EQ(view().packNumbers[1], 3);
    // current counts from 1 through the listed themes, while themePack holds the pack's own
    // number.
    EXPECT_EQ(view().current, 1);

    keys({GameKey::Right});
    EXPECT_EQ(view().current, 2);
    EXPECT_EQ(ctx->gameState.themePack, 3);
    // With both keys held in one frame, Left is applied and Right ignored, so the cursor steps
    // back from position 2 to position 1.
    keys({GameKey::Left, GameKey::Right});
    EXPECT_EQ(view().current, 1) << "Left wins";
    EXPECT_EQ(ctx->gameState.themePack, 1);
}

// Two names of one pack on a file system that tells case apart: one theme.
TEST_F(ThemesScreen, OneThemePerPackNumber)
{
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 1));
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 3));
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 3, "PACK03.BIN"));
    ctx->gameState.themePack = 3;
    Game::themesScreen(*ctx, false, true);
    ASSERT_EQ(view().count, 2);
    EXPECT_NE(view().packNumbers[0], view().packNumbers[1]);
    // The only two numbers that differ and sum to 4 are 1 and 3, so each pack appears once, in
    // either order.
    EXPECT_EQ(view().packNumbers[0] + view().packNumbers[1], 4);
    keys({GameKey::Right});
    // From theme 3, two Right steps go round both themes and wrap back to it.
    keys({GameKey::Right});
    EXPECT_EQ(ctx->gameState.themePack, 3) << "two steps go round the two themes";
}

TEST_F(ThemesScreen, AThemeNotFoundIsReplacedByTheFirstKey)
{
    ASSERT_TRUE(GameTest::copyBuiltPack(dir, 2));
    // Theme 7 has no pack, so the cursor starts on the only theme found, but themePack keeps 7
    // until a key picks a theme.
    ctx->gameState.themePack = 7;
    Game::themesScreen(*ctx, false, true);
    EXPECT_EQ(view().count, 1);
    EXPECT_EQ(view().current, 1);
    keys({});
    EXPECT_EQ(ctx->gameState.themePack, 7) << "nothing changes before a key";
    // With a single theme, Left wraps onto that same theme and writes its number, 2.
    keys({GameKey::Left});
    EXPECT_EQ(ctx->gameState.themePack, 2);
    keys({GameKey::Right});
    EXPECT_EQ(view().current, 1);
    EXPECT_EQ(ctx->gameState.themePack, 2);
}

TEST_F(ThemesScreen, NoThemeFoundLeavesTheChoiceAlone)
{
    // With no themes at all, the keys move nothing and themePack keeps its value.
    ctx->gameState.themePack = 4;
    Game::themesScreen(*ctx, false, true);
    EXPECT_EQ(view().count, 0);
    keys({GameKey::Left});
    EXPECT_EQ(view().current, 1);
    EXPECT_EQ(ctx->gameState.themePack, 4);
}

// Sets up two fake pads with six axes, each resting at 32768, the middle of 0 to 65535, plus a
// hat; scanning after the fields are set is what makes them present. Joystick number 1 selects the
// first pad.
class PadSetup : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        here = std::make_unique<GameTest::WorkingDir>(dir);  // texts show their keys
        for (int id : {0, 1}) {
            Platform::FakeJoystick& p = Platform::fakeJoystick(id);
            p.present = true;
            p.caps.numAxes = 6;
            p.caps.hasPov = true;
            for (int a = 0; a < 6; ++a) {
                p.caps.axisMax[a] = 65535;
                p.state.axis[a] = 32768;
            }
        }
        Joystick::scan(true);
        ctx->gameState.padSettings.joystick = 1;
    }
    void TearDown() override
    {
        here.reset();
        Platform::scriptDialogs(false);
        GameFixture::TearDown();
        // Scans again once the base fixture has been torn down, so the joystick list is rebuilt
        // afterwards.
        Joystick::scan(true);
    }
    // The tests below press controls on fake pad 0 and see them taken while joystick number 1 is
    // selected.
    static Platform::FakeJoystick& pad() { return Platform::fakeJoystick(0); }

    // Returns what the pad screen returns for this frame, which is true when it is left. Set first
    // on entry, which opens the explanation box.
    bool step(std::initializer_list<GameKey> keys = {}, bool first = false)
    {
        bool done = false;
        frameWith(keys, [&] { done = Game::padSetupScreen(*ctx, false, first); });
        beginFrame(16);
        return done;
    }
    uint8_t control(GameKey k) const { return ctx->gameState.padSettings.controls[valueOf(k)]; }

    TempDir dir;
    std::unique_ptr<GameTest::WorkingDir> here;
};

TEST_F(PadSetup, EntryExplainsAndTheCursorWrapsThroughOk)
{
    const int boxes = Platform::scriptedView().boxes;
    EXPECT_FALSE(step({}, true));
    EXPECT_EQ(Platform::scriptedView().boxes, boxes + 1);
    EXPECT_EQ(Platform::scriptedView().boxCaption, "padSetup.title");
    EXPECT_EQ(Platform::scriptedView().boxText, "padSetup.infos");
    EXPECT_EQ(Game::padSetupRow(), 0);
    // Up from row 0 wraps to row 12, the OK row, and Confirm on that row leaves the screen.
    EXPECT_FALSE(step({GameKey::Up}));
    EXPECT_EQ(Game::padSetupRow(), 12);
    EXPECT_TRUE(step({GameKey::Confirm}));
    EXPECT_FALSE(step({GameKey::Down}));
    EXPECT_EQ(Game::padSetupRow(), 0);

    // A joystick button assigned to Confirm does not leave the screen.
    ctx->gameState.padSettings.controls[valueOf(GameKey::Confirm)] = 5;
    step({GameKey::Up});
    // Bit 4 is button 5, the code assigned to Confirm; pressing it on the OK row still does not
    // leave the screen.
    pad().state.buttons = 1u << 4;
    EXPECT_FALSE(step());
}

TEST_F(PadSetup, JoystickNumberWrapsOverThePadsPresent)
{
    step({}, true);
    // With two pads present, Left from joystick 1 wraps to 2, and Right brings it back.
    step({GameKey::Left});
    EXPECT_EQ(ctx->gameState.padSettings.joystick, 2);
    EXPECT_EQ(ctx->joystick.selected(), 2);
    step({GameKey::Right});
    EXPECT_EQ(ctx->gameState.padSettings.joystick, 1);
}

TEST_F(PadSetup, ControlsAreFoundInOrderAndStandForOneKeyOnly)
{
    step({}, true);
    const struct {
        uint32_t buttons, pov, x, r;
        uint8_t code;
    } cases[] = {
        {1u << 2, Platform::kPovCentered, 0, 32768, 3},  // a button first
        {0, 27000, 0, 32768, 35},                        // then the hat (left)
        {0, Platform::kPovCentered, 0, 65535, 44},       // R high wins over X low
        {0, Platform::kPovCentered, 0, 32768, 37},       // X low once R rests
        {0, Platform::kPovCentered, 65535, 32768, 38},
    };
    for (const auto& c : cases) {
        // Clearing the slot before each case means the code read afterwards comes only from that
        // case's state.
        ctx->gameState.padSettings.controls[valueOf(GameKey::SoundCycle)] = 0;
        pad().state = {};
        pad().state.buttons = c.buttons;
        pad().state.pov = c.pov;
        for (uint32_t& a : pad().state.axis)
            a = 32768;
        pad().state.axis[0] = c.x;
        pad().state.axis[3] = c.r;
        step();
        EXPECT_EQ(control(GameKey::SoundCycle), c.code) << int(c.code);
    }
    // Axis 4 at 64 or 192 of 255 is not active.
    ctx->gameState.padSettings.controls[0] = 0;
    // 64 × 257 = 16448, which is 64 on a 0–255 scale, since 255 × 257 = 65535.
    pad().state.axis[0] = 64 * 257;
    step();
    EXPECT_EQ(control(GameKey::SoundCycle), 0);

    // Button 3 on Confirm's row takes it away from Back.
    pad().state = {};
    for (uint32_t& a : pad().state.axis)
        a = 32768;
    // Back already holds code 3. Taking bit 2, which is also code 3, on Confirm's row moves it
    // over, so a code stands for one key only.
    ctx->gameState.padSettings.controls[valueOf(GameKey::Back)] = 3;
    Game::padSetupRow() = valueOf(GameKey::Confirm);
    pad().state.buttons = 1u << 2;
    step();
    EXPECT_EQ(control(GameKey::Confirm), 3);
    EXPECT_EQ(control(GameKey::Back), 0);
}

TEST_F(PadSetup, LabelsOfTheCodes)
{
    // Codes 37 and up name axes two at a time, low then high: axis a gives 37 + 2a and 38 + 2a, so
    // R, the fourth axis (a = 3), is 43 and 44. Codes 49 and 127 read as unknown and are reset to
    // 0, while 128 and 255 read as unknown but are kept.
    const struct {
        uint8_t code;
        const char* label;
        uint8_t after;
    } cases[] = {
        {0, "- ? -\n", 0},          {3, "3\n", 3},       {32, "32\n", 32},   {33, "padSetup.povUp\n", 33},
        {36, "padSetup.povRi\n", 36}  /* cut to 14 */, {37, "X-\n", 37}, {44, "R+\n", 44}, {48, "V+\n", 48},
        {49, "- ? -\n", 0},         {127, "- ? -\n", 0}, {128, "- ? -\n", 128}, {255, "- ? -\n", 255},
    };
    for (const auto& c : cases) {
        uint8_t code = c.code;
        // The label function takes the code by reference and may rewrite it, which is why the code
        // is also checked after the call.
        const std::string label = Game::padControlLabel(*ctx, code);
        EXPECT_EQ(label, c.label) << int(c.code);
        EXPECT_EQ(code, c.after) << int(c.code);
    }
}

} // namespace
