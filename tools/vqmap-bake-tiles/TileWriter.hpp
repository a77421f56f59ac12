#pragma once

#include <QImage>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vqmap_bake {

// Encodes rendered tiles as PNG and writes them atomically on worker threads, while the caller
// renders the next tiles (rendering stays on the caller's thread: the display list is not made
// for threads; encoding touches only its own QImage copy). Each file's bytes depend only on its
// image, so the output is the same for any number of workers.
class TileWriter {
public:
    // workers >= 1; at most queueLimit tiles wait before put() blocks.
    explicit TileWriter(int workers, std::size_t queueLimit = 64);
    ~TileWriter();  // finishes the queue
    TileWriter(const TileWriter&) = delete;
    TileWriter& operator=(const TileWriter&) = delete;

    // Queues a copy of image for path. False once any write has failed (nothing more is queued).
    bool put(const QImage& image, std::string path);
    // Waits until every queued tile is written; false with the first failure's message.
    bool finish(std::string& error);

    // PNG bytes of an image: fixed compression level and no time stamp, so the same pixels give
    // the same bytes.
    static bool encodePng(const QImage& image, QByteArray& bytes);

private:
    struct Job {
        QImage image;
        std::string path;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::size_t queueLimit_;
    std::size_t busy_ = 0;
    bool stopping_ = false;
    std::string error_;  // the first failure
    std::vector<std::thread> threads_;
};

}  // namespace vqmap_bake
