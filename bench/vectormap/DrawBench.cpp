// Drawing the densest San Francisco fixture tile (15/5239/12667) with the shipped streets style
// into a 512-pixel bitmap: VectorTileRenderer (filters, property evaluation, path building and
// drawing) against raw QPainter drawing the same features, already decoded, filtered, styled and
// turned into device-pixel paths outside the timing. Also the heap a drawn tile takes at its peak.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "support/HeapPeak.hpp"
#include "vqmap/layers/vector/VectorTileRenderer.hpp"
#include "vqmap/platform/display/BitmapData.hpp"
#include "vqmap/vectorstyle/StyleReader.hpp"
#include "vqmap/vectortiles/MvtDecoder.hpp"
#include "vqmap/vectortiles/TileStyleFeature.hpp"

namespace vqmap_bench {

using namespace vqmap;

// Shared by the renderer's view and the scale of the raw paths, so both sides draw the same size:
// a tile layer of extent 4096 gets 512 / 4096 = 0.125 pixels per tile unit.
constexpr int kSide = 512;

// Reads byte for byte, whitespace included. A file that cannot be opened gives an empty string,
// not an error, so the caller has to judge the content.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What both sides draw from. The encoded bytes stay beside the decoded tile because the memory
// figures decode them a second time and print their size.
struct Input {
    std::string bytes;
    VectorTile tile;
    std::shared_ptr<const StyleDocument> style;
    VectorTileView view{15, kSide, 1};
};

// Loaded on the first call and kept until the program ends, so the pointer stays valid. A failed
// load gives null, and that null is kept too: later calls do not try again.
const Input* input() {
    static const std::unique_ptr<Input> loaded = []() -> std::unique_ptr<Input> {
        auto in = std::make_unique<Input>();
        in->bytes = readFile(std::filesystem::path(VQMAP_MVT_FIXTURES) / "real-world/sanfrancisco/15-5239-12667.mvt");
        MvtDecodeResult decoded =
            MvtDecoder().decode({reinterpret_cast<const std::uint8_t*>(in->bytes.data()), in->bytes.size()});
        StyleReadResult style = StyleReader::read(readFile(std::filesystem::path(VQMAP_STYLES) / "streets.json"));
        if (!decoded.ok() || !style.document) return nullptr;
        in->tile = std::move(*decoded.tile);
        in->style = std::make_shared<const StyleDocument>(std::move(*style.document));
        return in;
    }();
    return loaded.get();
}

// One feature as raw QPainter draws it: its device-pixel path and its pen or brush.
struct RawOp {
    // Fills use this path, line layers use lines and circle layers use circles; rawOp fills one of
    // the three for a feature.
    QPainterPath path;
    std::vector<QPolygonF> lines;
    // Pen and brush start as "none" and drawRaw sets both for each op, so a fill without an
    // outline or a line without a fill inherits nothing from the op before it.
    QPen pen = QPen(Qt::NoPen);
    QBrush brush = QBrush(Qt::NoBrush);
    std::vector<QPointF> circles;
    double radius = 0;
};

// The opacity multiplies the colour's own alpha: alpha 0.8 at opacity 0.5 gives 0.4.
QColor colourOf(const StyleColor& c, double opacity) {
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a * opacity));
}

// Any value other than round or square gives a flat cap.
Qt::PenCapStyle capOf(const StyleLayer& style, const EvaluationContext& context) {
    const std::string_view cap = style.evaluate(StylePropertyId::LineCap, context).asString();
    return cap == "round" ? Qt::RoundCap : cap == "square" ? Qt::SquareCap : Qt::FlatCap;
}

// Any value other than round or bevel gives a miter join.
Qt::PenJoinStyle joinOf(const StyleLayer& style, const EvaluationContext& context) {
    const std::string_view join = style.evaluate(StylePropertyId::LineJoin, context).asString();
    return join == "round" ? Qt::RoundJoin : join == "bevel" ? Qt::BevelJoin : Qt::MiterJoin;
}

