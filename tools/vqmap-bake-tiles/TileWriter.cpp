/*
 * A bounded queue between one rendering thread and several encoding workers. put() adds a job,
 * run() takes it out and encodes and writes it with the lock released, and finish() waits for the
 * rest. One mutex guards the queue, the busy count and the first error, and one condition variable
 * signals each change of them.
 */
#include "TileWriter.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <string_view>

#include "AtomicFile.hpp"

namespace vqmap_bake {

TileWriter::TileWriter(int workers, std::size_t queueLimit) : queueLimit_(std::max<std::size_t>(queueLimit, 1)) {
    for (int i = 0; i < std::max(workers, 1); ++i) threads_.emplace_back([this] { run(); });
}

TileWriter::~TileWriter() {
    {
        // Set under the mutex, so that a worker about to sleep cannot miss it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool TileWriter::encodePng(const QImage& image, QByteArray& bytes) {
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(60);  // zlib level 3: most of the size gain of higher levels, much faster
    return writer.write(image);
}

bool TileWriter::put(const QImage& image, std::string path) {
    std::unique_lock lock(mutex_);
    // An error also ends the wait, and is then reported instead of queueing the tile.
    changed_.wait(lock, [this] { return queue_.size() < queueLimit_ || !error_.empty(); });
    if (!error_.empty()) return false;
    queue_.push_back(Job{image.copy(), std::move(path)});
    changed_.notify_all();
    return true;
}

bool TileWriter::finish(std::string& error) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (queue_.empty() && busy_ == 0) || !error_.empty(); });
    // After a failure the tiles still queued are dropped; those written stay whole.
    queue_.clear();
    // Workers may still be writing tiles they took before the failure.
    changed_.wait(lock, [this] { return busy_ == 0; });
    error = error_;
    return error_.empty();
}

void TileWriter::run() {
    QByteArray bytes;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
        // Stopping takes effect only on an empty queue, so tiles already queued are still written.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Raised under the same lock as the pop; otherwise finish() could see an empty queue and
        // no busy worker while this tile is unwritten.
        ++busy_;
        changed_.notify_all();
        lock.unlock();
        std::string failure;
        if (!encodePng(job.image, bytes)) {
            failure = job.path + ": cannot be encoded as PNG";
        } else {
            AtomicFile::write(job.path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                              failure);
        }
        lock.lock();
        --busy_;
        // Later failures are dropped, and the error is not cleared again, so put() refuses from
        // here on.
        if (!failure.empty() && error_.empty()) error_ = failure;
        changed_.notify_all();
    }
}

}  // namespace vqmap_bake
