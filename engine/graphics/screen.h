// screen.h -- the display settings: requested client size, icon, multisample
// wish, field of view and aspect, outer window size and the lighting switch.
// Process-wide values behind an empty singleton.
#pragma once
#include <cstdint>

class Window;

class Screen {
public:
    static Screen& instance();

    // Client size the window is created with (no effect on an existing window).
    static void setSize(int width, int height);
    static int width();
    static int height();

    // Wish on only for exactly 2, 4, 6 or 8 samples; anything else switches it
    // off. Returns samples as passed.
    static int setMultisample(bool enable, int samples);
    // The wished count (not the one found), 0 when the wish is off.
    static int multisampleSamples();
    // Used by window creation when no multisample format is found.
    static void disableMultisample();

    static void setIconId(uint32_t id);
    static uint32_t iconId();

    // The window object, null before creation.
    static Window* window();
    static void setWindow(Window* window);

    // The current client area of the window; 0 without one.
    static int clientWidth();
    static int clientHeight();
    // Outer window size for that client size; a repeat of the last size or a
    // 0 does nothing. Without a window only the size is remembered.
    static void applyClientSize(uint32_t width, uint32_t height);
    static uint32_t windowWidth();
    static uint32_t windowHeight();

    static float fieldOfView();
    static float aspect();
    // Stores fov and aspect and loads that projection.
    static void setPerspective(float fov, float aspect, float zNear, float zFar);
    // glViewport(0, 0, w, h), each raised to 1.
    static void setViewport(int width, int height);
    // Until clearClip, drawing (clearing too) touches only the client pixels
    // of the rectangle, from the client area's top-left corner; sizes below 0
    // count as 0.
    static void setClip(int x, int y, int width, int height);
    static void clearClip();
    // With set, the lighting switch takes value; returns the switch.
    static bool lighting(bool value, bool set);

private:
    Screen() = default;
};