// Evaluates each property now, so the op keeps no reference to the feature or the context. What is
// neither a circle nor a fill layer is treated as a line layer, so the caller must pass only those
// three types.
RawOp rawOp(const StyleLayer& style, const VectorTileFeature& feature, const EvaluationContext& context, double scale) {
    RawOp op;
    const VectorTileGeometry geometry = feature.geometry();
    // Tile units to device pixels: at scale 0.125 the point (2048, 1024) lands on (256, 128).
    const auto map = [scale](const TilePoint& p) { return QPointF(p.x * scale, p.y * scale); };
    if (style.type == StyleLayerType::Circle) {
        for (const TilePoint& p : geometry.points()) op.circles.push_back(map(p));
        op.radius = style.number(StylePropertyId::CircleRadius, context);
        op.brush = QBrush(colourOf(style.color(StylePropertyId::CircleColor, context), 1));
        return op;
    }
    for (std::size_t i = 0; i < geometry.partCount(); ++i) {
        QPolygonF polygon;
        for (const TilePoint& p : geometry.part(i)) polygon << map(p);
        if (style.type == StyleLayerType::Fill) {
            // All rings of the feature go into one path, whose default odd-even rule leaves the
            // holes unfilled; a path per ring would paint them over.
            op.path.addPolygon(polygon);
            // addPolygon leaves the ring open, which a fill does not show but an outline pen
            // would, as a missing last edge.
            op.path.closeSubpath();
        } else {
            // A line layer may also draw polygons. drawPolyline does not join its ends, so a ring
            // gets its first point again: four corners become five points.
            if (geometry.polygonCount() > 0) polygon << polygon.front();
            op.lines.push_back(polygon);
        }
    }
    if (style.type == StyleLayerType::Fill) {
        op.brush = QBrush(colourOf(style.color(StylePropertyId::FillColor, context),
                                   style.number(StylePropertyId::FillOpacity, context)));
        // Null means the style sets no outline, and the pen stays "none"; otherwise the outline is
        // one pixel wide.
        const StyleValue outline = style.evaluate(StylePropertyId::FillOutlineColor, context);
        if (!outline.isNull()) op.pen = QPen(colourOf(outline.asColor(), 1), 1);
    } else {
        op.pen = QPen(colourOf(style.color(StylePropertyId::LineColor, context),
                               style.number(StylePropertyId::LineOpacity, context)),
                      style.number(StylePropertyId::LineWidth, context), Qt::SolidLine, capOf(style, context),
                      joinOf(style, context));
        // QPen counts dashes in pen widths, so the style's numbers go in without the tile scale.
        const StyleValue dashes = style.evaluate(StylePropertyId::LineDasharray, context);
        QList<qreal> pattern;
        for (const StyleValue& d : dashes.asArray()) pattern << d.asNumber();
        // QPen needs dash and gap in pairs. An odd list is written twice, so 3, 1, 2 becomes 3, 1,
        // 2, 3, 1, 2 and dashes and gaps swap roles in the second half.
        if (pattern.size() % 2 == 1) pattern.append(pattern);
        if (!pattern.isEmpty()) op.pen.setDashPattern(pattern);
    }
    return op;
}

// Every feature the style draws, in its order, prepared for raw QPainter.
std::vector<RawOp> rawOps(const Input& in) {
    std::vector<RawOp> ops;
    for (const StyleLayer& style : in.style->layers) {
        if (!style.visibleAt(in.view.zoom) || style.type == StyleLayerType::Symbol) continue;
        if (style.type == StyleLayerType::Background) continue;  // a fill of the image, below
        // A style layer whose source layer is not in this tile draws nothing.
        const VectorTileLayer* layer = in.tile.layer(style.sourceLayer);
        if (layer == nullptr) continue;
        // Taken per layer, as each tile layer carries its own extent.
        const double scale = kSide / static_cast<double>(layer->extent());
        for (std::size_t i = 0; i < layer->featureCount(); ++i) {
            // The context points at this object, so it must live until the filter and rawOp are
            // done with it.
            const TileStyleFeature styled(layer->feature(i));
            const EvaluationContext context{in.view.zoom, &styled};
            const auto type = layer->feature(i).type();
            // Fills take polygons, circles take points, and lines take both lines and polygon
            // rings. The geometry type is tested before the filter, which then runs only for
            // features that could be drawn.
            const bool wanted = (style.type == StyleLayerType::Fill && type == VectorTileGeometryType::Polygon) ||
                                (style.type == StyleLayerType::Line && type != VectorTileGeometryType::Point) ||
                                (style.type == StyleLayerType::Circle && type == VectorTileGeometryType::Point);
            if (wanted && style.filter.matches(context)) ops.push_back(rawOp(style, layer->feature(i), context, scale));
        }
    }
    return ops;
}

