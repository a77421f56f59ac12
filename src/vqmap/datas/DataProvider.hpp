#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/core/Coord.hpp"
#include "vqmap/core/Extent.hpp"

namespace vqmap {

class Attributes;
class Feature;
class Geometry;
class GeometryStyle;
class Graphics;
class QuadTree;
class VQB;

// One source of vector geometries with attributes (a Shapefile, the placemarks of a KML
// document, ...). While open it owns the source's geometry buffer, converted once into the
// map's reference system, and a quad tree over it. Geometry index i (0 to getFeatureCount() - 1)
// is the key shared by the buffer, the tree and the attributes: attributes i belong to geometry i.
//
// Closed (made) -> open (buffer read and converted, tree built) -> closed (both dropped). The
// questions below need an open provider; a closed one finds nothing, counts 0, and throws
// std::out_of_range from getFeatureAt.
//
// Subclasses supply getVqb, getFieldNames, getExtent and getAttributeAt; the base versions throw
// std::logic_error(ABSTRACT_METHOD).
class DataProvider {
public:
    static constexpr const char* ABSTRACT_METHOD = "Abstract method not implemented by subclass.";

    // srcCode: the reference system of the stored coordinates; nothing means the map's own,
    // whatever code the first open names.
    explicit DataProvider(std::optional<std::string> srcCode = std::nullopt);
    virtual ~DataProvider();
    DataProvider(const DataProvider&) = delete;
    DataProvider& operator=(const DataProvider&) = delete;

    // Only when closed: srcProj becomes dstCode if it had none, dstProj becomes dstCode, the
    // buffer is read (getVqb) and converted from srcProj to dstCode in place, the tree is built.
    // An open provider ignores the call, whatever code it names. A source that cannot be read
    // (getVqb throws std::runtime_error, e.g. DataFileError) leaves the provider closed with the
    // reason in getError(). A conversion between unknown codes leaves the coordinates as they are
    // and says so in getWarnings(). True when open afterwards.
    virtual bool open(std::string_view dstCode);
    // Only when open: drops the buffer and the tree.
    virtual void close();
    bool isOpen() const { return isOpen_; }

    // Indexes of the geometries whose boxes meet the extent, edges included, in the tree's order.
    std::vector<std::int32_t> search(const Extent& extent) const;
    // The same appended to result, for callers that reuse a list.
    void search(const Extent& extent, std::vector<std::int32_t>& result) const;
    // The buffer's renderGeometryAt: node (x, y) goes to pixel ((x - centerX) * scale,
    // (centerY - y) * scale).
    void renderAt(Graphics& graphics, std::int32_t index, double centerX, double centerY, double scale,
                  const GeometryStyle& style) const;
    // Appends a new Feature for each geometry that contains the point (polygons: holes excluded).
    void queryByPoint(std::vector<std::shared_ptr<Feature>>& list, const Coord& coord) const;
    // Appends a new Feature for each geometry that meets the box (lines: by their bounds).
    void queryByExtent(std::vector<std::shared_ptr<Feature>>& list, const Extent& extent) const;
    // Polygon buffers: queryByPoint, whatever the tolerance. Point and polyline buffers:
    // queryByExtent with the box of tolerance map units around the point.
    void query(std::vector<std::shared_ptr<Feature>>& list, const Coord& coord, double tolerance) const;

    // A new Feature of geometry index and its attributes.
    std::shared_ptr<Feature> getFeatureAt(std::int32_t index) const;
    // Every geometry in index order.
    std::vector<std::shared_ptr<Feature>> getFeatures() const;
    std::int32_t getFeatureCount() const;

    // The buffer to open: a new one, in srcProj.
    virtual std::shared_ptr<VQB> getVqb();
    virtual std::vector<std::string> getFieldNames() const;
    // The box of the data, in srcProj.
    virtual Extent getExtent() const;
    virtual std::shared_ptr<Attributes> getAttributeAt(std::int32_t index) const;
    // The identifier the source gives geometry index, which every Feature made of it carries;
    // the base gives none (the empty text).
    virtual std::string getIdAt(std::int32_t index) const;

    const std::optional<std::string>& getSrcProj() const { return srcProj_; }
    const std::string& getDstProj() const { return dstProj_; }
    // Null while closed. Nothing changes the buffer once open has converted it: a drawing job may
    // share it read-only on another thread (DrawingSnapshot), and close only drops this reference.
    const std::shared_ptr<VQB>& getBuffer() const { return vqb_; }
    const QuadTree* getIndexes() const { return indexes_.get(); }
    // Why the last open failed; empty after one that succeeded.
    const std::string& getError() const { return error_; }
    // What the last open skipped or doubted, one line each.
    const std::vector<std::string>& getWarnings() const { return warnings_; }

protected:
    void addWarning(std::string line) { warnings_.push_back(std::move(line)); }

private:
    std::shared_ptr<Feature> featureOf(std::int32_t index, std::shared_ptr<Geometry> geometry) const;

    std::optional<std::string> srcProj_;
    std::string dstProj_;
    std::shared_ptr<VQB> vqb_;
    std::unique_ptr<QuadTree> indexes_;
    bool isOpen_ = false;
    std::string error_;
    std::vector<std::string> warnings_;
};

}  // namespace vqmap
