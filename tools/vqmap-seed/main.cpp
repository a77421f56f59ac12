// vqmap-seed: fills an .mbtiles file or a tile folder with the tiles of a box from a tile server,
// politely and resumably, or turns a tile folder into an .mbtiles file. See SeedOptions::usage().
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "FolderImport.hpp"
#include "FolderStore.hpp"
#include "MbTilesStore.hpp"
#include "PackMerge.hpp"
#include "SeedOptions.hpp"
#include "SeedProgress.hpp"
#include "Seeder.hpp"
#include "SizeSample.hpp"
#include "TileTemplate.hpp"
#include "common/ToolPrologue.hpp"

namespace {

constexpr int kInterrupted = 130;  // as a shell reports a program ended by Ctrl-C
// How long a signal may go unnoticed while the event loop is idle.
constexpr int kSignalPollMs = 100;

// The kind of variable the language lets a signal handler write; runToEnd() polls it.
volatile std::sig_atomic_t interrupted = 0;

// Only sets a flag, since stopping the seeder deletes objects and flushes the store, which a
// signal handler must not do.
void onSignal(int) {
    interrupted = 1;
    std::signal(SIGINT, SIG_DFL);  // a second Ctrl-C ends the program at once
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Returns null with error set when the output cannot be opened. The caller owns the store.
std::unique_ptr<vqmap_seed::TileStore> openStore(const vqmap_seed::SeedOptions& options, std::string& error) {
    if (options.outIsMbTiles()) return vqmap_seed::MbTilesStore::open(options.out, error);
    std::error_code code;
    std::filesystem::create_directories(options.out, code);
    // Asks whether the folder is there now, because create_directories also returns false for one
    // that already existed.
    if (!std::filesystem::is_directory(options.out, code)) {
        error = "cannot make the folder " + options.out;
        return nullptr;
    }
    return std::make_unique<vqmap_seed::FolderStore>(options.out);
}

void listFailures(const vqmap_seed::Seeder& seeder) {
    for (const auto& f : seeder.failures()) {
        std::fprintf(stderr, "  failed %d/%lld/%lld: %s\n", f.tile.z, static_cast<long long>(f.tile.x),
                     static_cast<long long>(f.tile.y), f.reason.c_str());
    }
    // The seeder keeps only the first few failures but counts them all: with 23 failed and 10
    // kept, the last line says 13 more.
    const auto listed = static_cast<std::int64_t>(seeder.failures().size());
    if (seeder.counts().failed > listed)
        std::fprintf(stderr, "  ... and %lld more\n", static_cast<long long>(seeder.counts().failed - listed));
}

// The server asked for a pause longer than this tool waits: say when the same command may go on.
void reportRefusal(double pauseMs, double maxPauseMs) {
    const std::time_t after = std::time(nullptr) + static_cast<std::time_t>(std::ceil(pauseMs / 1000));
    // The word stays in the message if the time cannot be converted. The formatted time takes 20
    // characters and its end mark, well within the buffer.
    char when[32] = "later";
    if (const std::tm* utc = std::gmtime(&after)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", utc);
    std::fprintf(stderr,
                 "vqmap-seed: the server asks for a pause of %.0f s (Retry-After), longer than the %.0f s this tool "
                 "waits: stopped; run the same command again after %s\n",
                 pauseMs / 1000, maxPauseMs / 1000, when);
}

// Runs the seeder on the event loop until it has finished or a signal stops it.
void runToEnd(vqmap_seed::Seeder& seeder) {
    vqmap_seed::SeedProgress progress(stderr);
    // Refers to the local progress bar, so the seeder must be finished by the time this function
    // returns.
    seeder.onProgress = [&] { progress.update(seeder.counts()); };
    // The quit is left to a turn of the event loop, since one called before exec() would have no
    // effect. The seeder can finish inside start(), when the loop is not running yet.
    seeder.onFinished = [] { QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit); };
    QTimer poll;
    // Here, on the event loop, stop() may do its full work. It does nothing on a finished seeder,
    // so repeated ticks after a signal do no harm.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (interrupted) seeder.stop();
    });
    poll.start(kSignalPollMs);
    // Installed before the start, so an early Ctrl-C also ends in a flush and a summary.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    seeder.start();
    // A run whose tiles are all stored already finishes within start() and needs no event loop.
    if (!seeder.isFinished()) QCoreApplication::exec();
    progress.clear();
}

