// turn_queue.h -- jobs waiting their turn, taken address by address: every
// address with work waiting has one place in a ring and the next turn goes
// to the next address in it, so what one address sends waits behind its own
// work, not in front of everyone's. Past its bound the queue still gives an
// address with nothing waiting its place; a job of an address that waits
// already is turned away, unless the busiest address holds two more than it,
// whose newest job then gives up its place. Not thread-safe: its pool locks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

template <typename Job>
class TurnQueue {
public:
    struct Waiting {
        uint64_t ticket = 0; // the job's own number, by which it is taken back
        uint32_t address = 0;
        Job job;
    };
    enum class Added { Queued, Refused };

    // Adds a job behind its address's others; bound 0: no bound. Refused
    // leaves it with the caller; a job that gave up its place for it goes to dropped.
    Added add(Waiting& waiting, size_t bound, std::vector<Waiting>& dropped)
    {
        auto mine = slots_.find(waiting.address);
        const size_t held = mine != slots_.end() ? mine->second.jobs.size() : 0;
        if (bound != 0 && size_ >= bound) {
            auto busiest = busiestSlot();
            if (busiest != slots_.end() && busiest->second.jobs.size() >= held + 2) {
                dropped.push_back(std::move(busiest->second.jobs.back()));
                busiest->second.jobs.pop_back();
                --size_;
                forgetIfEmpty(busiest);
            } else if (held > 0) {
                return Added::Refused;
            }
        }
        mine = slots_.find(waiting.address); // dropping may have forgotten a slot
        if (mine == slots_.end()) {
            mine = slots_.emplace(waiting.address, Slot()).first;
            mine->second.place = ring_.insert(ring_.end(), waiting.address);
        }
        mine->second.jobs.push_back(std::move(waiting));
        ++size_;
        return Added::Queued;
    }

    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }

    // The next address's oldest job (the queue must not be empty).
    Waiting take()
    {
        auto slot = slots_.find(ring_.front());
        Waiting next = std::move(slot->second.jobs.front());
        slot->second.jobs.pop_front();
        --size_;
        ring_.erase(slot->second.place);
        if (slot->second.jobs.empty())
            slots_.erase(slot);
        else
            slot->second.place = ring_.insert(ring_.end(), slot->first);
        return next;
    }

    // Takes back the job of that ticket while it waits; false when it is not waiting here.
    bool remove(uint32_t address, uint64_t ticket, Waiting& out)
    {
        auto slot = slots_.find(address);
        if (slot == slots_.end())
            return false;
        std::deque<Waiting>& jobs = slot->second.jobs;
        for (auto it = jobs.begin(); it != jobs.end(); ++it)
            if (it->ticket == ticket) {
                out = std::move(*it);
                jobs.erase(it);
                --size_;
                forgetIfEmpty(slot);
                return true;
            }
        return false;
    }

    // Every job waiting, in turn order; the queue is left empty.
    std::vector<Waiting> takeAll()
    {
        std::vector<Waiting> all;
        while (!empty())
            all.push_back(take());
        return all;
    }

private:
    struct Slot {
        std::deque<Waiting> jobs;
        std::list<uint32_t>::iterator place; // in the ring
    };
    using Slots = std::unordered_map<uint32_t, Slot>;

    typename Slots::iterator busiestSlot()
    {
        auto busiest = slots_.end();
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (busiest == slots_.end() || it->second.jobs.size() > busiest->second.jobs.size())
                busiest = it;
        return busiest;
    }
    void forgetIfEmpty(typename Slots::iterator slot)
    {
        if (!slot->second.jobs.empty())
            return;
        ring_.erase(slot->second.place);
        slots_.erase(slot);
    }

    Slots slots_;
    std::list<uint32_t> ring_; // addresses with jobs waiting, the next turn's first
    size_t size_ = 0;
};
