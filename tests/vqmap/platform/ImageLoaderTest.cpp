/*
 * Loads small images through an ImageLoader from a loopback HTTP server, from plain paths and from
 * file addresses, and checks what its signals deliver. Replies arrive through the event loop, so a
 * test starts a load and then pumps events until an Outcome has recorded a completion or an error.
 * The server's gate holds back the slow reply, which lets tests time out, close or destroy a
 * loader while its request is still open. The last tests change or destroy the loader from inside
 * its own completion signal.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.hpp"
#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "support/LoopbackServer.hpp"
#include "support/PumpEvents.hpp"
#include "vqmap/platform/BitmapData.hpp"
#include "vqmap/platform/ImageLoader.hpp"

namespace vqmap {
namespace {

// A 3 x 2 image, red with a blue top-left pixel, encoded in the given format.
std::string encodedImage(const char* format) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    image.setPixelColor(0, 0, QColor(0, 0, 255));
    QByteArray bytes;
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

    bool done() const { return completions + errors > 0; }
};

// The listeners hold a reference to the outcome, so it must outlive them or the loader. The tests
// that call this directly declare the outcome before the loader, which is then destroyed first.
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
    // Read before events are pumped: anything recorded by now was signalled from within load()
    // itself.
    outcome.calledInsideLoad = outcome.done();
    EXPECT_TRUE(test::pumpEventsUntil([&] { return outcome.done(); })) << address;
    // The outcome is a local that the listeners refer to, so they must go before it is returned.
    // This also drops listeners that the caller had added to the same loader.
    loader.onComplete.removeAll();
    loader.onError.removeAll();
    return outcome;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        png_ = encodedImage("PNG");
        server_.server().Get("/tile.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        server_.server().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such tile", "text/plain");
        });
        // The content type claims a PNG while the body is text, so the failure has to come from
        // decoding the bytes.
        server_.server().Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "image/png");
        });
        server_.server().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the request until a test opens the gate, keeping the load pending for as long
            // as the test needs.
            server_.waitAtGate();
            res.set_content(png_, "image/png");
        });
        dir_ = temp_.path();
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static void expectTestImage(const Outcome& outcome, const std::string& what) {
        ASSERT_EQ(outcome.completions, 1) << what;
        EXPECT_EQ(outcome.errors, 0) << what;
        EXPECT_FALSE(outcome.calledInsideLoad) << what;
        ASSERT_TRUE(outcome.bitmap) << what;
        EXPECT_EQ(outcome.bitmap->getWidth(), 3) << what;
        EXPECT_EQ(outcome.bitmap->getHeight(), 2) << what;
        // The mask drops the alpha byte and leaves the colour. The blue corner in a red image also
        // shows that rows and columns were not flipped.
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
    const Outcome fromUrl =
        loadAndWait(loader, QUrl::fromLocalFile(QString::fromStdString(jpeg.string())).toString().toStdString());
    ASSERT_EQ(fromUrl.completions, 1);
    // JPEG is lossy, so the exact corner colour that expectTestImage compares cannot be expected
    // here.
    EXPECT_EQ(fromUrl.bitmap->getWidth(), 3);
    const auto spaced = QUrl::fromLocalFile(QString::fromStdString(png.string())).toString(QUrl::FullyEncoded);
    expectTestImage(loadAndWait(loader, spaced.toStdString()), "file: address with %20");
}

TEST_F(ImageLoaderTest, FailuresAreReportedOnceAndNeverInsideLoad) {
    struct Row {
        const char* name;
        std::string address;
        double timeoutMs;
        const char* message;
        int status;
    };
    // The status is that of the HTTP reply when one came, so the text served as an image has 200,
    // and it is 0 when no reply arrived or HTTP was not used. This test does not open the gate, so
    // the slow row can end only by its 300 ms time-out.
    const Row rows[] = {
        {"404", server_.url("/missing.png"), 30000, "HTTP 404", 404},
        {"bytes that are no image", server_.url("/text.png"), 30000, "not an image", 200},
        {"reply slower than the time-out", server_.url("/slow.png"), 300, "timed out", 0},
        {"missing file", (dir_ / "absent.png").string(), 30000, "file not found", 0},
        {"folder", dir_.string(), 30000, "cannot read file", 0},
        {"unsupported scheme", "ftp://127.0.0.1/tile.png", 30000, "unsupported address scheme \"ftp\"", 0},
        {"empty address", "", 30000, "empty address", 0},
    };
    for (const Row& row : rows) {
        ImageLoader loader;
        loader.setTimeout(row.timeoutMs);
        const Outcome outcome = loadAndWait(loader, row.address);
        EXPECT_FALSE(outcome.calledInsideLoad) << row.name;
        EXPECT_EQ(outcome.completions, 0) << row.name;
        // Has to stop the test on failure, because the next lines dereference the optional error.
        ASSERT_EQ(outcome.errors, 1) << row.name;
        EXPECT_EQ(outcome.error->message, row.message) << row.name;
        EXPECT_EQ(outcome.error->httpStatus, row.status) << row.name;
        EXPECT_FALSE(loader.isLoading()) << row.name;
        EXPECT_EQ(loader.getBitmapData(), nullptr) << row.name;
    }
}

TEST_F(ImageLoaderTest, CloseOrDestructionBeforeCompletionSilencesTheLoad) {
    Outcome closed;
    ImageLoader closedLoader;
    watch(closedLoader, closed);
    closedLoader.load(server_.url("/slow.png"));
    Outcome destroyed;
    auto destroyedLoader = std::make_unique<ImageLoader>();
    watch(*destroyedLoader, destroyed);
    destroyedLoader->load(server_.url("/slow.png"));
    // Both requests must have reached the server before the loaders go; otherwise the test might
    // cover loads that had not yet been sent.
    ASSERT_TRUE(test::pumpEventsUntil([&] { return server_.parkedCount() == 2; }));

    closedLoader.close();
    EXPECT_FALSE(closedLoader.isLoading());
    destroyedLoader.reset();
    server_.openGate();
    // A later load on the same server completing shows that the replies had their chance.
    ImageLoader sentinel;
    expectTestImage(loadAndWait(sentinel, server_.url("/tile.png")), "sentinel");
    // The listeners that watch() added to this loader survive close(), so this load also counts in
    // closed and brings its completions to exactly 1.
    expectTestImage(loadAndWait(closedLoader, server_.url("/tile.png")), "reused after close");
    EXPECT_EQ(closed.completions, 1) << "only the second load of the closed loader completes";
    EXPECT_EQ(closed.errors, 0);
    EXPECT_FALSE(destroyed.done());
}

TEST_F(ImageLoaderTest, ListenersAfterOneThatLoadsAgainStillGetTheImage) {
    ImageLoader loader;
    std::vector<std::shared_ptr<BitmapData>> seen;
    loader.onComplete.add(ListenerKey(&loader, 1), [&](const std::shared_ptr<BitmapData>&) {
        // The listener removes itself before loading again, or each completion would start another
        // load without end.
        loader.onComplete.remove(ListenerKey(&loader, 1));
        loader.load(server_.url("/tile.png"));
    });
    // Added second, so it runs after the new load has begun and must still receive the image of
    // the load that finished.
    loader.onComplete.add([&](const std::shared_ptr<BitmapData>& b) { seen.push_back(b); });
    loader.load(server_.url("/tile.png"));
    ASSERT_TRUE(test::pumpEventsUntil([&] { return !seen.empty(); }));
    ASSERT_NE(seen.front(), nullptr);
    EXPECT_EQ(seen.front()->getWidth(), 3);
}

TEST_F(ImageLoaderTest, AListenerMayDestroyTheLoader) {
    auto loader = std::make_unique<ImageLoader>();
    int later = 0;
    // Destroys the loader, and with it the signal that is being dispatched. The listener added
    // after it must then be skipped, so later stays 0.
    loader->onComplete.add([&](const std::shared_ptr<BitmapData>&) { loader.reset(); });
    loader->onComplete.add([&](const std::shared_ptr<BitmapData>&) { ++later; });
    loader->load(server_.url("/tile.png"));
    ASSERT_TRUE(test::pumpEventsUntil([&] { return loader == nullptr; }));
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace vqmap