// The option is in seconds and the limit in milliseconds, so 30 becomes 30000. Limits not set
// here, such as the attempts and the longest pause, keep their defaults.
vqmap_seed::Seeder::Limits limitsOf(const vqmap_seed::SeedOptions& options) {
    vqmap_seed::Seeder::Limits limits;
    limits.rate = options.rate;
    limits.connections = options.connections;
    limits.timeoutMs = options.timeout * 1000;
    return limits;
}

// The tiles per level of this run's cover (its shard), and their bytes estimated from a sample.
int dryRun(const vqmap_seed::SeedOptions& options, const vqmap_seed::TileTemplate& url,
           const vqmap_seed::TileCover& cover) {
    for (int level = options.firstLevel; level <= options.lastLevel; ++level)
        std::printf("level %d: %lld tiles\n", level, static_cast<long long>(cover.countAt(level)));
    vqmap_seed::SizeSample sample;
    // Fetches through the ordinary seeder, so the sample keeps to the same rate, retries and
    // time-out as a real run. Its tiles come from the whole box, not from the shard.
    vqmap_seed::Seeder seeder(url, vqmap_seed::SizeSample::coverOf(options.box, options.firstLevel, options.lastLevel),
                              sample, limitsOf(options), vqmap_seed::Seeder::userAgent());
    runToEnd(seeder);
    // Takes the counts of the shard's cover, so the estimate is for this run's share alone.
    const double bytes = sample.estimate(cover, options.firstLevel, options.lastLevel);
    std::printf("%lld tiles in all; ", static_cast<long long>(cover.count()));
    // Some sampled levels may be missing: the estimate then borrows the nearest one, and only an
    // empty sample gives none.
    if (sample.sampled() > 0) {
        std::printf("about %s (an estimate from %d sampled tiles)\n",
                    vqmap_seed::SeedProgress::formatBytes(static_cast<std::int64_t>(bytes)).c_str(), sample.sampled());
    } else {
        std::printf("no size estimate: no tile of the sample could be fetched\n");
        listFailures(seeder);
    }
    if (cover.count() > options.maxTiles)
        std::printf("more than --max-tiles %lld: a run would be refused\n", static_cast<long long>(options.maxTiles));
    return 0;
}

// Returns the exit code: 0 when no tile failed, 1 for a store error, a refused pause or failed
// tiles, 2 for a bad template or too many tiles, and kInterrupted after a signal.
int seed(const vqmap_seed::SeedOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    auto url = vqmap_seed::TileTemplate::parse(options.url, error, options.hidpi);
    if (!url) {
        std::fprintf(stderr, "vqmap-seed: %s\n", error.c_str());
        return 2;
    }
    const vqmap_seed::TileCover whole(options.box, options.firstLevel, options.lastLevel);
    // With 3 shards, shard 2 takes the tiles at places 1, 4, 7 and so on of the whole walk, so
    // machines can share a region without talking to each other.
    const vqmap_seed::TileCover cover = whole.shard(options.shard, options.shards);
    // Leaves before openStore(), so a dry run creates no file or folder.
    if (options.dryRun) return dryRun(options, *url, cover);
    // The server meets the whole region, whatever the number of machines sharing it.
    if (whole.count() > options.maxTiles) {
        std::fprintf(stderr,
                     "vqmap-seed: the box and levels take %lld tiles, more than %lld: ask for fewer, or raise "
                     "--max-tiles if the tile server's terms allow it\n",
                     static_cast<long long>(whole.count()), static_cast<long long>(options.maxTiles));
        return 2;
    }
    // Declared before the seeder, which holds a reference to it, and so destroyed after it.
    auto store = openStore(options, error);
    if (!store) {
        std::fprintf(stderr, "vqmap-seed: %s: %s\n", options.out.c_str(), error.c_str());
        return 1;
    }
    const vqmap_seed::Seeder::Limits limits = limitsOf(options);
    vqmap_seed::Seeder seeder(*url, cover, *store, limits, vqmap_seed::Seeder::userAgent());
    runToEnd(seeder);
    // The name is the output's file name without its extension: maps/alps.mbtiles gives "alps".
    // Box and levels are those of the whole region, so each shard describes itself alike.
    vqmap_seed::SeedDescription description{std::filesystem::path(options.out).stem().string(), options.box,
                                            options.firstLevel, options.lastLevel, options.attribution};
    // Done after an interrupted run too, so a partly filled store still says what it holds. A
    // store that has failed to write is not asked again.
    if (seeder.storeError().empty() && !store->describe(description, error)) {
        std::fprintf(stderr, "vqmap-seed: %s: %s\n", options.out.c_str(), error.c_str());
        return 1;
    }
    std::printf(
        "vqmap-seed: %s -> %s\n",
        vqmap_seed::SeedProgress::summary(seeder.counts(), options.firstLevel, options.lastLevel, secondsSince(started))
            .c_str(),
        options.out.c_str());
    listFailures(seeder);
    // This and the refused pause below must be tested before wasStopped(), which is true for both
    // and would report them as an interruption.
    if (!seeder.storeError().empty()) {
        std::fprintf(stderr, "vqmap-seed: %s: %s\n", options.out.c_str(), seeder.storeError().c_str());
        return 1;
    }
    // A single 429 leaves the rate as it was and prints nothing.
    if (seeder.rate() < limits.rate)
        std::fprintf(
            stderr,
            "vqmap-seed: the server answered 429 (too many requests) %lld times: the rate went down to %g a second\n",
            static_cast<long long>(seeder.counts().throttled), seeder.rate());
    if (seeder.refusedForMs() > 0) {
        reportRefusal(seeder.refusedForMs(), limits.maxPauseMs);
        return 1;
    }
    if (seeder.wasStopped()) {
        std::fprintf(stderr, "vqmap-seed: interrupted; the same command goes on where this run stopped\n");
        return kInterrupted;
    }
    return seeder.counts().failed > 0 ? 1 : 0;
}

