/*
 * Drives an image loader against a loopback server and local files, through good loads, failures,
 * size limits, closing and listeners that act on the loader. The fixture's server offers a small
 * PNG, a 404, text posing as an image and a reply held at a gate. A shared helper attaches
 * counting listeners, starts a load, pumps events until one fires and detaches them again. The
 * tests on closing hold requests at a gate, so that the loader goes away at a known point, and
 * then run a sentinel load that gives stray replies time to show up.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "support/TempFolder.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/net/ImageLoader.hpp"

namespace vqmap {
namespace {

// A 3 x 2 image, red with a blue top-left pixel, encoded in the given format.
std::string encodedImage(const char* format) {
    // The single blue corner makes mistakes visible: a mirrored image would have red there, and
    // swapped colour channels would turn the blue into red.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(0, 0, QColor(0, 0, 255));
    QByteArray bytes;
    // The buffer writes into the byte array in memory. The conversion to a string keeps the full
    // length, including zero bytes inside the encoded image.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// What one load produced, and whether anything ran inside load() itself.
struct Outcome {
    int completions = 0;
    int errors = 0;
    bool calledInsideLoad = false;
    std::shared_ptr<BitmapData> bitmap;
    std::optional<LoadError> error;

    // Either kind of report ends the wait, so a load that fails does not have to run into the
    // pump's limit.
    bool done() const { return completions + errors > 0; }
};

// Counts calls instead of setting a flag, so a double report shows as 2. The listeners keep a
// reference to outcome, which must live until they are removed or the loader is gone.
void watch(ImageLoader& loader, Outcome& outcome) {
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>& b) {
        ++outcome.completions;
        outcome.bitmap = b;
    });
    loader.onError.add([&](const LoadError& e) {
        ++outcome.errors;
        outcome.error = e;
    });
}

Outcome loadAndWait(ImageLoader& loader, const std::string& address) {
    Outcome outcome;
    watch(loader, outcome);
    loader.load(address);
    // Read before events are pumped: a count above zero at this point means that load() called a
    // listener itself.
    outcome.calledInsideLoad = outcome.done();
    EXPECT_TRUE(test::pumpEventsUntil([&] { return outcome.done(); })) << address;
    // The listeners refer to this call's outcome, so they must go before it is handed back; the
    // same loader is used for further loads.
    loader.onComplete.removeAll();
    loader.onError.removeAll();
    return outcome;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        png_ = encodedImage("PNG");
        // Runs on a server thread. png_ is filled before this handler is registered and not
        // changed afterwards, so the handler can read it without a lock.
        server_.server().Get("/tile.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        server_.server().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such tile", "text/plain");
        });
        // The content type claims a PNG, so the loader has to judge by the bytes.
        server_.server().Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "image/png");
        });
        // Held until the test opens the gate, which makes the reply as late as a test needs
        // without any sleeping.
        server_.server().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            server_.waitAtGate();
            res.set_content(png_, "image/png");
        });
        dir_ = temp_.path();
    }

    // The temporary stream closes at the end of its statement, so the file is complete when its
    // path is returned. Binary mode keeps the encoded bytes unchanged.
    std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The assertions leave just this helper, not the test that called it. They come before the
    // lines that read through the bitmap pointer.
    static void expectTestImage(const Outcome& outcome, const std::string& what) {
        ASSERT_EQ(outcome.completions, 1) << what;
        EXPECT_EQ(outcome.errors, 0) << what;
        EXPECT_FALSE(outcome.calledInsideLoad) << what;
        ASSERT_TRUE(outcome.bitmap) << what;
        EXPECT_EQ(outcome.bitmap->getWidth(), 3) << what;
        EXPECT_EQ(outcome.bitmap->getHeight(), 2) << what;
        EXPECT_EQ(outcome.bitmap->getPixel32(0, 0) & 0xFFFFFF, 0x0000FFu) << what;
    }

    std::string png_;  // before the server: a parked handler still sends it while the server stops
    test::TempFolder temp_;
    std::filesystem::path dir_;
    test::LoopbackServer server_;
};

TEST_F(ImageLoaderTest, LoadsPngOverHttpAndFromFiles) {
    ImageLoader loader;
    expectTestImage(loadAndWait(loader, server_.url("/tile.png")), "http");
    EXPECT_EQ(loader.getBitmapData()->getWidth(), 3);

    const auto png = writeFile("tile 1.png", png_);
    expectTestImage(loadAndWait(loader, png.string()), "plain path");
    // The format comes from the bytes, not the name; a space in the path is %20 in the address.
    const auto jpeg = writeFile("photo.png", encodedImage("JPEG"));
    // JPEG is lossy, so the exact blue that expectTestImage looks for cannot be relied on;
    // completion and width are checked instead.
    const Outcome fromUrl =
        loadAndWait(loader, QUrl::fromLocalFile(QString::fromStdString(jpeg.string())).toString().toStdString());
    ASSERT_EQ(fromUrl.completions, 1);
    EXPECT_EQ(fromUrl.bitmap->getWidth(), 3);
    const auto spaced = QUrl::fromLocalFile(QString::fromStdString(png.string())).toString(QUrl::FullyEncoded);
    expectTestImage(loadAndWait(loader, spaced.toStdString()), "file: address with %20");
}

TEST_F(ImageLoaderTest, FailuresAreReportedOnceAndNeverInsideLoad) {
    // Creates a pipe that nobody writes to, so a plain open for reading would wait for a writer.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
    // The link sits in the test folder, so the loader must look at what it leads to; a check on
    // the name or the link alone would miss the device.
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.png");
    struct Row {
        const char* name;
        std::string address;
        // The slow row gets 300 ms and its gate stays shut, so the time-out is certain. The other
        // rows get 30 s, which keeps a time-out from being the cause of their errors.
        double timeoutMs;
        const char* message;
        // 200 for text.png, because the reply itself arrived and just its bytes were wrong; 0
        // where no HTTP status was received.
        int status;
        // True when the loader turns a source away by its own rule, such as a folder or a pipe. A
        // 404, a time-out or a missing file is an ordinary failure.
        bool refused;
    };
    const Row rows[] = {
        {"404", server_.url("/missing.png"), 30000, "HTTP 404", 404, false},
        {"bytes that are no image", server_.url("/text.png"), 30000, "not an image", 200, false},
        {"reply slower than the time-out", server_.url("/slow.png"), 300, "timed out", 0, false},
        {"missing file", (dir_ / "absent.png").string(), 30000, "file not found", 0, false},
        {"folder", dir_.string(), 30000, "not a regular file", 0, true},
        // Opening the pipe blocked the UI thread for ever; reading the device ran out of memory.
        {"named pipe", (dir_ / "pipe.png").string(), 30000, "not a regular file", 0, true},
        {"link to /dev/zero", (dir_ / "zero.png").string(), 30000, "not a regular file", 0, true},
        {"unsupported scheme", "ftp://127.0.0.1/tile.png", 30000, "unsupported address scheme \"ftp\"", 0, false},
        {"empty address", "", 30000, "empty address", 0, false},
    };
    for (const Row& row : rows) {
        // A fresh loader per row, so the null bitmap checked below cannot be affected by an
        // earlier load.
        ImageLoader loader;
        loader.setTimeout(row.timeoutMs);
        const Outcome outcome = loadAndWait(loader, row.address);
        EXPECT_FALSE(outcome.calledInsideLoad) << row.name;
        EXPECT_EQ(outcome.completions, 0) << row.name;
        ASSERT_EQ(outcome.errors, 1) << row.name;
        EXPECT_EQ(outcome.error->message, row.message) << row.name;
        EXPECT_EQ(outcome.error->httpStatus, row.status) << row.name;
        EXPECT_EQ(outcome.error->refused, row.refused) << row.name;
        EXPECT_FALSE(loader.isLoading()) << row.name;
        EXPECT_EQ(loader.getBitmapData(), nullptr) << row.name;
    }
}

// The byte cap counts the bytes that arrive, not what the file system or the server claims.
TEST_F(ImageLoaderTest, TheByteCapCountsTheBytesReadOrReceived) {
    // Two copies of the PNG in one reply, with a length that the server states up front.
    server_.server().Get("/double.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(png_ + png_, "image/png");
    });
    server_.server().Get("/chunked.png", [this](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
            sink.write(png_.data(), png_.size());  // no Content-Length: only the count can tell
            sink.write(png_.data(), png_.size());
            sink.done();
            return true;
        });
    });
    // With a PNG of N bytes the cap is N + 1. The file of N + 1 bytes sits exactly at the cap and
    // must load, so the limit is inclusive, while two copies make 2N bytes and go over it.
    const std::size_t cap = png_.size() + 1;
    const std::string capText = "larger than " + std::to_string(cap) + " bytes";
    // Written ahead of the table, whose row for it gives just the path.
    writeFile("two.png", png_ + png_);
    struct Row {
        const char* name;
        std::string address;
        std::string message;  // empty: loads
    };
    std::vector<Row> rows = {
        {"file at the cap", writeFile("one.png", png_ + "x").string(), ""},
        {"file over the cap", (dir_ / "two.png").string(), "file " + capText},
        {"reply under the cap", server_.url("/tile.png"), ""},
        {"reply with a Content-Length over the cap", server_.url("/double.png"), "reply " + capText},
        {"chunked reply over the cap", server_.url("/chunked.png"), "reply " + capText},
    };
    // Present on Linux. The file system reports a size of 0 for it although reading yields text,
    // so a check of the stated size would let it through.
    if (std::filesystem::exists("/proc/self/maps")) {
        rows.push_back({"file that reports size 0", "/proc/self/maps", "file " + capText});
    }
    for (const Row& row : rows) {
        ImageLoader loader;
        loader.setMaxBytes(cap);
        const Outcome outcome = loadAndWait(loader, row.address);
        if (row.message.empty()) {
            // On failure the loader's own message is printed, which tells why a row that should
            // load did not.
            EXPECT_EQ(outcome.completions, 1) << row.name << ": " << (outcome.error ? outcome.error->message : "");
            continue;
        }
        ASSERT_EQ(outcome.errors, 1) << row.name;
        EXPECT_EQ(outcome.error->message, row.message) << row.name;
        EXPECT_TRUE(outcome.error->refused) << row.name;
    }
}

// A 5000 x 5000 PNG is a few kilobytes on disk and 100 MB decoded: refused from its header.
TEST_F(ImageLoaderTest, ImagesOverThePixelLimitAreRefusedFromTheirHeader) {
    // One bit per pixel and a uniform fill compress very well, although the image has 5000 x 5000
    // = 25000000 pixels, above the default limit of 16777216.
    QImage huge(5000, 5000, QImage::Format_Mono);
    huge.fill(0);
    const std::filesystem::path hugePath = dir_ / "huge.png";
    ASSERT_TRUE(huge.save(QString::fromStdString(hugePath.string()), "PNG"));
    // Confirms that the file stays under 1 MiB, so its size on disk gives no hint of the decoded
    // size.
    ASSERT_LT(std::filesystem::file_size(hugePath), 1u << 20);
    struct Row {
        const char* name;
        std::string address;
        // The limit is inclusive: 3 x 2 = 6 pixels load at a limit of 6 and are refused at 5.
        std::size_t maxPixels;
        std::string message;  // empty: loads
    };
    const Row rows[] = {
        {"5000 x 5000 against the default limit", hugePath.string(), ImageLoader::kDefaultMaxPixels,
         "image too large (5000 x 5000 pixels, limit 16777216)"},
        {"3 x 2 at a limit of 6", server_.url("/tile.png"), 6, ""},
        {"3 x 2 over a limit of 5", server_.url("/tile.png"), 5, "image too large (3 x 2 pixels, limit 5)"},
    };
    for (const Row& row : rows) {
        ImageLoader loader;
        EXPECT_EQ(loader.getMaxPixels(), ImageLoader::kDefaultMaxPixels);
        loader.setMaxPixels(row.maxPixels);
        const Outcome outcome = loadAndWait(loader, row.address);
        if (row.message.empty()) {
            expectTestImage(outcome, row.name);
            continue;
        }
        ASSERT_EQ(outcome.errors, 1) << row.name;
        EXPECT_EQ(outcome.error->message, row.message) << row.name;
        EXPECT_TRUE(outcome.error->refused) << row.name;
        EXPECT_EQ(loader.getBitmapData(), nullptr) << row.name;
    }
}

TEST_F(ImageLoaderTest, CloseOrDestructionBeforeCompletionSilencesTheLoad) {
    // Each outcome is declared before its loader, so it outlives the listeners that refer to it.
    Outcome closed;
    ImageLoader closedLoader;
    watch(closedLoader, closed);
    closedLoader.load(server_.url("/slow.png"));
    Outcome destroyed;
    auto destroyedLoader = std::make_unique<ImageLoader>();
    watch(*destroyedLoader, destroyed);
    destroyedLoader->load(server_.url("/slow.png"));
    // Two parked handlers prove that both requests have reached the server and neither has been
    // answered.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 2; }));

    closedLoader.close();
    EXPECT_FALSE(closedLoader.isLoading());
    destroyedLoader.reset();
    // Opened after the close and the destruction, so both replies arrive for loads that have
    // already been given up.
    server_.openGate();
    // A later load on the same server completing shows that the replies had their chance.
    ImageLoader sentinel;
    expectTestImage(loadAndWait(sentinel, server_.url("/tile.png")), "sentinel");
    // closedLoader still has the listeners from watch, and loadAndWait adds its own beside them,
    // so this load is counted in closed as well. That is the single completion expected below; a
    // second one would have come from the closed load.
    expectTestImage(loadAndWait(closedLoader, server_.url("/tile.png")), "reused after close");
    EXPECT_EQ(closed.completions, 1) << "only the second load of the closed loader completes";
    EXPECT_EQ(closed.errors, 0);
    EXPECT_FALSE(destroyed.done());
}

// Qt's warnings (and worse) while one is alive; the handler before it is back after it.
class WarningCapture {
public:
    // Installing a handler returns the earlier one, which is kept for the destructor. Qt takes a
    // plain function, so the object is reached through current(); a message that comes before it
    // is set is dropped.
    WarningCapture() : previous_(qInstallMessageHandler(&WarningCapture::handle)) { current() = this; }
    ~WarningCapture() {
        // The old handler goes back first, and then the pointer to this object is cleared.
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    // A copy would put the old handler back a second time when it is destroyed, so copying is
    // barred.
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    // Returns a reference to a static pointer, so the same function serves to read and to assign
    // it. It holds one object, so one capture may be alive at a time.
    static WarningCapture*& current() {
        static WarningCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Leaves warnings, critical and fatal messages. They are collected, not passed on to the
        // previous handler.
        if (current() && type != QtDebugMsg && type != QtInfoMsg) current()->warnings_.push_back(text.toStdString());
    }

    QtMessageHandler previous_;
    std::vector<std::string> warnings_;
};

// A reply aborted while its answer was already on its way heard that answer all the same: an
// error status made a second error, which Qt warns of ("must only be called once"). Each round
// parks a batch of loads at the server, lets it answer them all and closes them while the
// answers are in transit (some of them, at least: the network thread's timing decides).
TEST_F(ImageLoaderTest, ClosingLoadsWhoseAnswersAreOnTheirWayWarnsNothing) {
    // Created before the loaders, so warnings from their whole life are caught.
    const WarningCapture capture;
    constexpr int kLoads = 6;  // the connections the network stack opens to one host
    // Repeats because the timing varies from round to round, up to 8 x 6 = 48 loads, and stops
    // after the first round that produced a warning.
    for (int round = 0; round < 8 && capture.warnings().empty(); ++round) {
        std::mutex mutex;  // before the server, which may still use them while it stops
        std::condition_variable changed;
        int written = 0;
        test::LoopbackServer gated;
        gated.server().Get("/gone.png", [&](const httplib::Request&, httplib::Response& res) {
            gated.waitAtGate();
            res.status = 404;
        });
        gated.server().set_logger([&](const httplib::Request&, const httplib::Response&) {  // after the write
            std::lock_guard lock(mutex);
            ++written;
            changed.notify_all();
        });
        // Declared after the server, so if an assertion ends the round early the loaders go before
        // it.
        std::vector<std::unique_ptr<ImageLoader>> loaders;
        for (int i = 0; i < kLoads; ++i) {
            loaders.push_back(std::make_unique<ImageLoader>());
            loaders.back()->load(gated.url("/gone.png"));
        }
        // Each parked handler keeps its connection busy, so the six requests need six connections
        // at once. A larger kLoads than the network stack opens to one host would never be fully
        // parked.
        ASSERT_TRUE(test::pumpEventsUntil([&] { return gated.parkedCount() == kLoads; }));
        gated.openGate();
        {
            std::unique_lock lock(mutex);
            // Waits on the condition variable and pumps no events, so this thread handles no
            // replies while the server writes them. Pumping here would let the loads finish before
            // they are closed.
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return written == kLoads; }));
        }
        for (std::size_t i = 0; i < loaders.size(); ++i) {
            // Even loaders are closed and odd ones destroyed, three of each, so both ways of
            // giving up a load meet an answer in transit.
            if (i % 2 == 0) {
                loaders[i]->close();
            } else {
                loaders[i].reset();
            }
        }
        // Its wait pumps events, which gives what is left of the abandoned replies time to raise a
        // warning before the round ends. It uses the fixture's server, not the gated one.
        ImageLoader sentinel;
        expectTestImage(loadAndWait(sentinel, server_.url("/tile.png")), "sentinel");
    }
    // The message is built just when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(capture.warnings().empty())
        << capture.warnings().size() << " warnings, the first: " << capture.warnings().front();
}

TEST_F(ImageLoaderTest, ListenersAfterOneThatLoadsAgainStillGetTheImage) {
    ImageLoader loader;
    std::vector<std::shared_ptr<BitmapData>> seen;
    // Removes itself before loading again; otherwise the completion of each load would start
    // another one without end.
    loader.onComplete.add(ListenerKey(&loader, 1), [&](const std::shared_ptr<BitmapData>&) {
        loader.onComplete.remove(ListenerKey(&loader, 1));
        loader.load(server_.url("/tile.png"));
    });
    // Added after the listener that starts the second load, so it is called for the first image
    // while the loader is already busy with the next.
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>& b) { seen.push_back(b); });
    loader.load(server_.url("/tile.png"));
    ASSERT_TRUE(test::pumpEventsUntil([&] { return !seen.empty(); }));
    // A loader that passed on a bitmap already cleared by the new load would give null here.
    ASSERT_NE(seen.front(), nullptr);
    EXPECT_EQ(seen.front()->getWidth(), 3);
}

TEST_F(ImageLoaderTest, AListenerMayDestroyTheLoader) {
    auto loader = std::make_unique<ImageLoader>();
    int later = 0;
    // Destroys the loader while it is still calling its completion listeners, so the call has to
    // end without touching the loader or the listeners that remain.
    loader->onComplete.add([&](const std::shared_ptr<BitmapData>&) { loader.reset(); });
    loader->onComplete.add([&](const std::shared_ptr<BitmapData>&) { ++later; });
    loader->load(server_.url("/tile.png"));
    // The first listener empties the pointer, so the pointer itself signals that it ran.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return loader == nullptr; }));
    // The second listener belonged to the destroyed loader and must not be called.
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace vqmap
