/*
 * Loads the picture of one cell. load splits the cell's address into the tile's own address and
 * the part to show, then either takes the decoded tile from the shared cache or fetches the bytes.
 * Both ways, and a tile the source lacks, meet in draw, which hands decoding and drawing to the
 * worker pool. onDrawn receives the result, fills the cache, passes on the labels and then reports
 * the bitmap or an error. Each load starts with close, so a loader has at most one fetch or job
 * under way.
 */
#include "vqmap/layers/vector/VectorTileLoader.hpp"

#include <charconv>
#include <functional>
#include <utility>

#include "vqmap/labels/CandidateExtractor.hpp"
#include "vqmap/layers/vector/DecodedTileCache.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/jobs/WorkerPool.hpp"
#include "vqmap/utils/AddressRedaction.hpp"
#include "vqmap/utils/DebugSignal.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"
#include "vqmap/vectortiles/VectorTile.hpp"

namespace vqmap {

namespace {

// Reads a number and the separator after it, and shortens the text by both, so calls can be
// chained: "19/5/12/30" with '/' gives 19 and leaves "5/12/30". With '\0' as the end the number
// must use up the text. A number too large for T fails, as does a minus sign for an unsigned T.
template <typename T>
bool readNumber(std::string_view& text, char end, T& out) {
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(ptr - text.data()));
    if (end == '\0') return text.empty();
    if (text.empty() || text.front() != end) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::string VectorTileAddress::format() const {
    return tile + "#" + std::to_string(level) + "/" + std::to_string(overzoom) + "/" + std::to_string(column) + "/" +
           std::to_string(row);
}

std::optional<VectorTileAddress> VectorTileAddress::parse(std::string_view text) {
    // The last '#' counts, since the tile's own address may contain one, while the part that
    // format appends does not.
    const auto hash = text.rfind('#');
    if (hash == std::string_view::npos) return std::nullopt;
    VectorTileAddress address;
    address.tile = std::string(text.substr(0, hash));
    std::string_view rest = text.substr(hash + 1);
    if (!readNumber(rest, '/', address.level) || !readNumber(rest, '/', address.overzoom) ||
        !readNumber(rest, '/', address.column) || !readNumber(rest, '\0', address.row))
        return std::nullopt;
    // Must come before the shift below, which is undefined for a negative or too large count.
    if (address.overzoom < 0 || address.overzoom > VectorTileAddress::kMaxOverzoom) return std::nullopt;
    // Overzoom 5 gives a side of 32, so column and row run from 0 to 31. Overzoom 0 allows only 0.
    const std::uint64_t side = std::uint64_t{1} << address.overzoom;
    if (address.column >= side || address.row >= side) return std::nullopt;
    return address;
}

VectorTileLoader::VectorTileLoader(std::shared_ptr<const VectorTileDrawing> drawing) : drawing_(std::move(drawing)) {
    bytes_.onComplete.add(this, &VectorTileLoader::onBytes);
    bytes_.onError.add(this, &VectorTileLoader::onFetchError);
}

VectorTileLoader::~VectorTileLoader() {
    onComplete.removeAll();
    onError.removeAll();
}

void VectorTileLoader::load(const std::string& address, const Request& request) {
    // Without this, an earlier fetch or job could still deliver its result under the new address.
    close();
    const std::optional<VectorTileAddress> parsed = VectorTileAddress::parse(address);
    view_ = VectorTileView{};
    // Copied for this load, so a later change in the shared record does not touch a drawing
    // already under way.
    view_.sizePx = drawing_->sizePx;
    view_.pixelRatio = drawing_->pixelRatio;
    if (parsed) {
        view_.zoom = parsed->level;
        view_.overzoom = parsed->overzoom;
        view_.column = parsed->column;
        view_.row = parsed->row;
    }
    address_ = address;
    // An address that does not parse is used whole as the tile's address and drawn with the view's
    // default level and position.
    tileAddress_ = parsed ? parsed->tile : address;
    // The key is the tile's address without the cell's part, so cells with a common ancestor share
    // one decode: at overzoom 5 that is up to 32 x 32 = 1024 cells.
    if (auto decoded = drawing_->decoded ? drawing_->decoded->find(tileAddress_) : nullptr) {
        draw(nullptr, std::move(decoded));  // delivered later all the same: jobs never run inside submit
        return;
    }
    bytes_.setMaxBytes(request.maxBytes);
    bytes_.setCache(request.cache);
    bytes_.load(tileAddress_);
}

void VectorTileLoader::close() {
    bytes_.close();
    job_.reset();  // the last handle: the job is cancelled
}

void VectorTileLoader::onBytes(const ByteLoader::Bytes& bytes) { draw(bytes, nullptr); }

// Callers give either bytes or a decoded tile. The bytes are dereferenced only when there is no
// decoded tile.
void VectorTileLoader::draw(ByteLoader::Bytes bytes, std::shared_ptr<const VectorTile> decoded) {
    // Captured by value: the job sees nothing of this loader, which may be gone when it runs.
    std::function<Drawn(const JobToken&)> work = [bytes = std::move(bytes), decoded = std::move(decoded), view = view_,
                                                  drawing = drawing_](const JobToken& token) {
        Drawn drawn;
        std::shared_ptr<const VectorTile> tile = decoded;
        if (!tile) {
            MvtDecodeResult result = drawing->decoder->decode(*bytes);
            if (!result.ok()) {
                drawn.error = "not a vector tile: " + result.error;
                return drawn;
            }
            drawn.warnings = std::move(result.warnings);
            // Set only when this job decoded the tile, which tells onDrawn that there is something
            // new for the cache.
            tile = drawn.decoded = std::make_shared<const VectorTile>(std::move(*result.tile));
        }
        // With the token the renderer can stop between style layers. It then returns null, and no
        // labels are extracted.
        drawn.bitmap = drawing->renderer->draw(*tile, view, &token);
        if (drawn.bitmap) drawn.bitmap->isOpaque();  // looked at here once, not by the first paint on the UI thread
        if (drawn.bitmap && drawing->extractor && !token.isCancelled())
            drawn.labels = std::make_shared<const TileLabels>(drawing->extractor->extract(*tile, view.zoom));
        return drawn;
    };
    // Unlike the work, the completion uses this loader, which is why dropping job_ has to cancel
    // the job.
    job_ = WorkerPool::shared().submit<Drawn>(std::move(work), [this](Drawn&& drawn) { onDrawn(std::move(drawn)); });
}

void VectorTileLoader::onFetchError(const LoadError& error) {
    // Writers leave empty tiles out of a pack: such a cell shows the style's background alone.
    static const auto empty = std::make_shared<const VectorTile>();
    if (error.absent) {
        // Passed as an already decoded tile, so nothing is decoded and the shared empty tile is
        // not put in the cache.
        draw(nullptr, empty);
        return;
    }
    onError.dispatch(error);
}

void VectorTileLoader::onDrawn(Drawn&& drawn) {
    // Dropped before anything is dispatched, so a listener that starts another load finds no
    // finished job here.
    job_.reset();
    if (!drawn.warnings.empty()) {
        std::string text = "tile " + redactAddress(tileAddress_) + ": " + drawn.warnings.front();
        // One message per tile, however many warnings: three give the first and "(and 2 more)".
        if (drawn.warnings.size() > 1) text += " (and " + std::to_string(drawn.warnings.size() - 1) + " more)";
        DebugSignal::dispatchMessage("VectorMapLayer", text);
    }
    // Kept even when no bitmap came of it, so the next load of this tile needs no fetch or decode.
    if (drawn.decoded && drawing_->decoded) drawing_->decoded->put(tileAddress_, std::move(drawn.decoded));
    if (drawn.bitmap) {
        const std::shared_ptr<BitmapData> bitmap = std::move(drawn.bitmap);
        if (drawn.labels && drawing_->onLabels) drawing_->onLabels(address_, std::move(drawn.labels), bitmap);
        onComplete.dispatch(bitmap);
    } else {
        onError.dispatch(LoadError{drawn.error.empty() ? "not drawn" : drawn.error});
    }
}

}  // namespace vqmap
