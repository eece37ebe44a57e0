// Game keys: one answer per key per frame, keyboard before joystick, the
// assigned joystick controls and the repeat of the axes.
#include "game/keys.h"
#include "game_fixture.h"
#include "engine/platform/fake/joystick.h"

namespace {

// Fixture with one fake joystick present: six axes resting at 32768 on a 0..65535 range plus a
// hat, selected as joystick 1 both in the context and in the pad settings, with the fixed keyboard
// codes from the game fixture.
class Keys : public GameTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::FakeJoystick& f = pad();
        f.present = true;
        f.caps.numAxes = 6;
        f.caps.hasPov = true;
        for (int a = 0; a < 6; ++a) {
            f.caps.axisMax[a] = 65535;
            f.state.axis[a] = 32768;
        }
        Joystick::scan(true);
        ctx->joystick.select(1);
        ctx->gameState.padSettings.joystick = 1;
        // Every axis control starts from rest.
        for (int c = JoystickControl::FirstAxis; c <= JoystickControl::LastAxis; ++c) {
            // Up is pointed at each axis control in turn and polled in its own frame, so each
            // control's last state is the centred axis; the closing beginFrame then starts the
            // test's first frame with no cached answer.
            assign(GameKey::Up, uint8_t(c));
            beginFrame(16);
            Game::keyPressed(*ctx, GameKey::Up);
        }
        beginFrame(16);
    }

    static Platform::FakeJoystick& pad() { return Platform::fakeJoystick(0); }
    void assign(GameKey key, uint8_t control) { ctx->gameState.padSettings.controls[valueOf(key)] = control; }
    // The keyboard side is driven through the raw key state under the code the context assigns to
    // the key, not through the joystick.
    void holdKey(GameKey key, bool down) { Input::setKey(ctx->keyCodes[valueOf(key)], down); }
    bool ask(GameKey key) { return Game::keyPressed(*ctx, key); }
};

TEST_F(Keys, FixedKeyboardTable)
{
    // Twelve codes, one per game key in the order of their values; keyCodes is indexed by the
    // key's value.
    const uint8_t expected[12] = {'A', 'Z', 'E', 'R', 'T', 'Y', 0x0D, 0x08, 0x26, 0x28, 0x25, 0x27};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(ctx->keyCodes[k], expected[k]) << k;
}

TEST_F(Keys, OneAnswerPerFrameAndTheKeyboardRepeatAdvancesOnce)
{
    holdKey(GameKey::Confirm, true);
    beginFrame(16);
    EXPECT_TRUE(ask(GameKey::Confirm));
    // A second ask in the same frame returns the frame's first answer even though no time passed.
    EXPECT_TRUE(ask(GameKey::Confirm));  // the cache, not a second poll
    beginFrame(16);
    EXPECT_FALSE(ask(GameKey::Confirm));
    beginFrame(400);
    EXPECT_TRUE(ask(GameKey::Confirm));   // first repeat after 400 ms
    // 30 ms after the first repeat is still under the 50 ms interval; the next 30 ms bring it to
    // 60 and the key fires again.
    beginFrame(30);
    EXPECT_FALSE(ask(GameKey::Confirm));
    beginFrame(30);
    EXPECT_TRUE(ask(GameKey::Confirm));   // then every 50 ms
    // Passing true for both flags answers false here; the ask after it polls again and, being
    // inside the interval, is also false.
    EXPECT_FALSE(Game::queryKey(*ctx, GameKey::Confirm, true, true));  // clear
    EXPECT_FALSE(ask(GameKey::Confirm));  // a fresh poll within the interval
}

TEST_F(Keys, KeyboardWinsAndTheJoystickIsNotAsked)
{
    assign(GameKey::Left, 3);
    // Control 3 is bit 2 of the buttons, the same button-to-bit mapping the table in
    // ControlsMapToButtonsHatAndAxes checks for controls 1 and 32.
    pad().state.buttons = 1u << 2;
    holdKey(GameKey::Left, true);
    beginFrame(16);
    EXPECT_TRUE(ask(GameKey::Left));
    holdKey(GameKey::Left, false);
    beginFrame(16);
    // Button 3 was never polled, so this is its fresh press.
    EXPECT_TRUE(ask(GameKey::Left));
    beginFrame(16);
    EXPECT_FALSE(ask(GameKey::Left));
}

TEST_F(Keys, KeyboardOnlyQueryLeavesTheJoystickToALaterQuery)
{
    assign(GameKey::Back, 33);  // hat up
    pad().state.pov = 0;
    beginFrame(16);
    // A keyboard-only query answers false without fixing the frame's answer; the later query that
    // allows the joystick reads the hat, and its true is then returned even to a keyboard-only
    // query in the same frame.
    EXPECT_FALSE(Game::queryKey(*ctx, GameKey::Back, false, false));
    EXPECT_TRUE(Game::queryKey(*ctx, GameKey::Back, false, true));
    EXPECT_TRUE(Game::queryKey(*ctx, GameKey::Back, false, false));  // now cached
}

