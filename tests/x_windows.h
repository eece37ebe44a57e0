// x_windows.h -- the top-level windows of the X display the gui tests run on,
// seen from outside as a player sees them: wait for a window of a given title
// (a message box, or a game started in a process of its own), read its
// pixels back, close it as a window manager's close button does.
#pragma once
// Before Xlib, whose short macro names the test framework's headers would meet.
#include "wait_guard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// How long a test waits for another program's window: the guard of the
// tests' waits, so that a test whose window never comes ends, saying so,
// rather than hang.
constexpr int kWindowWaitMs = int(std::chrono::milliseconds(kWaitGuard).count());

class XWindows {
public:
    // Watches the display of DISPLAY from now on: windows mapped before this
    // are found too, those mapped after are waited for.
    XWindows() : display_(XOpenDisplay(nullptr))
    {
        // A window may go between its news and a question about it (another
        // process owns it): the error must not end the test program.
        previousHandler_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (display_ != nullptr)
            XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    }
    ~XWindows()
    {
        if (display_ != nullptr)
            XCloseDisplay(display_);
        XSetErrorHandler(previousHandler_);
    }
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool ok() const { return display_ != nullptr; }

    // The first mapped top-level window titled `title` (UTF-8), waited for at
    // most timeoutMs; 0 when none came. The window tree is asked again after
    // every piece of news and at least every 50 ms: a window may be named after
    // it is mapped, when its map event has been read already.
    Window waitForWindow(const std::string& title, int timeoutMs)
    {
        if (display_ == nullptr)
            return 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent e;
                XNextEvent(display_, &e);
            }
            if (Window w = mappedWindow(title))
                return w;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return 0;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, int(std::min<long>(left.count(), 50)));
        }
    }

    // The top-level windows as "title (mapped|unmapped)", for a test's failure message.
    std::string listing()
    {
        std::string text;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (display_ == nullptr || !XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return text;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            const bool mapped = XGetWindowAttributes(display_, children[i], &attributes) &&
                                attributes.map_state == IsViewable;
            text += "\"" + titleOf(children[i]) + "\" (" + (mapped ? "mapped" : "unmapped") + ") ";
        }
        if (children != nullptr)
            XFree(children);
        return text;
    }

    // A window's pixels as 0xRRGGBB, row by row; empty when it cannot be read.
    struct Picture {
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
        uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };
    Picture read(Window w)
    {
        Picture picture;
        XWindowAttributes attributes;
        if (display_ == nullptr || !XGetWindowAttributes(display_, w, &attributes))
            return picture;
        XImage* image = XGetImage(display_, w, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap);
        if (image == nullptr)
            return picture;
        picture.width = attributes.width;
        picture.height = attributes.height;
        picture.pixels.reserve(size_t(picture.width) * size_t(picture.height));
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        XDestroyImage(image);
        return picture;
    }

    // Rows of a box's picture holding anything but its background (the
    // colour of its four corners), as runs of rows: one per line of text,
    // then the buttons'. Each run's rightmost marked column. None while the
    // box has not painted its background.
    struct Band {
        int top, bottom, right;
    };
    static std::vector<Band> inkBands(const Picture& p)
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

    // Asks the window to close, as a window manager's close button does.
    void close(Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

private:
    // The window's title: its UTF-8 name when it has one, else its plain name.
    std::string titleOf(Window w)
    {
        std::string title;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        char* name = nullptr;
        if (title.empty() && XFetchName(display_, w, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
        return title;
    }

    Window mappedWindow(const std::string& title)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable &&
                titleOf(children[i]) == title)
                found = children[i];
        }
        if (children != nullptr)
            XFree(children);
        return found;
    }

    Display* display_;
    XErrorHandler previousHandler_ = nullptr;
};

// Xlib's short macro names clash with other headers (the test framework's
// among them); what the tests need of Xlib is above.
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
