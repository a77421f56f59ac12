/*
 * Writes small files into a temporary folder and reads them from disk, to check the steps around
 * parsing: the text encoding is recognised, only regular files are opened, and a path with nothing
 * there gives one fixed message. The KML and GML readers report failure through a result that
 * holds an error, so each result is checked with ok() before its data or message is used.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/TempFolder.hpp"
#include "vqmap/datas/Attributes.hpp"
#include "vqmap/datas/parsers/GmlReader.hpp"
#include "vqmap/datas/parsers/KmlReader.hpp"

namespace vqmap {
namespace {

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
    // bytes are there when a reader opens it next. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same one-point KML document in UTF-8 and converted forms (name "臺北" or "Café").
TEST(ReaderFiles, FilesInEveryEncodingReadTheSame) {
    test::TempFolder folder;
    const std::string body =
        "<kml><Placemark><name>臺北</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>";
    std::string utf16 = "\xFF\xFE";
    for (char16_t c :
         u"<kml><Placemark><name>臺北</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>") {
        // The literal's closing null is part of the array and must not reach the file.
        if (c == 0) break;
        // Low byte first, as the mark FF FE announces: 臺 is U+81FA and becomes FA 81.
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } rows[] = {
        {"plain.kml", body, "臺北"},
        {"bom.kml", "\xEF\xBB\xBF" + body, "臺北"},
        {"declared.kml", "<?xml version='1.0' encoding='UTF-8'?>" + body, "臺北"},
        {"utf16.kml", utf16, "臺北"},
        {"latin1.kml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><kml><Placemark><name>Caf\xE9</name><Point>"
         "<coordinates>1,2</coordinates></Point></Placemark></kml>",
         "Café"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(folder.path() / row.name, row.bytes);
        const KmlResult result = KmlReader::readFile(folder.path() / row.name);
        ASSERT_TRUE(result.ok()) << result.error->message;
        ASSERT_EQ(result.dataPoint.size(), 1u);
        EXPECT_EQ(*result.dataPoint[0]->getValue("name")->asText(), row.expected);
    }
}

TEST(ReaderFiles, OnlyRegularFilesAreOpened) {
    test::TempFolder folder;
    const std::filesystem::path pipe = folder.path() / "pipe.gml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& path :
         {pipe, folder.path(), std::filesystem::path("/dev/zero"), folder.path() / "missing.gml"}) {
        SCOPED_TRACE(path.string());
        const GmlResult result = GmlReader::readFile(path);  // a pipe would block, /dev/zero never end
        ASSERT_FALSE(result.ok());
        EXPECT_NE(result.error->message.find(path.string()), std::string::npos) << result.error->message;
    }
}

// Nothing at the path: the one message of every reader, not a parse error.
TEST(ReaderFiles, AMissingFileIsNamedOnce) {
    test::TempFolder folder;
    const std::filesystem::path kml = folder.path() / "gone.kml", gml = folder.path() / "gone.gml";
    const KmlResult kmlResult = KmlReader::readFile(kml);
    const GmlResult gmlResult = GmlReader::readFile(gml);
    ASSERT_FALSE(kmlResult.ok());
    ASSERT_FALSE(gmlResult.ok());
    // Comparing the whole text, not a part of it, shows that the path occurs once and nothing is
    // wrapped around the message.
    EXPECT_EQ(kmlResult.error->message, "no such file: " + kml.string());
    EXPECT_EQ(gmlResult.error->message, "no such file: " + gml.string());
}

}  // namespace
}  // namespace vqmap
