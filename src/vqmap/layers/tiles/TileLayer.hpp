#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/layers/Layer.hpp"
#include "vqmap/layers/tiles/TileGrid.hpp"

namespace vqmap {

// Base of every raster tile source: takes the cells of the layer tree, asks the source for each
// cell's image address (getTileUrl) and hands cell and address to the active grid, which loads,
// fades and pools the tiles. The children are grids, the active one the top one, then whatever a
// subclass keeps above its tiles (moved and scaled with them). Takes no pointer input, nor do its
// children.
//
// Placement: a tile's position in its grid is the cell's offset in unscaled tile pixels (the
// root's window and the grid accumulate the same screen moves, so their difference is that
// offset), and the grid is scaled by the space's tileScale; so a tile is drawn at grid position
// + offset x tileScale, which is right at fractional levels too.
//
// Zooms: startZoom cancels what the active grid is loading; doZoom scales every grid about the
// point; stopZoom, on a base map ("basis"), leaves the old grid stretched under a new one for
// TileGrid::UNLOAD_DELAY ms, and on any other layer drops its tiles at once. From startZoom to
// stopZoom the tiles are drawn with crisp edges (Bitmap::setCrispEdges).
//
// Screen density: "{r}" in an address stands for "@2x" where the stage's device pixel ratio is
// above 1 and for "" elsewhere, so a source can name its high-density images (tiles/osm{r}/...).
// Any image fills its cell whatever its size, so a source may also serve 512-pixel images for
// 256-pixel cells: on a ratio-2 screen they land pixel for pixel on the device, on others they
// are filtered down. When the ratio changes so that "{r}" reads differently, the layer asks for
// its cells again (a base map keeps its old picture under the new one, as after a zoom).
//
// Tiles are pooled once per layer: every grid takes from and gives back to one pool, sized to the
// cells in view when the layer joins a tree and at every resize, so neither a pan nor a zoom
// makes tiles once the pool holds enough.
class TileLayer : public Layer {
public:
    // Levels a source always serves, whatever the options say.
    struct LevelRange {
        double min;
        double max;
    };

    // Reads the Layer options, then "proxy" (default "": none). With fixedLevels, that range
    // replaces whatever "minLevel" and "maxLevel" said.
    TileLayer(std::string id, OptionRecord* options, std::optional<LevelRange> fixedLevels = std::nullopt);
    ~TileLayer() override;

    // The address of the cell's image, passed through wrapUrl; supplied by each source.
    virtual std::string getTileUrl(const Cell& cell) = 0;
    // "{r}" resolved for the stage's ratio first (see Screen density); then without a proxy the
    // address itself, else proxy + "?url=" + the address percent-encoded. Without "{r}" and a
    // proxy the address given is handed back as it is, so a moved-in address costs no copy.
    std::string wrapUrl(std::string url) const;
    // Device pixels per stage pixel of the stage the layer is on; 1 off stage.
    double getDevicePixelRatio() const;
    // What "{r}" reads at a ratio: "@2x" above 1, else "".
    static std::string_view ratioSuffix(double ratio);

    void initialize(std::shared_ptr<Space> space) override;
    // Starts a tile for the cell, sized to fill it (Tile::setCellSize with the space's tile size),
    // and announces ("TileLayer", address) on the message channel.
    void createCell(const Cell& cell) override;
    void removeCell(const Cell& cell) override;
    void doMove(double dx, double dy) override;
    void doZoom(Point point, double scale) override;
    // From startMove to stopMove the tiles are drawn through scaled copies (Bitmap::setScaledCopies):
    // a pan at a fractional level costs what one at a whole level does; the settled view after it
    // is drawn filtered, as always. So are a base map's old grids after a zoom, stretched under
    // the new one, until the new grid is settled (its tiles in and faded, isSettled): each
    // frame of the fade then copies them instead of filtering them again.
    void startMove() override;
    void stopMove() override;
    void startZoom() override;
    void stopZoom() override;
    void resize() override;
    void redraw() override;
    // Takes out every tile (abandoning their loads) and every grid but the active one.
    void destroy() override;

    // The active grid at (0, 0), scaled by the space's tileScale.
    void positionTileGrid();
    void removeTileGrid(TileGrid& grid);

    const std::string& getProxy() const { return proxy_; }
    TileGrid& getActive() const { return *active_; }
    // Every tile of the current grid is idle: loaded, failed or never started (fade included).
    bool isSettled() const;
    std::vector<std::shared_ptr<TileGrid>> getGrids() const;

protected:
    // Tiles made from now on take their pictures from the maker's loaders (see TileLoader); a
    // source that draws its tiles itself sets it in its constructor, before any tile is made.
    void setTileLoaderMaker(TileLoader::Maker maker) { *loaderMaker_ = std::move(maker); }
    // Every cell in view asked for again, into a fresh grid (a base map keeps the old one under it).
    void reloadCells();

private:
    std::shared_ptr<TileGrid> newGrid();
    // Each frame while old grids are drawn through copies: once the new grid is settled, every
    // grid is drawn filtered again and the watch ends.
    void onFrameWhileCopied(Event& event);
    void copyOldGrids(bool on);
    std::string resolveRatio(std::string url) const;
    void onPixelRatioChange(Event& event);

    std::string proxy_;
    // Shared by all the layer's grids; sized by resize to the cells in view.
    // Shared with the pool's factory, which may outlive the layer in a grid still held elsewhere.
    std::shared_ptr<TileLoader::Maker> loaderMaker_ = std::make_shared<TileLoader::Maker>();
    std::shared_ptr<ObjectPool<Tile>> pool_ =
        std::make_shared<ObjectPool<Tile>>([maker = loaderMaker_] { return std::make_shared<Tile>(*maker); });
    std::shared_ptr<TileGrid> active_;
    // What the last address with "{r}" was given; nothing while no address had one.
    mutable std::optional<std::string_view> ratioAsked_;
};

}  // namespace vqmap