QImage drawRaw(const std::vector<RawOp>& ops) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const RawOp& op : ops) {
        painter.setPen(op.pen);
        painter.setBrush(op.brush);
        if (!op.path.isEmpty()) painter.drawPath(op.path);
        for (const QPolygonF& line : op.lines) painter.drawPolyline(line);
        for (const QPointF& c : op.circles) painter.drawEllipse(c, op.radius, op.radius);
    }
    return image;
}

// Sorts the times and takes the middle one, so a few slow rounds do not move the result. With 40
// rounds that is index 20, the upper of the two middle values; rounds must be at least 1.
template <typename F>
double medianMs(F&& run, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Returns false when the input cannot be loaded, before anything is timed.
bool printDrawTable() {
    const Input* in = input();
    if (in == nullptr) {
        std::fprintf(stderr, "bench_vectormap: the San Francisco fixture tile or the streets style is missing\n");
        return false;
    }
    const VectorTileRenderer renderer(in->style);
    const std::vector<RawOp> ops = rawOps(*in);
    // Both sides make and discard a whole picture in each round, so both times include allocating
    // and clearing it.
    const double ours = medianMs([&] { benchmark::DoNotOptimize(renderer.draw(in->tile, in->view)); }, 40);
    const double raw = medianMs([&] { benchmark::DoNotOptimize(drawRaw(ops)); }, 40);
    std::printf("Drawing tile 15/5239/12667 at %d px with streets.json (median of 40):\n", kSide);
    std::printf(
        "  VectorTileRenderer       %8.2f ms\n  raw QPainter, same paths %8.2f ms\n  ratio %.2fx (goal <= 1.2x)\n",
        ours, raw, ours / raw);

    // Heap of one drawn tile: the operator-new peak over decode and draw (the tile model, paths)
    // plus the bitmap's pixels (malloc'd by Qt), and what stays: the bitmap alone.
    const std::size_t before = vqmap::bench::heap::mark();
    // Read between decoding and drawing, so it holds the tile model alone. The model stays alive
    // through the draw, and the peak therefore covers both.
    std::size_t modelBytes = 0;
    {
        MvtDecodeResult decoded =
            MvtDecoder().decode({reinterpret_cast<const std::uint8_t*>(in->bytes.data()), in->bytes.size()});
        modelBytes = vqmap::bench::heap::live.load() - before;
        auto bitmap = renderer.draw(*decoded.tile, in->view);
        benchmark::DoNotOptimize(bitmap);
    }
    // Four bytes a pixel: 512 * 512 * 4 = 1048576, printed as 1.00 MiB. Adding it to the peak
    // treats the two as held at the same moment, so the sum is an upper bound.
    const std::size_t pixels = std::size_t{kSide} * kSide * 4;
    std::printf(
        "Memory per drawn tile: peak %.2f MiB (decoded tile %.2f MiB, bytes %.2f KiB, bitmap %.2f MiB); "
        "kept %.2f MiB (the bitmap)\n",
        static_cast<double>(vqmap::bench::heap::peak.load() - before + pixels) / (1 << 20),
        static_cast<double>(modelBytes) / (1 << 20), static_cast<double>(in->bytes.size()) / 1024.0,
        static_cast<double>(pixels) / (1 << 20), static_cast<double>(pixels) / (1 << 20));
    return true;
}

// The renderer is built before the loop, so only draw is timed. Needs a loaded input, as
// printDrawTable's result tells.
void RendererDrawsDensestTile(benchmark::State& state) {
    const Input* in = input();
    const VectorTileRenderer renderer(in->style);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.draw(in->tile, in->view));
}
BENCHMARK(RendererDrawsDensestTile)->Unit(benchmark::kMillisecond);

// Filtering, styling and path building happen before the loop; what is timed is QPainter's work
// and the new image.
void RawQPainterDrawsSamePaths(benchmark::State& state) {
    const std::vector<RawOp> ops = rawOps(*input());
    for (auto _ : state) benchmark::DoNotOptimize(drawRaw(ops));
}
BENCHMARK(RawQPainterDrawsSamePaths)->Unit(benchmark::kMillisecond);

}  // namespace vqmap_bench
