#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace vqmap {

// What a running job sees of its cancellation: a job that works long checks it now and then and
// returns early (its result is then thrown away).
class JobToken {
public:
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    friend class Job;
    friend class WorkerPool;
    std::atomic<bool> cancelled_{false};
};

// The submitter's handle of one job. Dropping the last handle cancels the job, so an object that
// keeps its job's handle as a member never receives a result after it is gone.
class Job {
public:
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() { cancel(); }

    // The result will not be delivered; a job not yet started never runs. Idempotent; UI thread.
    void cancel() { token_->cancelled_.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return token_->isCancelled(); }
    // The result was handed to its receiver (on the UI thread).
    bool isDelivered() const { return delivered_; }

private:
    friend class WorkerPool;
    std::shared_ptr<JobToken> token_ = std::make_shared<JobToken>();
    bool delivered_ = false;  // UI thread only
};

// Work whose cost grows with the data (decoding tiles, drawing many shapes) runs here, off the UI
// thread. A job gets immutable inputs (captured by value), never touches an engine object, and
// returns a value; the value is handed to the receiver on the UI thread, unless the job was
// cancelled first. Results arrive in no particular order.
//
// On a scheduler that runs jobs inline (the virtual one of the tests) no thread is used: the job
// and its delivery run together in the scheduler's next turn (callLater 0), so tests stay
// deterministic. Elsewhere a fixed set of threads takes jobs first in, first out, and the result
// is posted to the UI thread's event loop (the thread of the application object).
class WorkerPool {
public:
    // threads = 0: one fewer than the machine's cores, at least 1 and at most 4.
    explicit WorkerPool(unsigned threads = 0);
    // Cancels every job, queued and running (a running one sees its token cancelled), waits for the
    // running ones to return and joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process-wide pool, made on first use (on the UI thread).
    static WorkerPool& shared();

    // Runs work(token) off the UI thread, then receive(result) on it. Call on the UI thread.
    template <typename Result>
    std::shared_ptr<Job> submit(std::function<Result(const JobToken&)> work, std::function<void(Result&&)> receive) {
        auto job = std::make_shared<Job>();
        auto result = std::make_shared<std::optional<Result>>();
        enqueue(
            job, [work = std::move(work), result](const JobToken& token) { result->emplace(work(token)); },
            [receive = std::move(receive), result] { receive(std::move(**result)); });
        return job;
    }

    // Cancels every job, queued and running, and joins the threads; the next job starts them again.
    // Call on the UI thread.
    void stopThreads();

    unsigned getThreadCount() const { return static_cast<unsigned>(threads_.size()); }
    // Jobs waiting for a thread (not the running ones).
    std::size_t getQueuedCount() const;

private:
    struct Task {
        std::shared_ptr<JobToken> token;
        std::weak_ptr<Job> job;  // delivery goes only to a job whose handle is still held
        std::function<void(const JobToken&)> run;
        std::function<void()> deliver;
    };

    void enqueue(const std::shared_ptr<Job>& job, std::function<void(const JobToken&)> run,
                 std::function<void()> deliver);
    void workLoop();
    void startThreads();
    // On the UI thread: hands the result over unless the job was cancelled or let go meanwhile.
    static void finish(const Task& task);

    unsigned wanted_;
    std::vector<std::thread> threads_;  // started on the first job that needs them
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::shared_ptr<JobToken>> running_;
    bool stopping_ = false;
    bool postRoutineAdded_ = false;  // the shared pool stops with the application object
};

}  // namespace vqmap
