#include "vqmap/platform/jobs/WorkerPool.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

#include "vqmap/platform/time/Scheduler.hpp"

namespace vqmap {

namespace {

unsigned defaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
}

}  // namespace

WorkerPool::WorkerPool(unsigned threads) : wanted_(threads == 0 ? defaultThreadCount() : threads) {}

WorkerPool::~WorkerPool() { stopThreads(); }

void WorkerPool::stopThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Task& task : queue_) task.token->cancelled_.store(true, std::memory_order_relaxed);
        for (auto& token : running_) token->cancelled_.store(true, std::memory_order_relaxed);
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    std::lock_guard lock(mutex_);
    threads_.clear();
    stopping_ = false;
}

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool;
    return pool;
}

std::size_t WorkerPool::getQueuedCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void WorkerPool::enqueue(const std::shared_ptr<Job>& job, std::function<void(const JobToken&)> run,
                         std::function<void()> deliver) {
    Task task{job->token_, job, std::move(run), std::move(deliver)};
    Scheduler& scheduler = Scheduler::current();
    if (scheduler.runsJobsInline()) {
        scheduler.callLater(0, [task = std::move(task)] {
            if (!task.token->isCancelled()) task.run(*task.token);
            finish(task);
        });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (threads_.empty()) startThreads();
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::startThreads() {
    // The shared pool's threads end with the application object, while Qt's per-thread state
    // (fonts, text shaping) is still there to be released; a later job starts them again.
    if (this == &shared() && !postRoutineAdded_ && QCoreApplication::instance() != nullptr) {
        postRoutineAdded_ = true;
        qAddPostRoutine([] { shared().stopThreads(); });
    }
    threads_.reserve(wanted_);
    for (unsigned i = 0; i < wanted_; ++i) threads_.emplace_back([this] { workLoop(); });
}

void WorkerPool::workLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
            running_.push_back(task.token);
        }
        if (!task.token->isCancelled()) task.run(*task.token);
        {
            std::lock_guard lock(mutex_);
            std::erase(running_, task.token);
        }
        // The task goes to the UI thread even when cancelled: what its closures hold (engine
        // objects among them) is released there, never on a worker.
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) continue;  // the application is gone: nobody is left to receive
        QMetaObject::invokeMethod(
            app, [task = std::move(task)] { finish(task); }, Qt::QueuedConnection);
    }
}

void WorkerPool::finish(const Task& task) {
    const std::shared_ptr<Job> job = task.job.lock();
    if (job == nullptr || task.token->isCancelled()) return;
    job->delivered_ = true;
    task.deliver();
}

}  // namespace vqmap
