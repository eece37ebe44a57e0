// box_locale_test.cpp -- the system's message box read back from the display:
// a French text comes out whole, accented letters and all, under whatever
// locale the environment names (none, C, one the machine lacks, one whose
// character set has no accents), and the process showing it keeps its own
// locale meanwhile.
#include "engine/platform/dialogs.h"
#include "tests/platform/locale_environment.h"
#include "tests/temp_dir.h"
#include "tests/x_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kWaitMs = kWindowWaitMs;
constexpr const char* kCaption = "Box locale test";

// Bits of the exit code of the process that shows a box.
constexpr int kWrongAnswer = 1;
constexpr int kLocaleChanged = 2;

// The locale of the showing process as another thread reads it: the
// character type's name and the variables that name the locale.
class LocaleState {
public:
    LocaleState() : ctype_(std::setlocale(LC_CTYPE, nullptr))
    {
        for (size_t i = 0; i < kCount; ++i) {
            const char* value = std::getenv(LocaleEnvironment::kNames[i]);
            set_[i] = value != nullptr;
            values_[i] = value != nullptr ? value : "";
        }
    }
    // Allocates nothing: it runs while SDL forks.
    bool sameNow() const
    {
        if (std::strcmp(std::setlocale(LC_CTYPE, nullptr), ctype_.c_str()) != 0)
            return false;
        for (size_t i = 0; i < kCount; ++i) {
            const char* value = std::getenv(LocaleEnvironment::kNames[i]);
            if ((value != nullptr) != set_[i] || (value != nullptr && std::strcmp(value, values_[i].c_str()) != 0))
                return false;
        }
        return true;
    }

private:
    static constexpr size_t kCount = std::size(LocaleEnvironment::kNames);
    std::string ctype_;
    bool set_[kCount];
    std::string values_[kCount];
};

class BoxLocale : public ::testing::Test {
protected:
    using Setting = std::pair<const char*, std::string>;

    // The environment names exactly these locale variables.
    static void useOnly(const std::vector<Setting>& settings)
    {
        for (const char* name : LocaleEnvironment::kNames)
            unsetenv(name);
        for (const auto& [name, value] : settings)
            setenv(name, value.c_str(), 1);
    }

