// box_environment.h -- the environment SDL's message-box process starts in:
// one whose locale draws UTF-8, whatever locale the game's own names. Platform only.
#pragma once
#include <string>
#include <vector>

namespace Platform {

// SDL shows an X11 message box from a process it forks for it, which takes
// the environment's locale (setlocale(LC_ALL, "")) before Xlib makes the
// box's font set; Xlib then draws in that locale's character set, and a line
// stops at its first letter the set lacks. Under C, POSIX, a character set
// other than UTF-8, or a locale the machine lacks (the child then keeps C),
// that is the first accented letter: "Avez-vous d". A UTF-8 locale Xlib has
// no entry for gives no box at all.
//
// While one of these lives, a process forked from the thread that made it
// starts with the same environment but LC_ALL=C.UTF-8, which every system
// and Xlib know and which draws every Latin-1 text whole. Nothing changes in
// the game's own process: its locale and environment stay as they are for the
// sound and network threads, and a box's buttons still speak the
// environment's language (boxLabels, read before).
class BoxEnvironment {
public:
    BoxEnvironment();
    ~BoxEnvironment();
    BoxEnvironment(const BoxEnvironment&) = delete;
    BoxEnvironment& operator=(const BoxEnvironment&) = delete;

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;  // entries_, then null: the child's environ
};

} // namespace Platform
