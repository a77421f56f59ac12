// bench_labels: the labels of a full 1080x1920 view of the Chicago fixture tiles (level 13, cells
// of 512 pixels), against drawing the same view's tiles without labels (SketchDrawer, a stand-in
// for the vector tile layer's drawer: fills and lines of assets/styles/streets.json, one 512-pixel
// canvas per cell). Tiles are decoded before any timing.
// - BM_DrawTiles: the cells drawn without labels;
// - BM_Extract: candidates of every cell (style evaluated, text from the warm shaper's cache);
// - BM_Place: one placement over the view; BM_ExtractAndPlace: both, what the labels cost;
// - BM_ExtractColdShaper: candidates with every text laid out anew (the one-off cost);
// - BM_PanFrame: a pan frame's labels: the draw list at the moved view, drawn onto a 1080x1920
//   canvas; its counter layouts_per_frame counts text laid out (the goal is zero);
// - BM_PanStage{With,Without}Labels: whole pan frames of the stage over the cells' bitmaps, with
//   and without a LabelNode drawing every label each frame, as the layer does only while a zoom
//   stretches them (a pan draws them into the cells' pictures: bench_vectormap pans the real layer);
// - BM_ZoomStage{With,Without}Labels: frames of a zoom's stretch, the cells and the label node
//   scaled a little more each frame (the node draws its sprites of rest stretched).
// Prints extract-and-place / draw at the end (goal: at most 0.5).
// --picture FILE.png writes the middle third of the view drawn with its labels (the README's picture).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SketchDrawer.hpp"
#include "support/CounterReporter.hpp"
#include "vqmap/labels/CandidateExtractor.hpp"
#include "vqmap/labels/LabelPlacer.hpp"
#include "vqmap/platform/display/Bitmap.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/platform/display/LabelNode.hpp"
#include "vqmap/platform/display/RasterCanvas.hpp"
#include "vqmap/platform/display/Stage.hpp"
#include "vqmap/platform/display/TextShaper.hpp"
#include "vqmap/platform/display/qt/BitmapImage.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"

