// overlays.cpp -- the audio icons, the running character and the challenge
// and feature popups, each with its own timers kept for the run.
#include "game/overlays.h"

#include "engine/core/app.h"
#include "engine/core/timer.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/keys.h"
#include "game/random.h"
#include "game/sounds.h"
#include "game/texts.h"

namespace Game {
namespace {

// The icons stay up until more than 2000 ms have passed, so they vanish on the first call after
// two seconds.
constexpr uint32_t kAudioIconsMs = 2000;
// A popup ends on the first call at or past 6000 ms, and announceSize shrinks it over its last
// second.
constexpr uint32_t kAnnounceMs = 6000;
constexpr uint32_t kRunningAfterSeconds = 3601;   // an hour of running time first
// While no run is going, a chance to start one is drawn once this many milliseconds have passed
// since the last draw.
constexpr uint32_t kRunCheckMs = 2000;
// The edge in pixels of a sheet cell and of the drawn character; a run also starts and ends this
// far outside the screen.
constexpr int32_t kCharacterSize = 50;

Texture* slot(GameContext& ctx, TextureSlot s) { return &ctx.textures[valueOf(s)]; }

// One popup of a kind at a time: a new start replaces the current one.
struct AnnouncePopup {
    int32_t number = 0;  // 0: none
    Timer timer;
};

AnnouncePopup& challengeAnnounce()
{
    static AnnouncePopup popup;
    return popup;
}

AnnouncePopup& featureAnnounce()
{
    static AnnouncePopup popup;
    return popup;
}

void startAnnounce(AnnouncePopup& popup, int32_t number, int32_t last)
{
    // A number outside 1..last clears the popup, so starting challenge 13 (last 12) ends any
    // active one. The timer restarts either way.
    popup.number = number >= 1 && number <= last ? number : 0;
    popup.timer.reset();
}

// The popup's elapsed time while it lasts; false once it has ended.
bool announceTime(AnnouncePopup& popup, uint32_t& t)
{
    if (popup.number == 0)
        return false;
    t = popup.timer.elapsedMs();
    if (t >= kAnnounceMs) {
        // Clearing the number lets later calls return early without reading the timer.
        popup.number = 0;
        return false;
    }
    return true;
}

void drawAnnounce(GameContext& ctx, uint32_t t, int32_t x, int32_t sx, int32_t sy)
{
    const int32_t s = announceSize(t);
    // The top-left corner stays at (x, kScreenHeight - 50) while the edge grows, and sx, sy pick a
    // 50 by 50 cell of the icons texture.
    drawTextureRect(5, slot(ctx, TextureSlot::Icons), x, kScreenHeight - 50, uint32_t(s), uint32_t(s), sx, sy, 50, 50);
}

struct AudioIcons {
    bool shown = false;
    Timer timer;
};

AudioIcons& audioIconState()
{
    static AudioIcons icons;
    return icons;
}

// One run of the running character across the screen.
struct Runner {
    Timer runTimer, frameTimer;
    bool running = false;
    int32_t character = 0;      // 0..9
    uint32_t durationMs = 0;
    uint32_t framePeriodMs = 0;
    bool rightward = false;
    int32_t y = 0;
    int32_t frame = 0;
};

Runner& runner()
{
    static Runner r;
    return r;
}

void maybeStartRun(Runner& r)
{
    if (r.runTimer.elapsedMs() <= kRunCheckMs)
        return;
    // The value is 0..100, and only 91..100 start a run, so about one check in ten (10 of 101)
    // does.
    if (random() % 101 > 90) {
        r.running = true;
        r.character = int32_t(random() % 10);
        // A run lasts 2000..7000 ms and changes its frame every 100..600 ms, at a y of 0..220.
        r.durationMs = 2000 + random() % 5001;
        r.framePeriodMs = 100 + random() % 501;
        r.rightward = random() % 101 > 50;
        r.y = int32_t(random() % 221);
        r.frame = 0;
    }
    // Both timers restart whether or not a run began, so the next check waits another interval,
    // and a new run is timed from here.
    r.runTimer.reset();
    r.frameTimer.reset();
}

} // namespace

void audioIcons(GameContext& ctx, bool show)
{
    AudioIcons& icons = audioIconState();
    if (show) {
        icons.shown = true;
        icons.timer.reset();
        return;
    }
    if (!icons.shown)
        return;
    // Past the display time the icons are hidden without being drawn on that call.
    if (icons.timer.elapsedMs() > kAudioIconsMs) {
        icons.shown = false;
        return;
    }
    Texture* texture = slot(ctx, TextureSlot::AudioIcons);
    // Column 0 of the texture is the on picture and column 32 the off one; music uses row 0 and
    // sounds row 32.
    drawTextureRect(5, texture, 0, 0, 32, 32, ctx.musicOn ? 0 : 32, 0, 32, 32);
    drawTextureRect(5, texture, 0, 32, 32, 32, ctx.soundsOn ? 0 : 32, 32, 32, 32);
}

void drawAudioIcons(GameContext& ctx) { audioIcons(ctx, false); }

void runningCharacter(GameContext& ctx)
{
    const int32_t screen = valueOf(ctx.screen);
    if ((screen >= 1 && screen <= 3) || ctx.statistics.runningSeconds < kRunningAfterSeconds)
        return;
    Runner& r = runner();
    if (!r.running) {
        maybeStartRun(r);
        return;
    }
    // The test mode is checked first so that holding the key shows the box only once.
    if (r.character == 0 && !ctx.testMode && keyPressed(ctx, GameKey::Special) &&
        ctx.screen == GameScreen::GeneralStats) {
        ctx.testMode = true;
        App::infoBox(text(ctx, "cheat.title"), text(ctx, "cheat.mini"));
    }
    const uint32_t t = r.runTimer.elapsedMs();
    if (t >= r.durationMs) {
        r.running = false;
        // Restarting here makes the next start check wait a full interval after the run ends.
        r.runTimer.reset();
        return;
    }
    // Travel grows from 0 to kScreenWidth + 50 over the run, so x goes from -50 to kScreenWidth
    // rightward, or the reverse leftward.
    const float travel = float(kScreenWidth + kCharacterSize) * float(t) / float(r.durationMs);
    const float x = r.rightward ? travel - float(kCharacterSize) : float(kScreenWidth) - travel;
    if (r.frameTimer.elapsedMs() > r.framePeriodMs) {
        r.frame ^= 1;
        r.frameTimer.reset();
    }
    // Characters 0..4 use sheet columns 0..99 and 5..9 use 100..199, at row 50 * (character % 5).
    // Character 7 on frame 1 reads (150, 100).
    int32_t sx = (r.character >= 5 ? 100 : 0) + kCharacterSize * r.frame;
    int32_t sw = kCharacterSize;
    if (r.rightward) {  // the sheet faces left: mirror it
        // Starting at the cell's right edge with a negative width draws it flipped.
        sx += kCharacterSize;
        sw = -kCharacterSize;
    }
    drawTextureRect(6, slot(ctx, TextureSlot::RunningCharacter), int32_t(x), r.y, kCharacterSize, kCharacterSize,
                    sx, kCharacterSize * (r.character % 5), sw, kCharacterSize);
}

int32_t announceSize(uint32_t t)
{
    // 0..999 ms grows the edge from 0 to 49. From 1000 to 4999 ms it stays at 50. It then shrinks:
    // 5500 ms gives (-50 + 100) * 0.5 = 25, and 5999 ms gives 0.
    if (t <= 999)
        return int32_t(float(t) * 0.05f);
    if (t < 5000)
        return 50;
    return int32_t(((5000.0f - float(t)) * 0.1f + 100.0f) * 0.5f);
}

bool challengePopup(GameContext& ctx, Challenge n, bool show)
{
    AnnouncePopup& popup = challengeAnnounce();
    if (show) {
        startAnnounce(popup, valueOf(n), 12);
        if (popup.number != 0)
            playSound(ctx, GameSound::Achiev);
        return popup.number != 0;
    }
    uint32_t t = 0;
    if (!announceTime(popup, t))
        return false;
    const int32_t i = popup.number - 1;
    // The challenge icons form a grid three wide. Challenge 8 gives i = 7, so the source is (50,
    // 100).
    drawAnnounce(ctx, t, kScreenWidth - 50, (i % 3) * 50, (i / 3) * 50);
    return true;
}

bool featurePopup(GameContext& ctx, Feature n, bool show)
{
    AnnouncePopup& popup = featureAnnounce();
    if (show) {
        startAnnounce(popup, valueOf(n), 4);
        return popup.number != 0;
    }
    uint32_t t = 0;
    if (!announceTime(popup, t))
        return false;
    const int32_t f = popup.number;
    // Features 1..4 map to sources (150,0), (200,0), (150,50) and (200,50). They are drawn 100 px
    // from the right edge, beside a challenge popup.
    drawAnnounce(ctx, t, kScreenWidth - 100, f == 2 || f == 4 ? 200 : 150, f >= 3 ? 50 : 0);
    return true;
}

bool drawChallengePopup(GameContext& ctx) { return challengePopup(ctx, Challenge(0), false); }

bool drawFeaturePopup(GameContext& ctx) { return featurePopup(ctx, Feature(0), false); }

} // namespace Game
