/*
 * Keeps replies on disk as one file per address and tracks their sizes and order of use in memory.
 * Two maps carry that state and must agree: entries_ goes from file name to size and stamp, byUse_
 * from stamp to file name, while totalBytes_ sums the sizes. put(), touch() and drop() are where
 * they change together, and evictOver() drops from the low end of byUse_. open() fills them from
 * the folder and the saved index. After that, find(), store() and the other changing calls end in
 * changed(), which saves the index once enough time has passed.
 */
#include "vqmap/platform/net/TileDiskCache.hpp"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

#include "vqmap/platform/io/Files.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"

namespace vqmap {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexName = "index";
constexpr const char* kIndexFirstLine = "vqmap-tile-cache 1";
constexpr std::size_t kNameLength = 32;                      // hexadecimal digits: 128 bits of the digest
constexpr std::size_t kMaxIndexLine = kNameLength + 2 * 21;  // a name and two 64-bit numbers, each after a blank

// fromRawData wraps the address without copying it, which is fine because the hash is taken before
// the call returns. Only the leading bytes of the SHA-256 result that fit the Digest are kept.
TileDiskCacheEntry::Digest digestOf(const std::string& address) {
    const QByteArray hash = QCryptographicHash::hash(
        QByteArray::fromRawData(address.data(), static_cast<qsizetype>(address.size())), QCryptographicHash::Sha256);
    TileDiskCacheEntry::Digest digest{};
    std::copy(hash.begin(), hash.begin() + static_cast<qsizetype>(digest.size()), digest.begin());
    return digest;
}

// Two digits a byte, high half first: the byte 0xA7 gives "a7". open() and adopt() compare names
// as text, so the digits must stay lower case, as isEntryName() demands.
std::string hexName(const TileDiskCacheEntry::Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(kNameLength, '0');
    for (std::size_t i = 0; i < kNameLength / 2; ++i) {
        name[2 * i] = kHex[digest[i] >> 4];
        name[2 * i + 1] = kHex[digest[i] & 0xF];
    }
    return name;
}

bool isEntryName(const std::string& name) {
    return name.size() == kNameLength && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Writes through "<name>.tmp" and a rename; no half-written file ever carries the name.
bool writeAtomically(const fs::path& path, const char* data, std::size_t size) {
    // The temporary file sits beside its target, so the rename stays within one folder and need
    // not cross file systems.
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data, static_cast<std::streamsize>(size));
        // Flushed before the test, so that a write error still held back in the stream's buffer
        // shows in its state. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

// Takes one number off the front of text, after any blanks, and leaves the rest for the next call.
// No digits, a minus sign before an unsigned number or a value too big for T make it fail.
template <typename T>
bool readNumber(std::string_view& text, T& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end == text.data()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

}  // namespace

TileDiskCache::TileDiskCache(fs::path folder, std::uint64_t maxBytes, Clock clock)
    : folder_(std::move(folder)), maxBytes_(maxBytes), clock_(clock ? std::move(clock) : Clock(systemClock)) {
    // Counted as a write, so the first periodic save comes a full interval after opening and not
    // at the first change.
    lastIndexWrite_ = now();
    open();
}

std::shared_ptr<Job> TileDiskCache::openInBackground(fs::path folder, std::uint64_t maxBytes, Opened done,
                                                     Clock clock) {
    return WorkerPool::shared().submit(
        std::function<std::shared_ptr<TileDiskCache>(const JobToken&)>(
            [folder = std::move(folder), maxBytes, clock = std::move(clock)](const JobToken&) {
                // Runs on the worker, so the folder listing and the first call of clock happen
                // there. The job token is not consulted: once begun, the listing runs to its end.
                return std::make_shared<TileDiskCache>(folder, maxBytes, clock);
            }),
        std::function<void(std::shared_ptr<TileDiskCache> &&)>(
            [done = std::move(done)](std::shared_ptr<TileDiskCache>&& cache) { done(std::move(cache)); }));
}

TileDiskCache::~TileDiskCache() {
    if (usable_ && dirty_) writeIndex();
}

fs::path TileDiskCache::defaultFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // An empty path makes open() report "no cache folder" and leave the cache unusable.
    if (base.isEmpty()) return {};
    return fs::path(base.toStdU16String()) / "tiles";
}

double TileDiskCache::systemClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string TileDiskCache::fileName(const std::string& address) { return hexName(digestOf(address)); }

void TileDiskCache::open() {
    std::error_code error;
    if (folder_.empty()) {
        problem_ = "no cache folder";
        return;
    }
    fs::create_directories(folder_, error);
    if (error || !fs::is_directory(folder_, error)) {
        problem_ = "cannot make the cache folder: " + error.message();
        return;
    }
    usable_ = true;
    const std::unordered_map<std::string, Meta> indexed = readIndex();
    // (stamp, file time, name, meta): files the index lacks get stamp 0, so they sort first, by age.
    std::vector<std::tuple<std::uint64_t, fs::file_time_type, std::string, Meta>> found;
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with(".tmp") && (isEntryName(name.substr(0, name.size() - 4)) || name == "index.tmp")) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);  // left by a write that was cut short
            continue;
        }
        if (!isEntryName(name)) continue;  // not ours: left alone
        std::error_code statError;
        if (!it->is_regular_file(statError)) {
            fs::remove(it->path(), statError);  // a link or an empty folder under one of our names
            continue;
        }
        const std::uint64_t size = it->file_size(statError);
        const auto row = indexed.find(name);
        Meta meta;
        // A row counts only while its size matches the file. If the row says 5000 bytes and the
        // file has 5200, adopt() judges the file by its header and it loses its place in the
        // order. A change that keeps the size is left for find() to detect.
        if (row != indexed.end() && row->second.bytes == size) {
            meta = row->second;
        } else if (!adopt(name, size, meta)) {
            fs::remove(it->path(), statError);
            continue;
        }
        found.emplace_back(meta.stamp, it->last_write_time(statError), name, meta);
    }
    if (error) problem_ = "cannot read the cache folder: " + error.message();
    // Compares stamp and time only; Meta has no ordering, so the tuples could not be compared
    // whole.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    // put() hands out new stamps in sorted order, so stamps 0, 0 and 7 become 1, 2 and 3. This
    // keeps the keys of byUse_ unique even if the index repeated a stamp.
    for (auto& [stamp, time, name, meta] : found) put(name, meta);
    evictOver(maxBytes_);
    dirty_ = true;
}

