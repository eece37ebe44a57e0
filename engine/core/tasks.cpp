// tasks.cpp -- the sixteen worker-task slots: each task is called on a thread
// of its own, 50 ms apart, and every worker is joined before the process ends.
#include "engine/core/app.h"

#include "engine/platform/clock.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kSlots = 16;
constexpr uint32_t kPauseMs = 50;

struct TaskSlot {
    int32_t index = -1; // its own position while occupied, -1 when free
    App::TaskFunction task = nullptr;
};

// The slots and the workers' threads. The lock guards the slots, which the
// main thread fills and each worker frees, and the thread handles.
struct TaskTable {
    std::mutex mutex;
    TaskSlot slots[kSlots];
    std::thread threads[kSlots];

    // Waits for every worker, outside the lock: each takes it to free its slot.
    void joinAll()
    {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (std::thread& thread : threads) {
                if (thread.joinable())
                    running.push_back(std::move(thread));
            }
        }
        for (std::thread& thread : running)
            thread.join();
    }

    // At exit no worker may outlive the statics it uses.
    ~TaskTable()
    {
        App::quit();
        joinAll();
    }
};

TaskTable& table()
{
    static TaskTable t;
    return t;
}

int taskThreadMain(TaskSlot* slot)
{
    TaskTable& t = table();
    int32_t index;
    App::TaskFunction task;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        index = slot->index;
        if (index < 0 || index >= kSlots || t.slots[index].index != index || t.slots[index].task == nullptr)
            return 0;
        task = slot->task;
    }
    while (!App::quitting()) {
        bool again = task(index);
        Platform::sleepMs(kPauseMs);
        if (!again)
            break;
    }
    std::lock_guard<std::mutex> lock(t.mutex);
    slot->index = -1;
    slot->task = nullptr;
    return 0;
}

} // namespace

int32_t App::startTask(TaskFunction task)
{
    if (task == nullptr)
        return -1;
    TaskTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (int32_t i = 0; i < kSlots; ++i) {
        TaskSlot& slot = t.slots[i];
        if (slot.index != -1)
            continue;
        // A worker that freed this slot is ending: collect its thread first.
        if (t.threads[i].joinable())
            t.threads[i].join();
        slot.index = i;
        slot.task = task;
        try {
            t.threads[i] = std::thread(taskThreadMain, &slot);
        } catch (const std::system_error&) {
            // The standard thread reports a failed start only this way.
            slot.index = -1;
            slot.task = nullptr;
            return -1;
        }
        return i;
    }
    return -1;
}

void App::joinTasks() { table().joinAll(); }
