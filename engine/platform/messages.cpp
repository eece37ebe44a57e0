// messages.cpp -- the posted-message queue in front of the window system's events.
#include "engine/platform/messages.h"

#include <deque>

namespace Platform {

namespace {
std::deque<Message>& posted()
{
    static std::deque<Message> queue;
    return queue;
}
} // namespace

bool nextMessage(Message& msg)
{
    auto& queue = posted();
    if (!queue.empty()) {
        msg = queue.front();
        queue.pop_front();
        return true;
    }
    return pollSystemMessage(msg);
}

void postMessage(const Message& msg) { posted().push_back(msg); }
void clearPostedMessages() { posted().clear(); }

} // namespace Platform