namespace vqmap::bench {

namespace {

constexpr double kCell = 512;
constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kZoom = 13, kX0 = 2098, kY0 = 3042, kColumns = 5, kRows = 6;  // the fixture's Chicago block

struct Cell {
    VectorTile tile;
    int column, row;
};

struct ViewSet {
    std::shared_ptr<const StyleDocument> style;
    std::vector<Cell> cells;  // the cells the view touches
    LabelView view;
    std::vector<TileInView> labelled;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<TileInView> extractAll(const ViewSet& set, const CandidateExtractor& extractor) {
    std::vector<TileInView> out;
    for (const Cell& cell : set.cells) {
        auto labels = std::make_shared<const TileLabels>(extractor.extract(cell.tile, kZoom));
        const double scale = kCell / labels->extent;
        out.push_back({labels, kZoom, kX0 + cell.column, kY0 + cell.row, scale, cell.column * kCell, cell.row * kCell});
    }
    return out;
}

ViewSet& viewSet() {
    static ViewSet set = [] {
        ViewSet s;
        StyleReadResult read = StyleReader::read(readFile(std::string(VQMAP_STYLES) + "/streets.json"));
        if (!read.document) return s;
        s.style = std::make_shared<const StyleDocument>(std::move(*read.document));
        s.view = {(kColumns * kCell - kWidth) / 2, (kRows * kCell - kHeight) / 2, 1, kWidth, kHeight, kZoom};
        const MvtDecoder decoder;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const bool touches = (column + 1) * kCell > s.view.left && column * kCell < s.view.left + kWidth &&
                                     (row + 1) * kCell > s.view.top && row * kCell < s.view.top + kHeight;
                if (!touches) continue;
                const std::string name = std::to_string(kZoom) + "-" + std::to_string(kX0 + column) + "-" +
                                         std::to_string(kY0 + row) + ".mvt";
                const std::string bytes =
                    readFile(std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world/chicago" / name);
                MvtDecodeResult decoded =
                    decoder.decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
                if (decoded.ok()) s.cells.push_back({std::move(*decoded.tile), column, row});
            }
        }
        s.labelled = extractAll(s, CandidateExtractor(s.style));  // warms the shared shaper
        return s;
    }();
    return set;
}

void perView(benchmark::State& state) {
    state.counters["s_per_view"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void drawCells(const ViewSet& set, const SketchDrawer& drawer, std::vector<std::shared_ptr<BitmapData>>* out) {
    for (const Cell& cell : set.cells) {
        RasterCanvas canvas(static_cast<int>(kCell), static_cast<int>(kCell));
        canvas.setTransform(kCell / 4096, 0, 0);
        drawer.draw(cell.tile, kZoom, canvas);
        auto bitmap = canvas.finish();
        if (out) out->push_back(std::move(bitmap));
        benchmark::DoNotOptimize(bitmap);
    }
}

void BM_DrawTiles(benchmark::State& state) {
    const ViewSet& set = viewSet();
    const SketchDrawer drawer(set.style);
    for (auto _ : state) drawCells(set, drawer, nullptr);
    perView(state);
}

void BM_Extract(benchmark::State& state) {
    const ViewSet& set = viewSet();
    const CandidateExtractor extractor(set.style);
    for (auto _ : state) benchmark::DoNotOptimize(extractAll(set, extractor));
    perView(state);
}

void BM_Place(benchmark::State& state) {
    const ViewSet& set = viewSet();
    const LabelPlacer placer;
    for (auto _ : state) benchmark::DoNotOptimize(placer.place(set.labelled, set.view));
    perView(state);
    state.counters["labels"] = static_cast<double>(placer.place(set.labelled, set.view).labels.size());
}

void BM_ExtractAndPlace(benchmark::State& state) {
    const ViewSet& set = viewSet();
    const CandidateExtractor extractor(set.style);
    const LabelPlacer placer;
    for (auto _ : state) benchmark::DoNotOptimize(placer.place(extractAll(set, extractor), set.view));
    perView(state);
}

void BM_ExtractColdShaper(benchmark::State& state) {
    const ViewSet& set = viewSet();
    for (auto _ : state) {
        TextShaper fresh;
        benchmark::DoNotOptimize(extractAll(set, CandidateExtractor(set.style, fresh)));
    }
    perView(state);
}

void BM_PanFrame(benchmark::State& state) {
    const ViewSet& set = viewSet();
    const Placement placement = LabelPlacer().place(set.labelled, set.view);
    LabelView at = set.view;
    const auto layoutsBefore = TextShaper::layoutCount();
    for (auto _ : state) {
        at.left += 3, at.top += 2;
        if (at.left > set.view.left + 200) at.left = set.view.left, at.top = set.view.top;
        RasterCanvas canvas(kWidth, kHeight);
        for (const LabelGlyphs& label : placement.drawList(at)) canvas.label(label);
        benchmark::DoNotOptimize(canvas.finish());
    }
    state.counters["layouts_per_frame"] =
        static_cast<double>(TextShaper::layoutCount() - layoutsBefore) / static_cast<double>(state.iterations());
    perView(state);
}

// A pan frame through the display list: the view's cell bitmaps (drawn once) moved under the
// stage, with or without the label batch on top; the stage renders the whole frame.
// The stage of those frames: the view's cells drawn once, under a label node.
struct CellStage {
    explicit CellStage(const ViewSet& set) {
        std::vector<std::shared_ptr<BitmapData>> bitmaps;
        drawCells(set, SketchDrawer(set.style), &bitmaps);
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            map->addChild(std::make_shared<Bitmap>(bitmaps[i]))
                ->setPosition(set.cells[i].column * kCell, set.cells[i].row * kCell);
        }
    }
    Stage stage{kWidth, kHeight};
    std::shared_ptr<DisplayNode> map = stage.addChild(std::make_shared<DisplayNode>());
    std::shared_ptr<LabelNode> batch = stage.addChild(std::make_shared<LabelNode>());
};

void panStageFrames(benchmark::State& state, bool labels) {
    const ViewSet& set = viewSet();
    CellStage cells(set);
    Stage& stage = cells.stage;
    const auto& map = cells.map;
    const auto& batch = cells.batch;
    const Placement placement = LabelPlacer().place(set.labelled, set.view);
    LabelView at = set.view;
    const auto layoutsBefore = TextShaper::layoutCount();
    for (auto _ : state) {
        at.left += 3, at.top += 2;
        if (at.left > set.view.left + 200) at.left = set.view.left, at.top = set.view.top;
        map->setPosition(-at.left, -at.top);
        if (labels) batch->setLabels(placement.drawList(at));
        benchmark::DoNotOptimize(stage.renderToBitmap());
    }
    state.counters["layouts_per_frame"] =
        static_cast<double>(TextShaper::layoutCount() - layoutsBefore) / static_cast<double>(state.iterations());
    perView(state);
}

// Zoom frames: the cells and the label batch stretched together about the view's centre by a
// scale that grows a little every frame, as while a zoom animates (the labels drawn by the node).
void zoomStageFrames(benchmark::State& state, bool labels) {
    const ViewSet& set = viewSet();
    CellStage cells(set);
    Stage& stage = cells.stage;
    const auto& map = cells.map;
    const auto& batch = cells.batch;
    if (labels) batch->setLabels(LabelPlacer().place(set.labelled, set.view).drawList(set.view));
    double scale = 1;
    for (auto _ : state) {
        scale = scale >= 2 ? 1 : scale * 1.013;
        for (DisplayNode* node : {map.get(), static_cast<DisplayNode*>(batch.get())}) {
            node->setScale(scale, scale);
            node->setPosition(kWidth / 2.0 * (1 - scale) - set.view.left * scale, kHeight / 2.0 * (1 - scale));
        }
        benchmark::DoNotOptimize(stage.renderToBitmap());
    }
    perView(state);
}

void BM_ZoomStageWithoutLabels(benchmark::State& state) { zoomStageFrames(state, false); }
void BM_ZoomStageWithLabels(benchmark::State& state) { zoomStageFrames(state, true); }

void BM_PanStageWithoutLabels(benchmark::State& state) { panStageFrames(state, false); }
void BM_PanStageWithLabels(benchmark::State& state) { panStageFrames(state, true); }

BENCHMARK(BM_DrawTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Extract)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Place)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractAndPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractColdShaper)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStageWithoutLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStageWithLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStageWithoutLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStageWithLabels)->Unit(benchmark::kMillisecond);

