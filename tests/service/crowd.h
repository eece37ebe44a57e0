// crowd.h -- many requests at once, each on a connection of its own from a
// chosen loopback address, read together: which got their whole answer, and
// in what order, so that a test tells who was served ahead of whom without
// timing anything.
#pragma once
#include "answer_reading.h"
#include "loopback_client.h"

#include <memory>
#include <poll.h>
#include <string>
#include <vector>

class Crowd {
public:
    explicit Crowd(uint16_t port) : port_(port) {}

    // Sends request from source; with endSending the client then ends its
    // sending side and keeps reading. Returns the member's number.
    size_t send(const std::string& source, const std::string& request, bool endSending = false)
    {
        Member member;
        member.connection = std::make_unique<Loopback::Connection>(source, port_);
        member.sent = member.connection->send(request);
        if (endSending)
            member.connection->halfClose();
        members_.push_back(std::move(member));
        return members_.size() - 1;
    }

    // Ends member i's sending side (it keeps reading).
    void halfClose(size_t i) { members_[i].connection->halfClose(); }

    // Reads every member until done(crowd) holds; false when every connection
    // has closed without it, or when the guard of the tests' waits passed
    // first (the test then fails, naming what).
    template <typename Done>
    bool readUntil(Done done, const std::string& what = "the crowd's answers")
    {
        const auto end = waitGuardEnd();
        while (!done(*this)) {
            if (waitGuardPassed(end, what))
                return false;
            std::vector<pollfd> open;
            std::vector<size_t> which;
            for (size_t i = 0; i < members_.size(); ++i)
                if (!members_[i].closed) {
                    open.push_back({members_[i].connection->fd(), POLLIN, 0});
                    which.push_back(i);
                }
            if (open.empty())
                return done(*this);
            if (::poll(open.data(), open.size(), waitGuardMsLeft(end)) <= 0)
                continue;
            for (size_t k = 0; k < open.size(); ++k)
                if (open[k].revents != 0)
                    take(which[k]);
        }
        return true;
    }
    // Reads what has come so far, without waiting.
    void readNow()
    {
        for (size_t i = 0; i < members_.size(); ++i)
            if (!members_[i].closed)
                take(i);
    }
    // Reads until every member's connection is closed; false past the guard.
    bool readAll()
    {
        return readUntil([](const Crowd& c) { return c.allClosed(); },
                         "the service to close every connection of the crowd");
    }

    size_t size() const { return members_.size(); }
    bool sent(size_t i) const { return members_[i].sent; }
    // Whether member i has its whole final answer.
    bool answered(size_t i) const { return members_[i].order >= 0; }
    // Its whole final answer; empty when none.
    std::string answer(size_t i) const
    {
        std::vector<std::string> answers = Answers::whole(members_[i].bytes);
        return answers.empty() ? "" : answers.front();
    }
    const std::string& bytes(size_t i) const { return members_[i].bytes; }
    // Whether the service has closed member i's connection.
    bool closed(size_t i) const { return members_[i].closed; }
    // How many of the members in [first, last) got their whole answer before member i did.
    size_t answeredBefore(size_t i, size_t first, size_t last) const
    {
        size_t n = 0;
        for (size_t k = first; k < last; ++k)
            n += answered(k) && (!answered(i) || members_[k].order < members_[i].order);
        return n;
    }
    // How many of the members in [first, last) have their whole answer by now (of what was read).
    size_t answeredSoFar(size_t first, size_t last) const
    {
        size_t n = 0;
        for (size_t k = first; k < last; ++k)
            n += answered(k);
        return n;
    }
    bool allClosed() const
    {
        for (const Member& m : members_)
            if (!m.closed)
                return false;
        return true;
    }

private:
    struct Member {
        std::unique_ptr<Loopback::Connection> connection;
        std::string bytes;
        bool sent = false;
        bool closed = false;
        int order = -1; // when its whole answer came, among the members
    };

    void take(size_t i)
    {
        Member& m = members_[i];
        m.connection->readAvailable(m.bytes);
        m.closed = m.connection->closedByPeer();
        if (m.order < 0 && Answers::answered(m.bytes))
            m.order = answeredSoFar_++;
    }

    uint16_t port_;
    std::vector<Member> members_;
    int answeredSoFar_ = 0;
};