std::unordered_map<std::string, TileDiskCache::Meta> TileDiskCache::readIndex() const {
    std::unordered_map<std::string, Meta> rows;
    // Read as the entries are: a regular file only, opened without blocking, and bounded, so a
    // pipe, a device or a huge file is a damaged index (rebuilt from the entries), never a hang.
    std::vector<std::uint8_t> bytes;
    if (Files::tryReadBytes(pathOf(kIndexName), kMaxIndexBytes, bytes) != Files::ReadStatus::Ok) return rows;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto nextLine = [&text](std::string_view& line) {
        if (text.empty()) return false;
        // A last line without a line break ends at the end of the text; both std::min calls keep
        // the positions within it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kIndexFirstLine) return rows;
    while (nextLine(line)) {
        if (line.size() > kMaxIndexLine) return {};  // no row is this long: the whole index is suspect
        // "<name> <bytes> <stamp>"; a row that does not read so is left out.
        if (line.size() <= kNameLength || line[kNameLength] != ' ') continue;
        const std::string name(line.substr(0, kNameLength));
        // Starts at the blank after the name, which readNumber() skips. Anything left after the
        // second number rejects the row.
        std::string_view rest = line.substr(kNameLength);
        Meta meta;
        if (!isEntryName(name) || !readNumber(rest, meta.bytes) || !readNumber(rest, meta.stamp) || !rest.empty())
            continue;
        rows[name] = meta;
    }
    return rows;
}

void TileDiskCache::writeIndex() {
    std::ostringstream out;
    out << kIndexFirstLine << '\n';
    // Goes through byUse_, so rows come out least recently used first. at() relies on each name
    // there being in entries_ too.
    for (const auto& [stamp, name] : byUse_) out << name << ' ' << entries_.at(name).bytes << ' ' << stamp << '\n';
    const std::string text = out.str();
    if (writeAtomically(pathOf(kIndexName), text.data(), text.size())) dirty_ = false;
    // Set after a failed write as well, so changed() waits out the interval before trying again
    // and does not retry at each use.
    lastIndexWrite_ = now();
}

// Reads just the header, to keep opening a large folder quick. The recorded length exposes a cut
// file and the digest one under the wrong name; the body is checked when find() decodes it.
bool TileDiskCache::adopt(const std::string& name, std::uint64_t size, Meta& meta) const {
    std::uint8_t header[TileDiskCacheEntry::kHeaderSize];
    std::ifstream in(pathOf(name), std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in) return false;
    const std::optional<TileDiskCacheEntry::Header> h = TileDiskCacheEntry::decodeHeader(header, sizeof header);
    if (!h || h->fileBytes != size || hexName(h->digest) != name) return false;
    meta = Meta{size, 0};
    return true;
}

// Returns stale entries too; the caller asks isFresh(). In an unusable cache entries_ is empty, so
// each call is a miss.
std::optional<TileDiskCacheEntry> TileDiskCache::find(const std::string& address) {
    const TileDiskCacheEntry::Digest digest = digestOf(address);
    const std::string name = hexName(digest);
    const auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::optional<TileDiskCacheEntry> entry;
    // No more than the index says: a file grown behind the cache's back is not read into memory.
    if (Files::tryReadBytes(pathOf(name), it->second.bytes, bytes) == Files::ReadStatus::Ok)
        entry = TileDiskCacheEntry::decode(std::move(bytes), digest);
    if (!entry) {
        drop(name);
        changed();
        return std::nullopt;
    }
    touch(name, it->second);
    changed();
    return entry;
}

bool TileDiskCache::store(const std::string& address, const TileDiskCacheEntry& entry) {
    if (!usable_) return false;
    const TileDiskCacheEntry::Digest digest = digestOf(address);
    const std::string name = hexName(digest);
    const std::vector<std::uint8_t> bytes = entry.encode(digest);
    // The size is tested first, so an entry over the limit never reaches the disk.
    const bool kept = bytes.size() <= maxBytes_ &&
                      writeAtomically(pathOf(name), reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!kept) {
        drop(name);
    } else {
        // Put before evicting, so the new entry has the highest stamp and goes last; as it fits
        // alone, the loop stops before reaching it. With a limit of 100, a total of 90 and a new
        // entry of 30, dropping an oldest one of 25 leaves 95.
        put(name, Meta{bytes.size(), 0});
        evictOver(maxBytes_);
    }
    changed();
    return kept;
}

// Looks in memory only, so it can say true for a file that find() then rejects.
bool TileDiskCache::contains(const std::string& address) const { return entries_.contains(fileName(address)); }

void TileDiskCache::remove(const std::string& address) {
    drop(fileName(address));
    changed();
}

void TileDiskCache::clear() {
    // Goes through drop() for each entry, so other files in the folder stay.
    evictOver(0);
    changed();
}

void TileDiskCache::flush() {
    if (usable_) writeIndex();
}

void TileDiskCache::setMaxBytes(std::uint64_t bytes) {
    maxBytes_ = bytes;
    evictOver(maxBytes_);
    changed();
}

void TileDiskCache::put(const std::string& name, Meta meta) {
    const auto it = entries_.find(name);
    // When replacing, the old size and stamp must go first, or totalBytes_ would count the name
    // twice and byUse_ would list it under two stamps.
    if (it != entries_.end()) {
        totalBytes_ -= it->second.bytes;
        byUse_.erase(it->second.stamp);
    }
    meta.stamp = nextStamp_++;
    entries_[name] = meta;
    byUse_.emplace(meta.stamp, name);
    totalBytes_ += meta.bytes;
}

// meta must be the element inside entries_, not a copy, or the two maps would disagree on the
// stamp. The old stamp is erased before it is overwritten, as it is the key.
void TileDiskCache::touch(const std::string& name, Meta& meta) {
    byUse_.erase(meta.stamp);
    meta.stamp = nextStamp_++;
    byUse_.emplace(meta.stamp, name);
}

void TileDiskCache::drop(const std::string& name) {
    const auto it = entries_.find(name);
    if (it == entries_.end()) return;
    std::error_code ignored;
    // A failed removal is ignored and the entry forgotten all the same; a file left behind is
    // looked at again by the next open().
    fs::remove(pathOf(name), ignored);
    totalBytes_ -= it->second.bytes;
    byUse_.erase(it->second.stamp);
    entries_.erase(it);
}

// Passes drop() a copy of the name, because drop() erases the byUse_ node that holds the original.
// The loop ends only because each name in byUse_ is also in entries_: drop() does nothing for an
// unknown one.
void TileDiskCache::evictOver(std::uint64_t limit) {
    while (totalBytes_ > limit && !byUse_.empty()) drop(std::string(byUse_.begin()->second));
}

void TileDiskCache::changed() {
    dirty_ = true;
    // No timer runs, so a save needs a call. After a write at 1000 s, a change at 1059 s only sets
    // dirty_ and one at 1060 s writes; the destructor saves what is still unsaved.
    if (usable_ && now() - lastIndexWrite_ >= kIndexInterval) writeIndex();
}

}  // namespace vqmap
