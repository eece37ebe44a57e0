// app.h -- the application object: the state that exists once per process
// (quit flag, command line, frame rate, window handles, title, program folder)
// and the one-message pump.
#pragma once
#include <cstdint>
#include <string>

namespace Platform { struct Message; }

class App {
public:
    using FocusCallback = void (*)(bool inactive);
    // The window procedure: receives every message the pump takes.
    using WindowProc = int64_t (*)(const Platform::Message& msg);

    // The singleton; the first call clears the process-wide state.
    static App& instance();
    // Clears quit flag and exit status, argc, argv, frame rate and period,
    // handles, inactive flag.
    static void resetGlobals();
    // Frame rate 60, period 16666 us, seeds rand() with time(). Always true.
    static bool init();

    static void quit();
    // Sets the quit flag, and the status the run loop then ends with: for a
    // run that ends on a failure its starter should see. Main thread only.
    static void quitWithStatus(int status);
    static bool quitting();
    // The status of the run so far: 0 unless quitWithStatus gave another.
    static int exitStatus();
    // Clears the quit flag and the status. Only the run loop does it, before
    // its init callback.
    static void clearQuit();

    // Blocks for ms milliseconds; returns at once for 0.
    static void sleep(int32_t ms);
    // Folder of the program file, ending in '/'; empty when unknown. Computed once.
    static std::string directory();
    // The folder part of a path: up to and including the last '/', or empty.
    static std::string folderOfPath(const std::string& path);

    // The title buffer (at most 127 characters), given its default on first use.
    static const char* title();
    // A null or empty text leaves the title unchanged; longer texts are cut to 127.
    static void setTitle(const char* text);
    static const char* setTitleAndGet(const char* text);

    static const char* version();
    static uint32_t fps();
    // Period = trunc(1000000.0f / n) microseconds, 0 for n = 0.
    static void setFps(uint32_t n);
    static int32_t framePeriod();

    static int32_t argc();
    // argv[i], or null when i is not below argc.
    static const char* argv(uint32_t i);
    static void setArgs(int32_t argc, char** argv);

    // 2: the desktop build.
    static int32_t platform();

    static void setFocusCallback(FocusCallback cb);
    static FocusCallback focusCallback();

    static void* window();
    static void* setWindow(void* handle);
    static void* dc();
    static void* setDc(void* handle);

    static bool inactive();
    static void setInactive(bool inactive);

    static void setWindowProc(WindowProc proc);
    static WindowProc windowProc();

    // Takes at most one message and hands it to the window procedure. While
    // the window is inactive, sleeps 50 ms and returns false; else true.
    static bool pumpMessages();

    // A worker task: called with its slot index; true asks to be called again.
    using TaskFunction = bool (*)(int32_t slot);
    // Calls the task on a thread of its own, 50 ms apart, until it returns false
    // or the quit flag is set. Its slot 0..15; -1 for a null task, when all 16
    // slots are taken or when the thread cannot start.
    static int32_t startTask(TaskFunction task);
    // Waits until every worker has ended; set the quit flag first to end tasks
    // that would run on. Done (after setting the quit flag) at process exit.
    static void joinTasks();

    // Modal boxes over the window (Latin-1 texts); every key and button is
    // released first. A null caption or text shows nothing and gives false.
    // A question is true exactly when answered Yes; an information box, and a
    // box that could not be shown, give false.
    static bool messageBox(const char* caption, const char* text, bool question);
    static bool messageBox(const std::string& caption, const std::string& text, bool question);
    static void infoBox(const char* caption, const char* text);
    // The box's result: 1 for OK, 0 when it could not be shown.
    static int32_t infoBox(const std::string& caption, const std::string& text);

    // The one-line text-input dialog, with the window code in engine/graphics:
    // blocks until OK (the typed text) or Cancel (empty), then releases every
    // key and button. maxLength 0 shows nothing; above 4095 it becomes 4095.
    // Empty labels read "Valider" and "Annuler".
    static std::string inputDialog(uint32_t maxLength, const std::string& text, const std::string& caption,
                                   const std::string& okLabel, const std::string& cancelLabel);
    static std::string inputDialog(uint32_t maxLength, const std::string& text, const std::string& caption);
    static std::string inputDialog(uint32_t maxLength, const std::string& text);
    // The same dialog for a password: empty at first, default labels, every
    // typed character shown as '*'.
    static std::string passwordDialog(uint32_t maxLength, const std::string& caption);
    // Runs the dialog over the stored state; false when it could not be shown.
    static bool runInputDialog(void* owner);
    // The dialog's stored state, kept from one call to the next.
    struct InputDialogState {
        char text[4096];
        uint32_t maxLength;
        bool masked;
        std::string caption, okLabel, cancelLabel;
    };
    static InputDialogState& inputDialogState();

    using InitCallback = int (*)(); // its result is not used
    using FrameCallback = void (*)(int32_t elapsedMs);
    using ExitCallback = void (*)();
    // The run loop, with the window code in engine/graphics: creates the window
    // once, calls init, then frames until the quit flag is set, then exit.
    // 2 without a frame callback, 4 when the window cannot be created, else
    // the exit status (0 unless quitWithStatus gave another).
    static int run(int argc, char** argv, InitCallback init, FrameCallback frame, ExitCallback exit);
    // Sets the window title (null or empty: unchanged), then runs as run().
    static int runTitled(const char* title, int argc, char** argv, InitCallback init,
                         FrameCallback frame, ExitCallback exit);

private:
    App() = default;
};

// The engine version text, as App::version.
const char* engineVersion();
