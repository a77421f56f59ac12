#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vqmap/datas/DataProvider.hpp"
#include "vqmap/datas/parsers/DBF.hpp"
#include "vqmap/datas/parsers/PRJ.hpp"
#include "vqmap/datas/parsers/SHP.hpp"
#include "vqmap/datas/parsers/SHX.hpp"

namespace vqmap {

// A Shapefile data set as a data provider: the main file (geometries), the index file (only its
// record count is read) and the attribute table, with the .cpg code page of the table and the
// .prj reference system beside them.
//
// The path without its extension (what follows the last point of the file name) is the base;
// the files are base + ".shp", ".shx", ".dbf", ".cpg" and ".prj", each found ignoring the case
// of the extension when the exact lower-case name is missing ("Roads.SHP" finds "Roads.SHX"),
// then ignoring the case of the whole name. So a path ending in ".shp", ".dbf" or with no
// extension names the same data set.
class ShpProvider : public DataProvider {
public:
    // srcCode: the reference system of the files; nothing means the map's own (see getPrjCode
    // for what the .prj file says).
    explicit ShpProvider(const std::filesystem::path& path, std::optional<std::string> srcCode = std::nullopt);
    ~ShpProvider() override;

    // Opens the main and attribute files for reading, then the base open. Each open reads the
    // main file anew into a fresh buffer; its bytes are dropped once read (the attribute table
    // stays loaded while open).
    bool open(std::string_view dstCode) override;
    // The base close, then the files are closed.
    void close() override;

    // The main file's records; its warnings, the table's and a record count that differs
    // between the files become the provider's warnings.
    std::shared_ptr<VQB> getVqb() override;
    // The warnings of the main file's last reading (getVQB or scan) and of the table, and a
    // table whose record count differs from the shapes read.
    std::vector<std::string> readingWarnings(std::int64_t shapes) const;
    std::vector<std::string> getFieldNames() const override;
    // The main file's header box; the empty box (+inf, +inf, -inf, -inf) without one.
    Extent getExtent() const override;
    // Row index of the table; an empty table past its rows or without one.
    std::shared_ptr<Attributes> getAttributeAt(std::int32_t index) const override;

    const std::filesystem::path& getBase() const { return base_; }
    SHP& getShpFile() { return *shpFile_; }
    SHX& getShxFile() { return *shxFile_; }
    DBF& getDbfFile() const { return *dbfFile_; }
    const PRJ& getPrjFile() const { return *prjFile_; }
    // The built-in code the .prj file names, if it names one.
    const std::optional<std::string>& getPrjCode() const { return prjFile_->getCode(); }

    // The file base + extension (extension with its point, in lower case) as found on disk; the
    // lower-case name when none is there.
    static std::filesystem::path findSibling(const std::filesystem::path& base, std::string_view extension);

private:
    std::filesystem::path base_;
    std::unique_ptr<SHP> shpFile_;
    std::unique_ptr<SHX> shxFile_;
    std::unique_ptr<DBF> dbfFile_;
    std::unique_ptr<PRJ> prjFile_;
};

}  // namespace vqmap
