// box_environment.cpp -- a UTF-8 locale for the process SDL forks to show a
// message box, handed over at the fork; the game's own process is left alone.
#include "engine/platform/sdl/box_environment.h"

#include <cstring>

#include <pthread.h>
#include <unistd.h>  // environ

namespace Platform {

namespace {

// The environment a process forked from this thread starts with; null for
// the process's own.
thread_local char** t_childEnvironment = nullptr;

// Runs in every child as fork returns there. The child has one thread, and
// this only swaps a pointer: nothing to lock, nothing to allocate.
void useChildEnvironment()
{
    if (t_childEnvironment != nullptr)
        environ = t_childEnvironment;
}

} // namespace

BoxEnvironment::BoxEnvironment()
{
    static const bool hooked = pthread_atfork(nullptr, nullptr, useChildEnvironment) == 0;
    if (!hooked)
        return;
    // LC_ALL outranks every other variable, LANG and LC_CTYPE among them.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "LC_ALL=", 7) != 0)
            entries_.emplace_back(*entry);
    entries_.emplace_back("LC_ALL=C.UTF-8");
    for (std::string& entry : entries_)
        pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
    t_childEnvironment = pointers_.data();
}

BoxEnvironment::~BoxEnvironment() { t_childEnvironment = nullptr; }

} // namespace Platform
