/*
 * Joins the files of a Shapefile data set into one provider: geometries come from the main file,
 * attributes from the table, matched by index. The constructor finds the files beside each other,
 * open makes the main file and table readable before the base open, and getVqb loads the shapes
 * and collects warnings. The main file is released after that reading, but the table stays open
 * because attributes are fetched row by row later.
 */
#include "vqmap/datas/ShpProvider.hpp"

#include <limits>
#include <utility>

#include "vqmap/datas/Attributes.hpp"
#include "vqmap/drawing/VQB.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// Cuts at the last point of the file name only: "data/roads.v2.shp" gives "data/roads.v2". Points
// in folder names do not count, and a name without a point is kept whole.
std::filesystem::path baseOf(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return path;
    return path.parent_path() / name.substr(0, dot);
}

}  // namespace

std::filesystem::path ShpProvider::findSibling(const std::filesystem::path& base, std::string_view extension) {
    const std::string stem = base.filename().string();
    std::filesystem::path wanted = base;
    // Appended, not replaced, so a base such as "roads.v2" keeps its ".v2".
    wanted += std::string(extension);
    std::error_code code;
    if (std::filesystem::exists(wanted, code)) return wanted;
    const std::filesystem::path folder = base.has_parent_path() ? base.parent_path() : std::filesystem::path(".");
    const std::string lowerName = toLowerAscii(stem + std::string(extension));
    std::optional<std::filesystem::path> sameStem, anyCase;
    // The error code forms keep an unreadable or missing folder from throwing; the loop then ends
    // and the lower-case name is returned.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string name = it->path().filename().string();
        if (toLowerAscii(name) != lowerName || !it->is_regular_file(code)) continue;
        const std::filesystem::path found = base.has_parent_path() ? folder / name : std::filesystem::path(name);
        // For base "Roads" and ".shp", "Roads.SHP" wins over "ROADS.shp". Among equals the
        // smallest path is taken, so the answer does not depend on the order in which the folder
        // is listed.
        if (name.compare(0, stem.size(), stem) == 0) {
            if (!sameStem || found < *sameStem) sameStem = found;
        } else if (!anyCase || found < *anyCase) {
            anyCase = found;
        }
    }
    if (sameStem) return *sameStem;
    if (anyCase) return *anyCase;
    return wanted;
}

ShpProvider::ShpProvider(const std::filesystem::path& path, std::optional<std::string> srcCode)
    : DataProvider(std::move(srcCode)), base_(baseOf(path)) {
    shpFile_ = std::make_unique<SHP>(findSibling(base_, ".shp"));
    shxFile_ = std::make_unique<SHX>(findSibling(base_, ".shx"));
    dbfFile_ = std::make_unique<DBF>(findSibling(base_, ".dbf"), DBF::readCodePageFile(findSibling(base_, ".cpg")));
    prjFile_ = std::make_unique<PRJ>(findSibling(base_, ".prj"));
}

ShpProvider::~ShpProvider() = default;

// When the base open fails, both files are closed again, so a later attempt starts from the closed
// state. A provider that is already open returns at once and ignores dstCode.
bool ShpProvider::open(std::string_view dstCode) {
    if (isOpen()) return true;
    shpFile_->open();
    dbfFile_->open();
    if (DataProvider::open(dstCode)) return true;
    shpFile_->close();
    dbfFile_->close();
    return false;
}

void ShpProvider::close() {
    DataProvider::close();
    shpFile_->close();
    dbfFile_->close();
}

std::shared_ptr<VQB> ShpProvider::getVqb() {
    auto vqb = shpFile_->getVQB();
    shpFile_->close();  // every record is in the buffer now
    for (std::string& line : readingWarnings(vqb->geomCount)) addWarning(std::move(line));
    return vqb;
}

// Each file's kept lines come first, then a count of those not kept: 25 warnings with 20 lines
// kept add "5 more warnings".
std::vector<std::string> ShpProvider::readingWarnings(std::int64_t shapes) const {
    std::vector<std::string> lines;
    for (const ReadWarnings* warnings : {&shpFile_->getWarnings(), &dbfFile_->getWarnings()}) {
        lines.insert(lines.end(), warnings->getLines().begin(), warnings->getLines().end());
        if (warnings->getCount() > warnings->getLines().size()) {
            lines.push_back(std::to_string(warnings->getCount() - warnings->getLines().size()) + " more warnings");
        }
    }
    // At most one of these three is reported, and the header error is tested first, so an
    // unreadable table is not also reported for its record count.
    if (const auto& error = dbfFile_->getHeaderError()) {
        lines.push_back(std::string(error->what()) + "; the features have no attributes");
    } else if (!dbfFile_->exists()) {
        lines.push_back(dbfFile_->getName() + ": no such file; the features have no attributes");
    } else if (dbfFile_->getRecordCount() != shapes) {
        lines.push_back(dbfFile_->getName() + ": " + std::to_string(dbfFile_->getRecordCount()) + " records for " +
                        std::to_string(shapes) + " shapes in " + shpFile_->getName());
    }
    return lines;
}

std::vector<std::string> ShpProvider::getFieldNames() const { return dbfFile_->getFieldNames(); }

Extent ShpProvider::getExtent() const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return shpFile_->getExtent().value_or(Extent{inf, inf, -inf, -inf});
}

std::shared_ptr<Attributes> ShpProvider::getAttributeAt(std::int32_t index) const {
    return dbfFile_->getRecordAt(index);
}

}  // namespace vqmap