TEST_F(Keys, ControlsMapToButtonsHatAndAxes)
{
    // Controls 1-32 are buttons by bit, 33-36 the hat, from 37 pairs of low/high per axis; the
    // axis cases scale to 0..255 with low below 64 and high above 192, e.g. 16384 scales to 63 and
    // counts low while 16448 scales to 64 and does not.
    struct Case { uint8_t control; uint32_t buttons; uint32_t pov; int axis; uint32_t value; bool pressed; } cases[] = {
        {1, 1u << 0, 0xFFFF, 0, 32768, true},
        {32, 1u << 31, 0xFFFF, 0, 32768, true},
        {32, 1u << 30, 0xFFFF, 0, 32768, false},
        {34, 0, 18000, 0, 32768, true},     // hat down
        {36, 0, 9000, 0, 32768, true},      // hat right
        {35, 0, 9000, 0, 32768, false},
        {37, 0, 0xFFFF, 0, 0, true},        // X low
        {37, 0, 0xFFFF, 0, 16448, false},   // 64: not below
        {38, 0, 0xFFFF, 0, 65535, true},    // X high
        {38, 0, 0xFFFF, 0, 49344, false},   // 192: not above
        {47, 0, 0xFFFF, 5, 16384, true},    // V at 63: low
        {48, 0, 0xFFFF, 5, 65535, true},
        {0, 0xFFFFFFFF, 0, 0, 0, false},    // none
        {49, 0xFFFFFFFF, 0, 0, 0, false},   // no control has this code
        {255, 0xFFFFFFFF, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        assign(GameKey::Right, c.control);
        pad().state.buttons = c.buttons;
        pad().state.pov = c.pov;
        // All axes are centred first so only c.axis can trigger the control under test.
        for (uint32_t& a : pad().state.axis)
            a = 32768;
        pad().state.axis[c.axis] = c.value;
        beginFrame(16);
        EXPECT_EQ(ask(GameKey::Right), c.pressed) << int(c.control);
        // Back to rest so the next case is a fresh press.
        pad().state = Platform::JoystickState{};
        for (uint32_t& a : pad().state.axis)
            a = 32768;
        beginFrame(16);
        ask(GameKey::Right);
    }
}

TEST_F(Keys, AxisRepeatsAfter400ThenEvery50)
{
    assign(GameKey::Down, 40);  // Y high
    pad().state.axis[1] = 65535;
    // Trace: a fresh press, held 16 ms, 399 ms since the press (no repeat), 400 ms (first repeat),
    // 49 ms (under the interval), 50 ms and 60 ms (each a repeat).
    const struct { uint32_t ms; bool pressed; } frames[] = {
        {16, true}, {16, false}, {383, false}, {1, true}, {49, false}, {1, true}, {60, true},
    };
    for (const auto& f : frames) {
        beginFrame(f.ms);
        EXPECT_EQ(ask(GameKey::Down), f.pressed) << f.ms;
    }
    // Centring the axis releases the key, so the next push is a fresh press with no repeat wait.
    pad().state.axis[1] = 32768;
    beginFrame(16);
    EXPECT_FALSE(ask(GameKey::Down));
    pad().state.axis[1] = 65535;
    beginFrame(16);
    EXPECT_TRUE(ask(GameKey::Down));
}

TEST_F(Keys, StickFromLowToHighIsAFreshPressOfHigh)
{
    assign(GameKey::Left, 37);
    assign(GameKey::Right, 38);
    pad().state.axis[0] = 0;
    beginFrame(16);
    EXPECT_TRUE(ask(GameKey::Left));
    EXPECT_FALSE(ask(GameKey::Right));
    // The axis moves after beginFrame: the frame's state is read at its first ask, not when the
    // frame begins.
    beginFrame(16);
    pad().state.axis[0] = 65535;
    EXPECT_TRUE(ask(GameKey::Right));
    EXPECT_FALSE(ask(GameKey::Left));
}

TEST_F(Keys, NoJoystickSelectedMeansNoAxisIsActive)
{
    // With no joystick selected neither the low X axis nor button 1 is read.
    ctx->joystick.select(0);
    assign(GameKey::Left, 37);
    assign(GameKey::Right, 38);
    pad().state.axis[0] = 0;
    pad().state.buttons = 1;
    beginFrame(16);
    EXPECT_FALSE(ask(GameKey::Left));
    EXPECT_FALSE(ask(GameKey::Right));
}

TEST_F(Keys, ResetInputKeepsTheFrameAnswers)
{
    holdKey(GameKey::Start, true);
    beginFrame(16);
    EXPECT_TRUE(ask(GameKey::Start));
    // resetInput leaves this frame's cached answer in place.
    Game::resetInput(*ctx);
    EXPECT_TRUE(ask(GameKey::Start));
    beginFrame(16);
    EXPECT_FALSE(ask(GameKey::Start));  // every key counts as released
    // Values outside the twelve keys answer false instead of indexing past the tables.
    EXPECT_FALSE(Game::keyPressed(*ctx, GameKey(12)));
    EXPECT_FALSE(Game::keyPressed(*ctx, GameKey(-1)));
}

} // namespace
