// box_locale_test.cpp -- the system's message box read back from the display:
// a French text comes out whole, accented letters and all, under whatever
// locale the environment names, installed on the machine or not.
#include "engine/platform/dialogs.h"
#include "tests/platform/locale_environment.h"
#include "tests/x_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 30000;  // far beyond a box's start on a busy machine
constexpr const char* kCaption = "Box locale test";

class BoxLocale : public ::testing::Test {
protected:
    // The environment names only LANG, as a desktop session does.
    static void useLang(const char* lang)
    {
        for (const char* name : LocaleEnvironment::kNames)
            unsetenv(name);
        setenv("LANG", lang, 1);
    }

    // Rows of the box's picture holding anything but its background (the
    // colour of its four corners), as runs of rows: one per line of text,
    // then the buttons'. Each run's rightmost marked column. None while the
    // box has not painted its background.
    struct Band {
        int top, bottom, right;
    };
    static std::vector<Band> inkBands(const XWindows::Picture& p)
    {
        std::vector<Band> bands;
        if (p.width == 0)
            return bands;
        const uint32_t background = p.at(0, 0);
        if (p.at(p.width - 1, 0) != background || p.at(0, p.height - 1) != background ||
            p.at(p.width - 1, p.height - 1) != background)
            return bands;
        bool inBand = false;
        for (int y = 0; y < p.height; ++y) {
            int right = -1;
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y) != background)
                    right = x;
            if (right < 0) {
                inBand = false;
                continue;
            }
            if (!inBand)
                bands.push_back({y, y, right});
            inBand = true;
            bands.back().bottom = y;
            bands.back().right = std::max(bands.back().right, right);
        }
        return bands;
    }

    // Shows a Yes/No box with a one-line Latin-1 text and returns the
    // rightmost column of its text's ink, read once the box has drawn its
    // buttons, which come after the text; -1 when no box was drawn. The box
    // comes from a child of this process, forked while it has one thread:
    // SDL forks again to show it, and under AddressSanitizer a fork while
    // another thread holds the allocator's lock leaves the child stuck.
    int textInkRight(const char* latin1Text)
    {
        if (!windows.ok()) {
            ADD_FAILURE() << "no display";
            return -1;
        }
        const pid_t shower = fork();
        if (shower == 0)
            _exit(Platform::showMessageBox(nullptr, kCaption, latin1Text, true) == Platform::kBoxNo ? 0 : 1);
        if (shower < 0) {
            ADD_FAILURE() << "no process for the box";
            return -1;
        }
        const Window box = windows.waitForWindow(kCaption, kWaitMs);
        int right = -1;
        if (box != 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
            std::vector<Band> bands;
            while (bands.size() < 2 && std::chrono::steady_clock::now() < deadline) {
                bands = inkBands(windows.read(box));
                if (bands.size() < 2)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (bands.size() >= 2)
                right = bands[0].right;
            windows.close(box);
        } else {
            ADD_FAILURE() << "no box came; the display shows " << windows.listing();
            kill(shower, SIGKILL);
        }
        int status = 0;
        waitpid(shower, &status, 0);
        if (box != 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closing a question answers No";
        }
        return right;
    }

    LocaleEnvironment saved_;
    // One connection for the whole test: the display never sees its last
    // client leave between two boxes.
    XWindows windows;
};

// Under a locale the machine lacks, the box used to draw the text only up to
// its first accented letter ("Avez-vous d"): the C locale's font set stops
// there. The whole line's ink must reach far beyond where that cut ends.
TEST_F(BoxLocale, FrenchTextIsDrawnWholeWhateverTheLocale)
{
    const char* whole = "Avez-vous d\xE9j\xE0 une sauvegarde sur le serveur ?";
    const char* cut = "Avez-vous d";  // what the C locale draws of it
    // fr_FR.UTF-8 as a minimal install lacks it; fr_ZZ.UTF-8, which no
    // machine has, for one where fr_FR.UTF-8 is made; and C.UTF-8.
    for (const char* lang : {"fr_FR.UTF-8", "fr_ZZ.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(lang);
        useLang(lang);
        const int cutRight = textInkRight(cut);
        const int wholeRight = textInkRight(whole);
        ASSERT_GT(cutRight, 0);
        // 46 characters against 11, from the same margin: about 3.5 times
        // as far, never less than twice.
        EXPECT_GT(wholeRight, 2 * cutRight) << "the text stops at column " << wholeRight;
    }
}

} // namespace