// The view's cells and labels as one picture, in 256 colours to keep the file small.
bool writePicture(const char* path) {
    const ViewSet& set = viewSet();
    std::vector<std::shared_ptr<BitmapData>> bitmaps;
    drawCells(set, SketchDrawer(set.style), &bitmaps);
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        painter.drawImage(QPointF(set.cells[i].column * kCell - set.view.left, set.cells[i].row * kCell - set.view.top),
                          BitmapImage::of(*bitmaps[i]));
    }
    painter.end();
    RasterCanvas labels(kWidth, kHeight);
    for (const LabelGlyphs& label : LabelPlacer().place(set.labelled, set.view).drawList(set.view)) labels.label(label);
    const auto drawn = labels.finish();
    QPainter over(&picture);
    over.drawImage(0, 0, BitmapImage::of(*drawn));
    over.end();
    const QImage middle = picture.copy(0, kHeight / 3, kWidth, kHeight / 3);
    return middle.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither).save(path);
}

}  // namespace

}  // namespace vqmap::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const char* picture = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--picture") == 0) picture = argv[i + 1];
    }
    if (picture) return vqmap::bench::writePicture(picture) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (vqmap::bench::viewSet().cells.empty()) {
        std::printf("the Chicago fixture tiles or the streets style are missing: nothing to measure\n");
        return 0;
    }
    vqmap::bench::CounterReporter reporter("s_per_view");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (const auto v = reporter.pair("BM_ExtractAndPlace", "BM_DrawTiles")) {
        std::printf("labels (extract and place) / tiles drawn without labels: %.2f (%.2f against %.2f ms a view)\n",
                    v->first / v->second, v->first * 1e3, v->second * 1e3);
    }
    if (const auto v = reporter.pair("BM_PanStageWithLabels", "BM_PanStageWithoutLabels")) {
        std::printf(
            "frame with every label drawn by a node (a zoom's stretch) / without: %.2f (%.2f against %.2f ms a "
            "frame; a pan's ratio through the layer: bench_vectormap)\n",
            v->first / v->second, v->first * 1e3, v->second * 1e3);
    }
    if (const auto v = reporter.pair("BM_Place", "BM_DrawTiles")) {
        std::printf("placement alone / tiles drawn: %.2f\n", v->first / v->second);
    }
    benchmark::Shutdown();
    return 0;
}
