// run_loop.cpp -- the engine's main loop: one window message per iteration,
// then a frame while the window is active; and the per-frame GL set-up.
#include "engine/core/app.h"
#include "engine/core/timer.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/light.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/window.h"
#include "engine/platform/window.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

// Milliseconds since the loop started, on a 64-bit count so that the timer's
// 32-bit wrap never makes a frame's delta negative.
class LoopClock {
public:
    uint64_t nowMs()
    {
        uint32_t micros = timer_.elapsedMicros();
        total_ += uint32_t(micros - last_);
        last_ = micros;
        return uint64_t(std::floor(double(total_) * double(0.001f) + 0.5));
    }

private:
    Timer timer_;
    uint32_t last_ = 0;
    uint64_t total_ = 0;
};

} // namespace

int App::run(int argc, char** argv, InitCallback init, FrameCallback frame, ExitCallback exit)
{
    if (frame == nullptr)
        return 2;
    instance();
    setArgs(argc, argv);
    App::init();
    if (!Window::createOnce()) {
        // Nothing can be shown: say why in one line rather than end silently.
        const char* reason = Platform::windowSystemError();
        std::fprintf(stderr, "cannot open a window: %s\n", *reason ? reason : "no reason given");
        return 4;
    }
    // A run starts with no quit flag and status 0, whatever an earlier one left.
    clearQuit();
    if (init != nullptr)
        init();

    LoopClock clock;
    uint64_t previous = 0;
    while (!quitting()) {
        uint64_t now = clock.nowMs();
        if (pumpMessages()) {
            Window::beginFrame(Screen::window());
            frame(int32_t(now - previous));
            Window::swapBuffers();
        } else {
            // Inactive: the pump slept 50 ms; no frame, and the idle time is
            // never handed to the frame callback.
            sleep(10);
        }
        previous = now;
    }
    if (exit != nullptr)
        exit();
    return exitStatus();
}

int App::runTitled(const char* title, int argc, char** argv, InitCallback init, FrameCallback frame,
                   ExitCallback exit)
{
    setTitle(title);
    return run(argc, argv, init, frame, exit);
}

namespace {
uint64_t g_framesBegun = 0;
}

uint64_t Window::framesBegun() { return g_framesBegun; }

void Window::beginFrame(Window*)
{
    ++g_framesBegun;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glClearDepth(1);
    glLoadIdentity();
    // Lights are placed under the camera, so they stay fixed in the world;
    // each drawing applies the camera again itself.
    Camera::applyCurrent();
    Light::sendAll();
    glLoadIdentity();
}
