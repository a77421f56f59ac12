/*
 * Runs the disk cache against real files in a temporary folder, with a clock that moves when a
 * test moves it. A test opens a cache, stores and finds entries, may change the files themselves,
 * then opens a second cache on the same folder to stand for a restart. Entries have one size where
 * a limit matters, so byte totals read as entry counts. Order matters around a close: the cache
 * writes its index as it goes away, so tests that tamper with the index close the cache first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.hpp"
#include "vqmap/platform/net/TileDiskCache.hpp"
#include "vqmap/platform/time/VirtualScheduler.hpp"

namespace vqmap {
namespace {

namespace fs = std::filesystem;

// Entries of one size (a 100-byte body, no validators), so a limit counts entries.
constexpr std::uint64_t kEntryBytes = TileDiskCacheEntry::kHeaderSize + 100 + 4;

// With the default expiry of 0 an entry is already stale on the tests' clock. The tags stay empty,
// so the encoded entry takes exactly kEntryBytes; a test that sets etag or lastModified can no
// longer count in that unit.
TileDiskCacheEntry entryOf(char fill, double expiresAt = 0) {
    TileDiskCacheEntry entry;
    entry.body.assign(100, static_cast<std::uint8_t>(fill));
    entry.expiresAt = expiresAt;
    return entry;
}

std::string address(char name) { return std::string("https://tiles.example/12/3/") + name + ".png"; }

// The clock function given to each cache reads now_ through the fixture, so adding to now_ ages a
// cache that is already open.
class TileDiskCacheTest : public ::testing::Test {
protected:
    // By default there is room for exactly three entries and the fourth evicts one. A second call
    // opens the same folder again, which is how the tests restart; the earlier cache should be
    // closed by then, or its index is not yet written.
    std::unique_ptr<TileDiskCache> open(std::uint64_t maxBytes = 3 * kEntryBytes) {
        return std::make_unique<TileDiskCache>(temp_.path(), maxBytes, [this] { return now_; });
    }
    fs::path fileOf(char name) const { return temp_.path() / TileDiskCache::fileName(address(name)); }
    // Which of the names the cache holds, in order.
    static std::string held(const TileDiskCache& cache, const std::string& names) {
        // find() counts as a use and would change which entry is evicted next, so presence is
        // asked through contains().
        std::string out;
        for (char c : names) {
            if (cache.contains(address(c))) out += c;
        }
        return out;
    }

    test::TempFolder temp_;
    double now_ = 1709208000;
};

TEST_F(TileDiskCacheTest, KeepsEachReplyInAFileNamedByTheDigestOfItsAddress) {
    // The limit is far above what these few entries need, so no file is missing from the listing
    // because of eviction.
    auto cache = open(1 << 20);
    TileDiskCacheEntry entry = entryOf('x', now_ + 60);
    entry.etag = "\"v1\"";
    entry.lastModified = "Thu, 29 Feb 2024 11:00:00 GMT";
    entry.staleOnError = false;
    // Addresses that would leave the folder, or carry a key, if they were used as names.
    const std::string addresses[] = {"https://t.example/1.png?key=SECRET-KEY-42",
                                     "../../../../tmp/escape",
                                     "/etc/passwd",
                                     "http://h/a/../../../b",
                                     "",
                                     std::string(5000, 'a')};
    for (const std::string& a : addresses) ASSERT_TRUE(cache->store(a, entry)) << a;

    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(temp_.path())) names.push_back(file.path().filename().string());
    // One file for each address also shows that no two share a name, the empty and the
    // 5000-character address included. The clock has not moved, so no index has been written that
    // would add to the count.
    EXPECT_EQ(names.size(), std::size(addresses));
    for (const std::string& name : names)
        EXPECT_TRUE(name.size() == 32 && name.find_first_not_of("0123456789abcdef") == std::string::npos) << name;
    EXPECT_FALSE(fs::exists(temp_.path().parent_path() / "escape"));
    EXPECT_EQ(
        test::TempFolder::readBytes((temp_.path() / TileDiskCache::fileName(addresses[0])).string()).find("SECRET"),
        std::string::npos)
        << "the address is not written";

    for (const std::string& a : addresses) {
        const auto found = cache->find(a);
        ASSERT_TRUE(found) << a;
        EXPECT_EQ(found->body, entry.body);
        EXPECT_EQ(found->etag, entry.etag);
        EXPECT_EQ(found->lastModified, entry.lastModified);
        EXPECT_EQ(found->expiresAt, entry.expiresAt);
        EXPECT_FALSE(found->staleOnError);
        EXPECT_TRUE(cache->isFresh(*found));
    }
    // The query is part of what is digested: the same path with another key is a different entry,
    // not a hit.
    EXPECT_FALSE(cache->find("https://t.example/1.png?key=OTHER"));
    // This brings the clock exactly to expiresAt. An entry is fresh while now is below its expiry,
    // and equality already counts as stale.
    now_ += 60;
    EXPECT_FALSE(cache->isFresh(*cache->find(addresses[0]))) << "stale from its expiry on";
}

TEST_F(TileDiskCacheTest, DropsTheLeastRecentlyUsedToStayWithinItsLimit) {
    auto cache = open();
    for (char c : std::string("abc")) ASSERT_TRUE(cache->store(address(c), entryOf(c)));
    ASSERT_EQ(cache->getTotalBytes(), 3 * kEntryBytes);
    ASSERT_TRUE(cache->find(address('a')));  // a use: b is now the least recent
    cache->store(address('d'), entryOf('d'));
    EXPECT_EQ(held(*cache, "abcd"), "acd");
    EXPECT_FALSE(fs::exists(fileOf('b')));
    // The order of use is c, a, d here. Storing c again makes it a, d, c without adding an entry,
    // so e then pushes out a and leaves d, c, e.
    cache->store(address('c'), entryOf('C'));  // replacing is a use too
    cache->store(address('e'), entryOf('e'));
    EXPECT_EQ(held(*cache, "abcde"), "cde");
    EXPECT_EQ(cache->getTotalBytes(), 3 * kEntryBytes);

    // The body alone is as large as the limit, so the header and check sum take the entry over it.
    // Refusing it must not leave the old c behind, which would answer with outdated content.
    TileDiskCacheEntry big = entryOf('z');
    big.body.resize(3 * kEntryBytes);
    EXPECT_FALSE(cache->store(address('c'), big)) << "one entry over the whole limit is not kept";
    EXPECT_EQ(held(*cache, "abcde"), "de") << "and the older copy of its address goes";

    // A lower limit takes effect in the call itself, without waiting for the next store: d is the
    // less recent of the two and goes.
    cache->setMaxBytes(kEntryBytes);
    EXPECT_EQ(held(*cache, "abcde"), "e");
    EXPECT_EQ(cache->getTotalBytes(), kEntryBytes);
    cache->clear();
    EXPECT_EQ(cache->getEntryCount(), 0u);
    EXPECT_EQ(cache->getTotalBytes(), 0u);
}

// The order of use (a, b, c) and the order of the file times (b, a, c) differ on purpose. Storing
// d then evicts a if the index was believed, leaving bcd, or b if the times were used, leaving
// acd, so the survivors tell which source the cache took.
TEST_F(TileDiskCacheTest, OrderOfUseSurvivesARestartOrIsRebuiltFromTheFiles) {
    struct Row {
        const char* name;
        std::function<void(const fs::path& index)> betweenRuns;
        const char* kept;  // after storing d into a full cache on the second run
    };
    const Row rows[] = {
        {"index kept", [](const fs::path&) {}, "bcd"},
        // Without an index the files' times give the order: b is the oldest file.
        {"index gone", [](const fs::path& index) { fs::remove(index); }, "acd"},
        {"index garbage",
         [](const fs::path& index) { test::TempFolder::writeText(index.string(), "\x01\x02 nonsense\n"); }, "acd"},
        // Read as entries are read: a pipe blocked the open, a device or a huge line ran on for ever.
        {"index a named pipe",
         [](const fs::path& index) {
             // Opening a pipe for reading normally waits for a writer, and none ever comes here. A
             // cache that opened it plainly would hang the test instead of failing it.
             fs::remove(index);
             ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
         },
         "acd"},
        {"index a link to /dev/zero",
         [](const fs::path& index) {
             // The link has to replace the index, since a symlink cannot be created over an
             // existing name. Reading through it never reaches an end of file.
             fs::remove(index);
             fs::create_symlink("/dev/zero", index);
         },
         "acd"},
        // Its good rows are not trusted either: the file is damaged.
        {"index with a row longer than any row",
         [](const fs::path& index) {
             // The rows the cache wrote stay in front and are still well formed; only the added
             // row of 200 digits is too long. The expected acd shows that the whole index is
             // dropped, not just that row.
             test::TempFolder::writeText(index.string(),
                                         test::TempFolder::readBytes(index.string()) + std::string(200, '7') + "\n");
         },
         "acd"},
    };
    for (const Row& row : rows) {
        {
            // The cache must close at the end of this block: that writes the index, which records
            // a, b, c as the order of use. Clearing first removes what the previous row left in
            // the shared folder.
            auto cache = open();
            cache->clear();
            for (char c : std::string("cab")) cache->store(address(c), entryOf(c));
            ASSERT_TRUE(cache->find(address('c')));  // order of use: a, b, c
        }
        // The times are set by hand because three quick stores may get equal ones, which would
        // leave the rebuilt order open. They are set after the close, and the index is tampered
        // with after it too, so the closing cache cannot overwrite either.
        const auto base = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(fileOf('b'), base);
        fs::last_write_time(fileOf('a'), base + std::chrono::minutes(1));
        fs::last_write_time(fileOf('c'), base + std::chrono::minutes(2));
        row.betweenRuns(temp_.path() / "index");

        auto cache = open();
        // Whatever became of the index, all three entries are found again with their sizes; a bad
        // index costs the order of use, never the entries.
        EXPECT_EQ(cache->getEntryCount(), 3u) << row.name;
        EXPECT_EQ(cache->getTotalBytes(), 3 * kEntryBytes) << row.name;
        cache->store(address('d'), entryOf('d'));
        EXPECT_EQ(held(*cache, "abcd"), row.kept) << row.name;
        EXPECT_EQ(cache->find(address('d'))->body, entryOf('d').body) << row.name;
    }
}

TEST_F(TileDiskCacheTest, IndexFollowsTheFolderAndReachesTheDiskWithoutAFlush) {
    {
        auto cache = open();
        for (char c : std::string("abc")) cache->store(address(c), entryOf(c));
        EXPECT_FALSE(fs::exists(temp_.path() / "index")) << "not at every change";
        // The index is written as part of a change once the interval has passed, so moving the
        // clock alone is not enough. Storing c again supplies that change without altering which
        // entries are held.
        now_ += TileDiskCache::kIndexInterval;
        cache->store(address('c'), entryOf('c'));
        EXPECT_TRUE(fs::exists(temp_.path() / "index")) << "but a minute after one";
    }
    // The index was written while b existed and still lists it. On opening, the folder decides: b
    // is dropped and its bytes leave the total, or the cache would evict too early.
    fs::remove(fileOf('b'));  // behind the cache's back
    auto cache = open();
    EXPECT_EQ(held(*cache, "abc"), "ac");
    EXPECT_EQ(cache->getTotalBytes(), 2 * kEntryBytes);
}

// Each damage is tried on a cache that is open (found by the read) and after a restart without
// an index (found, where the header shows it, when the folder is read).
TEST_F(TileDiskCacheTest, DamagedEntriesAreMissesAndAreRemoved) {
    using Damage = std::function<void(const fs::path& file)>;
    // Reads the whole file, lets the change edit or resize the bytes, and writes them back under
    // the same name. The check sum is not renewed, so an edit leaves it out of step with the
    // content.
    const auto rewrite = [](const fs::path& file, const std::function<void(std::string&)>& change) {
        std::string bytes = test::TempFolder::readBytes(file.string());
        change(bytes);
        test::TempFolder::writeText(file.string(), bytes);
    };
    struct Row {
        const char* name;
        Damage damage;
    };
    // The offsets aim at particular parts of the file. The last 4 bytes are the check sum and the
    // 100 before them the body, so the tenth byte from the end is body byte 94, which a cache can
    // notice only by reading the entry through.
    const Row rows[] = {
        {"cut in the body",
         [&](const fs::path& f) { rewrite(f, [](std::string& b) { b.resize(b.size() / 2 + 40); }); }},
        {"cut in the header", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b.resize(10); }); }},
        {"empty", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b.clear(); }); }},
        {"one body byte changed",
         [&](const fs::path& f) { rewrite(f, [](std::string& b) { b[b.size() - 10] ^= 1; }); }},
        {"expiry changed", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b[45] ^= 0x40; }); }},
        {"bytes appended", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b += "more"; }); }},
        {"another magic", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b[0] = 'X'; }); }},
        {"body length lies", [&](const fs::path& f) { rewrite(f, [](std::string& b) { b[67] = 0x7F; }); }},
        {"the entry of another address",
         [&](const fs::path& f) {
             // The copied file is whole and its own check sum holds. Only the tie between an entry
             // and its address can show that it does not belong under this name.
             fs::copy_file(f.parent_path() / TileDiskCache::fileName(address('b')), f,
                           fs::copy_options::overwrite_existing);
         }},
        {"a link to a device",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_symlink("/dev/zero", f);
         }},
        {"a folder",
         [](const fs::path& f) {
             // A directory cannot be opened and removed like a file, yet it occupies the name:
             // unless it goes, a can never be stored again.
             fs::remove(f);
             fs::create_directory(f);
         }},
    };
    for (const bool restart : {false, true}) {
        for (const Row& row : rows) {
            const std::string label = std::string(row.name) + (restart ? ", after a restart" : "");
            auto cache = open();
            // All rows share one folder in both passes, so each starts from an empty cache with a
            // to be damaged and b as the untouched neighbour.
            cache->clear();
            cache->store(address('a'), entryOf('a'));
            cache->store(address('b'), entryOf('b'));
            row.damage(fileOf('a'));
            if (restart) {
                // The old cache is closed before the index is removed, because closing writes the
                // index again. Assigning the new cache directly would also open it while the old
                // one was still alive.
                cache.reset();
                fs::remove(temp_.path() / "index");
                cache = open();
            }
            EXPECT_FALSE(cache->find(address('a'))) << label;
            EXPECT_FALSE(cache->contains(address('a'))) << label;
            // symlink_status looks at the name itself and does not follow a link, so a leftover
            // link or folder counts as not removed.
            EXPECT_FALSE(fs::exists(fs::symlink_status(fileOf('a')))) << label << ": removed";
            // Only b is still counted. If the bytes of a damaged entry stayed in the total, the
            // cache would slowly lose room it really has.
            EXPECT_EQ(cache->getTotalBytes(), kEntryBytes) << label;
            EXPECT_TRUE(cache->find(address('b'))) << label << ": the others stay";
            EXPECT_TRUE(cache->store(address('a'), entryOf('a'))) << label;
            EXPECT_TRUE(cache->find(address('a'))) << label;
        }
    }
}

TEST_F(TileDiskCacheTest, TouchesOnlyFilesOfItsOwnInTheFolder) {
    const std::string own = TileDiskCache::fileName(address('a'));
    test::TempFolder::writeText(temp_ / "notes.txt", "mine");
    // This name has the right length and differs from a digest only in its letter case, so it
    // catches a match that is too loose.
    test::TempFolder::writeText(temp_ / "0123456789ABCDEF0123456789ABCDEF", "upper case is not a name of it");
    test::TempFolder::writeText(temp_ / (own + ".tmp"), "left by a cut write");
    test::TempFolder::writeText(temp_ / "index.tmp", "left by a cut write");
    // Leftovers of interrupted writes are swept on opening, before any store. They carry the
    // cache's own names plus a suffix, which sets them apart from a user's files.
    auto cache = open();
    EXPECT_FALSE(fs::exists(temp_ / (own + ".tmp")));
    EXPECT_FALSE(fs::exists(temp_ / "index.tmp"));
    cache->store(address('a'), entryOf('a'));
    cache->clear();
    EXPECT_TRUE(fs::exists(temp_ / "notes.txt"));
    EXPECT_TRUE(fs::exists(temp_ / "0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_FALSE(fs::exists(temp_ / own));
}

// The check sum against a plain bitwise CRC-32 (zlib's), over bodies that end on and off the
// eight-byte steps of the fast one.
TEST(TileDiskCacheEntryTest, FileEndsWithTheCrc32OfAllBeforeIt) {
    // The register starts with all bits set and is inverted at the end. For each bit, 0u - (c & 1)
    // is all ones if the low bit is set and zero if not, so the polynomial is applied without a
    // branch.
    const auto bitwise = [](const std::uint8_t* bytes, std::size_t size) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < size; ++i) {
            c ^= bytes[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    const std::string check = "123456789";
    // The reference is first proved on the standard check value of CRC-32, so a mismatch below
    // points at the cache's code and not at this loop.
    ASSERT_EQ(bitwise(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0xCBF43926u);
    // Lengths 0 to 23 meet every remainder of a division by eight three times, the empty body
    // included.
    for (std::size_t bodySize = 0; bodySize < 24; ++bodySize) {
        TileDiskCacheEntry entry = entryOf('q');
        entry.body.resize(bodySize, 7);
        entry.etag = "\"e\"";
        const std::vector<std::uint8_t> file = entry.encode({});
        const std::size_t end = file.size() - 4;
        // The sum is stored low byte first: 0xCBF43926 would be 26 39 F4 CB. The top byte is
        // widened to unsigned before its shift, since a byte of 0x80 or more would otherwise reach
        // the sign bit of an int.
        const std::uint32_t stored =
            file[end] | file[end + 1] << 8 | file[end + 2] << 16 | std::uint32_t{file[end + 3]} << 24;
        EXPECT_EQ(stored, bitwise(file.data(), end)) << bodySize;
        EXPECT_TRUE(TileDiskCacheEntry::decode(file, {})) << bodySize;
    }
}

TEST_F(TileDiskCacheTest, AFolderThatCannotBeMadeGivesACacheThatKeepsNothing) {
    // A plain file as parent makes creating the folder fail whatever rights the tests run with,
    // which removing permissions would not do for root.
    test::TempFolder::writeText(temp_ / "file", "a file where the folder should go");
    TileDiskCache cache(temp_.path() / "file" / "tiles", 1 << 20, [this] { return now_; });
    EXPECT_FALSE(cache.getProblem().empty());
    EXPECT_FALSE(cache.store(address('a'), entryOf('a')));
    EXPECT_FALSE(cache.find(address('a')));
    // There is no folder to write an index to; the call only has to return without throwing.
    cache.flush();
}

// An application opens its cache off the UI thread; on virtual time the cache, with what the
// folder held, arrives at the next advance and never inside the call.
TEST_F(TileDiskCacheTest, OpenedInTheBackgroundItArrivesLaterWithWhatTheFolderHeld) {
    // The temporary cache is destroyed at the end of this statement, so its files are complete
    // before the background open reads the folder.
    open()->store(address('a'), entryOf('a', now_ + 60));
    VirtualScheduler scheduler;
    Scheduler::setCurrent(&scheduler);
    std::shared_ptr<TileDiskCache> opened;
    int calls = 0;
    const auto job =
        TileDiskCache::openInBackground(temp_.path(), 3 * kEntryBytes, [&](std::shared_ptr<TileDiskCache> cache) {
            opened = std::move(cache);
            ++calls;
        });
    EXPECT_EQ(calls, 0);
    scheduler.advance(1);
    // The scheduler is a local and is installed by plain pointer. It is taken out before the
    // ASSERT lines, which can leave the test early and would leave later tests with a dangling
    // one.
    Scheduler::setCurrent(nullptr);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->getFolder(), temp_.path());
    EXPECT_EQ(opened->getMaxBytes(), 3 * kEntryBytes);
    EXPECT_EQ(held(*opened, "ab"), "a");
}

}  // namespace
}  // namespace vqmap