// Needs neither a seeder nor the event loop. Tiles already there are reported on stderr but do not
// change the exit code.
int merge(const vqmap_seed::SeedOptions& options) {
    vqmap_seed::PackMerge::Result result;
    std::string error;
    if (!vqmap_seed::PackMerge::run(options.mergeFrom, options.out, result, error)) {
        std::fprintf(stderr, "vqmap-seed: %s\n", error.c_str());
        return 1;
    }
    std::printf("vqmap-seed: %lld tiles of %lld files, levels %d-%d -> %s\n", static_cast<long long>(result.tiles),
                static_cast<long long>(result.files), result.firstLevel, result.lastLevel, options.out.c_str());
    if (result.duplicates > 0)
        std::fprintf(stderr, "vqmap-seed: %lld tiles were already there and kept as they were\n",
                     static_cast<long long>(result.duplicates));
    return 0;
}

// Runs to its end in one call, without the network. Files left out because they are no image are
// reported, yet the exit code stays 0.
int importFolder(const vqmap_seed::SeedOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    vqmap_seed::FolderImport::Result result;
    std::string error;
    if (!vqmap_seed::FolderImport::run(options.fromFolder, options.out, options.attribution, result, error)) {
        std::fprintf(stderr, "vqmap-seed: %s\n", error.c_str());
        return 1;
    }
    std::printf("vqmap-seed: %lld tiles, levels %d-%d, %s in %.1f s -> %s\n", static_cast<long long>(result.tiles),
                result.firstLevel, result.lastLevel, vqmap_seed::SeedProgress::formatBytes(result.bytes).c_str(),
                secondsSince(started), options.out.c_str());
    if (result.notImages > 0)
        std::fprintf(stderr, "vqmap-seed: left out %lld files that are no image\n",
                     static_cast<long long>(result.notImages));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the application object: --help and bad arguments need nothing of Qt.
    const std::vector<std::string> args(argv + 1, argv + argc);
    vqmap_seed::SeedOptions options;
    std::string error;
    const bool parsed = vqmap_seed::SeedOptions::parse(args, options, error);
    const bool help = parsed && options.mode == vqmap_seed::SeedOptions::Mode::Help;
    // A value here means the run is over before it began, and it becomes the exit code.
    if (const auto stop =
            vqmap::ToolPrologue::answer("vqmap-seed", parsed, help, error, vqmap_seed::SeedOptions::usage())) {
        return *stop;
    }
    // Has to exist before seed() makes a network manager, timers and an event loop, and lives
    // until the chosen mode returns.
    QCoreApplication app(argc, argv);
    if (options.mode == vqmap_seed::SeedOptions::Mode::Merge) return merge(options);
    return options.mode == vqmap_seed::SeedOptions::Mode::FromFolder ? importFolder(options) : seed(options);
}
