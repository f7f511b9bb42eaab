#include "framework/Task.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/engine/BackgroundWork.h"
#include "runtime/engine/Debug.h"

namespace Pellorin {
namespace {

// Fixed pool. At process exit, items that have not started are dropped, a
// delay still being waited out ends at once (its item is dropped too), and
// running items are waited for.
class WorkerPool {
public:
    static WorkerPool& Instance() {
        static WorkerPool pool;
        return pool;
    }

    void Push(std::function<void()> work, int delayMs) {
        engine::BackgroundWork::Begin();
        {
            std::lock_guard guard(lock_);
            items_.push_back(Item{std::move(work), delayMs});
        }
        wake_.notify_one();
    }

    [[nodiscard]] int Size() const { return static_cast<int>(threads_.size()); }

    ~WorkerPool() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        stop_.notify_all();
        for (auto& thread : threads_) {
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();  // exit called from a work item
            else if (thread.joinable())
                thread.join();
        }
    }

private:
    struct Item {
        std::function<void()> work;
        int delayMs = 0;
    };

    WorkerPool() {
        // The log must outlive the pool, since work items log; touching it
        // here makes it constructed first and so destroyed after the pool.
        engine::Debug::RemoveSink(0);
        const unsigned hardware = std::thread::hardware_concurrency();
        const unsigned count = std::clamp(hardware, 4u, 8u);
        threads_.reserve(count);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Loop(); });
    }

    void Loop() {
        std::unique_lock guard(lock_);
        while (true) {
            wake_.wait(guard, [this] { return stopping_ || !items_.empty(); });
            if (stopping_) return;
            Item item = std::move(items_.front());
            items_.pop_front();
            if (item.delayMs > 0) {
                // The worker is held for the delay, as a sleeping thread would be,
                // but shutdown cuts it short.
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(item.delayMs);
                if (stop_.wait_until(guard, until, [this] { return stopping_; })) return;
            }
            guard.unlock();
            try {
                item.work();
            } catch (...) {
                engine::Debug::LogException(std::current_exception());
            }
            item.work = nullptr;  // release captures outside the lock
            engine::BackgroundWork::End();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;  // new items or shutdown
    std::condition_variable stop_;  // shutdown only, for workers waiting out a delay
    std::deque<Item> items_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void Task::Queue(std::function<void()> expression, int delayOrSleep) {
    if (!expression) {
        engine::Debug::LogError("Task.Queue: the expression is empty; nothing was queued");
        return;
    }
    WorkerPool::Instance().Push(std::move(expression), delayOrSleep);
    engine::BackgroundWork::HandedOff();
}

void Task::QueueExpression(std::function<void(std::any)> expression) {
    if (!expression) {
        engine::Debug::LogError("Task.QueueExpression: the expression is empty; nothing was queued");
        return;
    }
    WorkerPool::Instance().Push([expression = std::move(expression)] { expression(std::any{}); }, 0);
    engine::BackgroundWork::HandedOff();
}

void Task::Sleep(int milliseconds) {
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int Task::WorkerCount() { return WorkerPool::Instance().Size(); }

}  // namespace Pellorin
