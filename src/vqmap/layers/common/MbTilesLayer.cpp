/*
 * Serves the tiles of one MBTiles file by handing out addresses; no tile is read here. The
 * constructor resolves the path, opens the reader and then takes coverage, centre and credit from
 * its metadata, in that order, since each step uses the one before. Afterwards createCell drops
 * cells outside the coverage, and getTileUrl builds addresses from the same resolved path.
 */
#include "vqmap/layers/common/MbTilesLayer.hpp"

#include <algorithm>
#include <map>
#include <system_error>
#include <utility>

#include "vqmap/layers/common/OpenStreetLocalLayer.hpp"
#include "vqmap/platform/io/MbTilesAddress.hpp"
#include "vqmap/platform/io/MbTilesReader.hpp"
#include "vqmap/space/Cell.hpp"
#include "vqmap/utils/NumberText.hpp"
#include "vqmap/utils/Text.hpp"

namespace vqmap {

namespace {

// The entities a credit line uses; others are kept as written.
void appendEntity(std::string_view entity, std::string& out) {
    if (entity == "amp") {
        out += '&';
    } else if (entity == "lt") {
        out += '<';
    } else if (entity == "gt") {
        out += '>';
    } else if (entity == "quot") {
        out += '"';
    } else if (entity == "copy") {
        out += "\xC2\xA9";
    } else if (entity == "nbsp") {
        // A plain blank, so that plainCredit folds it into the run around it.
        out += ' ';
    } else {
        // Puts back the & and ; that the caller cut off, so an unknown entity comes out unchanged.
        out += '&';
        out += entity;
        out += ';';
    }
}

// Markup dropped, a few entities read, every run of blanks and line breaks one space, cut at a
// whole UTF-8 character.
std::string plainCredit(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            const auto close = text.find('>', i);
            // An unclosed tag drops the rest of the text.
            if (close == std::string_view::npos) break;
            i = close;
            // Words parted only by a tag must not join; surplus blanks go in the second pass.
            out += ' ';
        } else if (const auto semi = text.find(';', i); c == '&' && semi != std::string_view::npos && semi - i <= 6) {
            // At most five characters may stand between & and ;, so an & in running text with no ;
            // close behind is kept as it is.
            appendEntity(text.substr(i + 1, semi - i - 1), out);
            i = semi;
        } else if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            out += ' ';
        } else {
            out += c;
        }
    }
    std::string line;
    for (const char c : trimBlanks(out)) {
        if (!(c == ' ' && !line.empty() && line.back() == ' ')) line += c;
    }
    std::size_t cut = 0;
    while (cut < line.size()) {
        // Counts bytes but moves by whole characters: with 199 bytes taken, a two-byte one would
        // make 201 and is left out. The minimum of 1 keeps the loop advancing.
        const std::size_t length = std::max<std::size_t>(1, utf8SequenceLength(std::string_view(line).substr(cut)));
        if (cut + length > MbTilesLayer::kMaxCreditLength) break;
        cut += length;
    }
    line.resize(cut);
    return line;
}

}  // namespace

MbTilesLayer::MbTilesLayer(std::string id, OptionRecord* options) : TileLayer(std::move(id), options) {
    const std::string given(trimBlanks(InitObject(options).getString("file", "").value_or("")));
    std::error_code code;
    const std::filesystem::path full = std::filesystem::absolute(given, code);
    // When no absolute path can be formed, the trimmed text is used as given.
    file_ = code ? given : full.lexically_normal().string();
    reader_ = MbTilesReader::open(file_);
    readMetadata();
}

MbTilesLayer::~MbTilesLayer() = default;

std::shared_ptr<MbTilesLayer> MbTilesLayer::overFile(std::string id, const std::filesystem::path& file) {
    OptionRecord options{{"file", file.string()}, {"basis", true}};
    return std::make_shared<MbTilesLayer>(std::move(id), &options);
}

std::shared_ptr<TileLayer> MbTilesLayer::overPath(std::string id, const std::filesystem::path& path) {
    std::error_code code;
    // With the error code, a failed look-up counts as no regular file instead of throwing, and the
    // extension decides. A missing "x.MBTILES" therefore still becomes an MbTilesLayer, which can
    // report its problem.
    if (std::filesystem::is_regular_file(path, code) || toLowerAscii(path.extension().string()) == ".mbtiles")
        return overFile(std::move(id), path);
    return OpenStreetLocalLayer::overFolder(std::move(id), path);
}

void MbTilesLayer::readMetadata() {
    const auto& metadata = reader_->getMetadata();
    coverage_ = MbTilesCoverage::fromMetadata(metadata);
    if (const auto center = metadata.find("center"); center != metadata.end())
        center_ = TileCenter::parse(center->second);
    const auto credit = metadata.find("attribution");
    if (credit != metadata.end()) attribution_ = plainCredit(credit->second);
}

const std::string& MbTilesLayer::getProblem() const { return reader_->getProblem(); }

bool MbTilesLayer::covers(const Cell& cell) const { return coverage_.covers(cell.level, cell.m, cell.n); }

void MbTilesLayer::createCell(const Cell& cell) {
    if (covers(cell)) TileLayer::createCell(cell);
}

std::string MbTilesLayer::getTileUrl(const Cell& cell) {
    return wrapUrl(MbTilesAddress{file_, cell.level, cell.m, cell.n}.format());
}

}  // namespace vqmap