    // In the showing process: a Yes/No box, while a second thread -- standing
    // for the game's sound and network threads -- reads the process's locale
    // over and over. The exit code says how the box was answered, or that the
    // locale that thread read changed while the box was up.
    [[noreturn]] static void showAndWatch(const char* latin1Text)
    {
        const LocaleState before;
        std::atomic<bool> watching{false}, boxDone{false}, changed{false};
        std::thread watcher([&] {
            while (!boxDone.load()) {
                if (!before.sameNow())
                    changed.store(true);
                watching.store(true);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // SDL forks for the box: only once the watcher is past its start,
        // which allocates. A fork while it held AddressSanitizer's allocator
        // lock would leave SDL's child stuck.
        while (!watching.load())
            std::this_thread::yield();
        const int answer = Platform::showMessageBox(nullptr, kCaption, latin1Text, true);
        boxDone.store(true);
        watcher.join();
        _exit((answer == Platform::kBoxNo ? 0 : kWrongAnswer) | (changed.load() ? kLocaleChanged : 0));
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
        if (shower == 0) {
            setpgid(0, 0);  // its own group, SDL's box process with it
            showAndWatch(latin1Text);
        }
        if (shower < 0) {
            ADD_FAILURE() << "no process for the box";
            return -1;
        }
        setpgid(shower, shower);  // whichever of the two comes first
        const Window box = windows.waitForWindow(kCaption, kWaitMs);
        int right = -1;
        if (box != 0) {
            std::vector<XWindows::Band> bands;
            if (waitUntil(
                    "the box to draw its text and buttons",
                    [&] {
                        bands = XWindows::inkBands(windows.read(box));
                        return bands.size() >= 2;
                    },
                    std::chrono::milliseconds(10)))
                right = bands[0].right;
            windows.close(box);
        } else {
            ADD_FAILURE() << "no box came; the display shows " << windows.listing();
            kill(-shower, SIGKILL);
        }
        int status = 0;
        waitForChild(shower, status, "the box's process to end", true);
        if (box != 0) {
            EXPECT_TRUE(WIFEXITED(status)) << "the showing process ended by a signal";
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
            EXPECT_EQ(code & kWrongAnswer, 0) << "closing a question answers No";
            EXPECT_EQ(code & kLocaleChanged, 0)
                << "another thread saw the process's locale change under the box";
        }
        return right;
    }

    // Makes a locale from the system's sources into folder, as a machine
    // that has it would hold it; false when localedef cannot.
    static bool makeLocale(const std::string& folder, const char* source, const char* charmap, const char* name)
    {
        const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " '" + folder + "/" +
                                    name + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    LocaleEnvironment saved_;
    // One connection for the whole test: the display never sees its last
    // client leave between two boxes.
    XWindows windows;
};

// The box used to draw the text only up to its first accented letter ("Avez-
// vous d"), or nothing at all, whenever the environment's locale, made, has a
// character set without it: no locale named at all, C, POSIX, C over a UTF-8
// one, a character set of another script or without the fonts to draw it; a
// UTF-8 locale Xlib does not know gave no box; and under a locale the machine
// lacks the whole line came at the price of switching the process's locale
// under its other threads. The whole line's ink must reach far beyond where the cut one
// ends, and the showing process's locale must stay as it was.
TEST_F(BoxLocale, FrenchTextIsDrawnWholeWhateverTheLocale)
{
    TempDir locales;
    ASSERT_TRUE(locales.ok());
    ASSERT_TRUE(makeLocale(locales.file(""), "ru_RU", "KOI8-R", "ru_RU.KOI8-R")) << "localedef (package locales)";
    ASSERT_TRUE(makeLocale(locales.file(""), "fr_FR", "ISO-8859-15", "fr_FR.ISO-8859-15"));
    ASSERT_TRUE(makeLocale(locales.file(""), "fr_FR", "UTF-8", "fr_ZZ.UTF-8"));
    const std::string made = locales.file("");
    const struct {
        const char* what;
        std::vector<Setting> settings;
    } cases[] = {
        {"no locale variable", {}},
        {"LANG=C", {{"LANG", "C"}}},
        {"LANG=POSIX", {{"LANG", "POSIX"}}},
        {"LC_ALL=C over a UTF-8 LANG", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}},
        {"LC_CTYPE=POSIX over a UTF-8 LANG", {{"LC_CTYPE", "POSIX"}, {"LANG", "C.UTF-8"}}},
        {"KOI8-R, made here", {{"LOCPATH", made}, {"LANG", "ru_RU.KOI8-R"}}},
        {"ISO-8859-15, made here", {{"LOCPATH", made}, {"LANG", "fr_FR.ISO-8859-15"}}},
        // UTF-8, but a name Xlib has no entry for.
        {"fr_ZZ.UTF-8, made here", {{"LOCPATH", made}, {"LANG", "fr_ZZ.UTF-8"}}},
        // fr_FR.UTF-8 as a minimal install lacks it; fr_ZZ.UTF-8, which no
        // machine has, for one where fr_FR.UTF-8 is made.
        {"fr_FR.UTF-8", {{"LANG", "fr_FR.UTF-8"}}},
        {"fr_ZZ.UTF-8", {{"LANG", "fr_ZZ.UTF-8"}}},
        {"C.UTF-8", {{"LANG", "C.UTF-8"}}},
    };
    const char* whole = "Avez-vous d\xE9j\xE0 une sauvegarde sur le serveur ?";
    const char* cut = "Avez-vous d";  // what a character set without "é" draws of it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        useOnly(c.settings);
        const int cutRight = textInkRight(cut);
        const int wholeRight = textInkRight(whole);
        EXPECT_GT(cutRight, 0) << "the box draws no text at all";
        if (cutRight <= 0)
            continue;
        // 46 characters against 11, from the same margin: about 3.5 times
        // as far, never less than twice.
        EXPECT_GT(wholeRight, 2 * cutRight) << "the text stops at column " << wholeRight;
    }
}

} // namespace
