#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/layers/tiles/TileLoader.hpp"
#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/platform/net/ByteLoader.hpp"

namespace vqmap {

class BitmapData;
class CandidateExtractor;
class DecodedTileCache;
class Job;
class MvtDecoder;

// The address a vector tile layer gives a cell: where the tile's bytes are, then after '#' the
// part of it the cell shows, as level/overzoom/column/row (see VectorTileView):
//   tiles/14/2620/6332.pbf#19/5/12/30
// The part after '#' is never sent or looked up: the disk cache and the file see the tile's own.
struct TileLabels;

struct VectorTileAddress {
    static constexpr std::int32_t kMaxOverzoom = 24;  // levels a cell may lie past its tile's

    std::string tile;
    std::int32_t level = 0;
    std::int32_t overzoom = 0;
    std::uint32_t column = 0;
    std::uint32_t row = 0;

    std::string format() const;
    // Null when the text has no such part or its numbers do not fit (overzoom 0..24, column and
    // row below 2^overzoom).
    static std::optional<VectorTileAddress> parse(std::string_view text);
};

// What a vector tile layer shares with its loaders, on the UI thread: the renderer (with its
// style snapshot), the decoder, the tiles decoded last and the density to draw at, read at each load.
// With an extractor each draw job also takes the tile's label candidates at the cell's level; they
// reach onLabels (with the cell's address and the bitmap drawn) just before the bitmap reaches the
// tile. The layer clears onLabels when it goes, as loaders may outlive it.
struct VectorTileDrawing {
    using LabelsArrived = std::function<void(const std::string& address, std::shared_ptr<const TileLabels> labels,
                                             const std::shared_ptr<BitmapData>& bitmap)>;

    std::shared_ptr<const VectorTileRenderer> renderer;
    std::shared_ptr<const MvtDecoder> decoder;
    std::shared_ptr<DecodedTileCache> decoded;
    std::shared_ptr<const CandidateExtractor> extractor;  // null: no labels
    LabelsArrived onLabels;
    double sizePx = 256;
    double pixelRatio = 1;
};

// A tile's loader for vector tiles: fetches the tile's bytes (files, mbtiles: and http(s): with the
// disk cache, failures marked transient as the fetch has them, so the tile's retries apply), then
// decodes and draws them on the worker pool; the bitmap comes back on the UI thread, the decoded
// tile into the drawing's cache. A tile found there is drawn without a fetch or a decode. close()
// abandons the fetch and cancels the job, so a cell that left the view costs nothing more. A tile
// that does not decode fails with "not a vector tile: <reason>"; one the source does not have
// (LoadError::absent: no file, no row) is drawn empty, the style's background alone. What the decoder
// skipped in a tile goes once, when it is decoded, to the message channel as ("VectorMapLayer",
// "tile ADDRESS: the first warning[ (and N more)]"), the address redacted.
class VectorTileLoader : public TileLoader {
public:
    explicit VectorTileLoader(std::shared_ptr<const VectorTileDrawing> drawing);
    ~VectorTileLoader() override;

    void load(const std::string& address, const Request& request) override;
    void close() override;
    // The draw job under way (null between loads), for tests and benchmarks.
    const std::shared_ptr<Job>& getJob() const { return job_; }

private:
    struct Drawn {
        std::shared_ptr<BitmapData> bitmap;
        std::shared_ptr<const VectorTile> decoded;  // when this job decoded it
        std::shared_ptr<const TileLabels> labels;   // with an extractor
        std::vector<std::string> warnings;          // of the decode, when this job decoded it
        std::string error;
    };
    void onBytes(const ByteLoader::Bytes& bytes);
    void draw(ByteLoader::Bytes bytes, std::shared_ptr<const VectorTile> decoded);
    void onFetchError(const LoadError& error);
    void onDrawn(Drawn&& drawn);

    std::shared_ptr<const VectorTileDrawing> drawing_;
    ByteLoader bytes_;
    VectorTileView view_;
    std::string address_;      // the cell's, as given to load
    std::string tileAddress_;  // of the bytes, the cache's key
    std::shared_ptr<Job> job_;
};

}  // namespace vqmap
