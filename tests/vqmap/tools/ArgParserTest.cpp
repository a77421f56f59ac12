/*
 * Pins down what callers of ArgParser may rely on. Flags, options and positionals are declared
 * first, parse() then takes the arguments without the program name, and the results are read back
 * by name. A failed parse returns false and leaves its message in error(); a request for help
 * counts as success. One parser may parse again, and each run starts from nothing. The static
 * readers parseWhole, parseRange and parseList turn text into numbers without a parser object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ArgParser.hpp"

namespace vqmap {
namespace {

// The shape of the tools' command lines: a flag, two options, one required and one optional
// positional.
ArgParser viewLike() {
    // The description brings its own indent and newline, since usage() prints it as it stands.
    ArgParser parser("prog", "  Does a thing.\n");
    parser.addFlag("check", "check only");
    parser.addOption("level", "L", "zoom level");
    // The empty help text keeps this option in the synopsis but out of the list below it.
    parser.addOption("center", "LON,LAT", "");
    parser.addPositional("IN", "input folder");
    // The false makes OUT optional: usage() brackets it and parse() succeeds without it.
    parser.addPositional("OUT", "output folder", false);
    return parser;
}

TEST(ArgParser, TakesFlagsOptionsInBothFormsAndPositionalsInOrder) {
    ArgParser parser = viewLike();
    ASSERT_TRUE(parser.parse({"in", "--level", "3", "--center=-73.5,40", "--check", "out"})) << parser.error();
    EXPECT_FALSE(parser.helpAsked());
    EXPECT_TRUE(parser.has("check"));
    EXPECT_EQ(parser.value("level"), "3");
    EXPECT_EQ(parser.value("center"), "-73.5,40");
    EXPECT_EQ(parser.positional("IN"), "in");
    EXPECT_EQ(parser.positional("OUT"), "out");

    // A value is taken as it is, even one that looks like an option; "--" ends the options.
    ASSERT_TRUE(parser.parse({"--center", "-73,40", "--", "--in", "-"})) << parser.error();
    EXPECT_EQ(parser.value("center"), "-73,40");
    EXPECT_FALSE(parser.has("check"));  // nothing kept from the previous parse
    EXPECT_FALSE(parser.value("level"));
    EXPECT_EQ(parser.positional("IN"), "--in");
    EXPECT_EQ(parser.positional("OUT"), "-");

    // An empty value after "=" still counts as given: value() holds "", unlike the empty result
    // for an option left out.
    ASSERT_TRUE(parser.parse({"in", "--level="})) << parser.error();
    EXPECT_EQ(parser.value("level"), "");
    EXPECT_FALSE(parser.positional("OUT"));
}

TEST(ArgParser, HelpWinsOverEverythingAfterIt) {
    for (const char* help : {"-h", "--help"}) {
        ArgParser parser = viewLike();
        // Both "--bogus" and the missing IN would be errors on their own; help ends the parse
        // before either is reported.
        EXPECT_TRUE(parser.parse({"--level", "1", help, "--bogus"})) << help;
        EXPECT_TRUE(parser.helpAsked());
        EXPECT_TRUE(parser.error().empty());
    }
}

TEST(ArgParser, RefusesWithAMessageThatNamesTheFault) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* error;
    };
    // The "-5" row lacks IN as well, so an unknown option is reported ahead of a missing
    // positional.
    const Row rows[] = {
        {"unknown long option", {"in", "--fast"}, "unknown option \"--fast\""},
        {"unknown value form", {"in", "--fast=1"}, "unknown option \"--fast\""},
        {"short option", {"in", "-x"}, "unknown option \"-x\""},
        {"negative number as positional", {"-5"}, "unknown option \"-5\""},
        {"option without value", {"in", "--level"}, "--level needs a value L"},
        {"flag with a value", {"in", "--check=yes"}, "--check takes no value"},
        {"option twice", {"in", "--level", "1", "--level", "2"}, "--level is given twice"},
        {"flag twice", {"in", "--check", "--check"}, "--check is given twice"},
        {"required positional missing", {"--check"}, "IN is missing"},
        {"one positional too many", {"a", "b", "c"}, "unexpected argument \"c\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ArgParser parser = viewLike();
        EXPECT_FALSE(parser.parse(row.args));
        EXPECT_EQ(parser.error(), row.error);
    }
}

TEST(ArgParser, RepeatedOptionsCollectEveryValueInOrder) {
    ArgParser parser("prog", "");
    parser.addRepeatedOption("shp", "FILE", "");
    // The 2 is the number of values each occurrence takes; values() returns them in one flat list,
    // to be read in pairs.
    parser.addRepeatedOption("wms", "URL LAYERS", "", 2);
    ASSERT_TRUE(parser.parse({"--shp", "a.shp", "--wms", "http://x", "roads,rivers", "--shp=b.shp", "--wms", "u", "-"}))
        << parser.error();
    EXPECT_EQ(parser.values("shp"), (std::vector<std::string>{"a.shp", "b.shp"}));
    EXPECT_EQ(parser.values("wms"), (std::vector<std::string>{"http://x", "roads,rivers", "u", "-"}));
    EXPECT_TRUE(parser.values("none").empty());
    // Two values or none: the second may not be missing, nor given after "=".
    EXPECT_FALSE(parser.parse({"--wms", "http://x"}));
    EXPECT_EQ(parser.error(), "--wms needs the values URL LAYERS");
    // The "=" form is refused here even though a second value follows.
    EXPECT_FALSE(parser.parse({"--wms=http://x", "roads"}));
    // A fresh parse forgets the values of the last one.
    ASSERT_TRUE(parser.parse({}));
    EXPECT_TRUE(parser.values("shp").empty());
}

TEST(ArgParser, OptionValuesAreReadWhole) {
    double real = 0;
    int whole = 0;
    // The whole text must be used up: -12.5 times 10 gives -125, while 1e400 is refused as beyond
    // the range of a double.
    EXPECT_TRUE(ArgParser::parseWhole("-12.5e1", real));
    EXPECT_EQ(real, -125);
    for (const char* bad : {"", " 1", "1 ", "1x", "inf", "nan", "1e400"})
        EXPECT_FALSE(ArgParser::parseWhole(bad, real)) << bad;
    // The output's type decides what is accepted, so a fraction does not fit an int.
    EXPECT_FALSE(ArgParser::parseWhole("1.5", whole));

    int first = 0, last = 0;
    EXPECT_TRUE(ArgParser::parseRange("12-16", first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(12, 16));
    // A single number is a range of one, both ends 7.
    EXPECT_TRUE(ArgParser::parseRange("7", first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(7, 7));
    for (const char* bad : {"", "-3", "1-", "1-2-3", "a-b"})
        EXPECT_FALSE(ArgParser::parseRange(bad, first, last)) << bad;

    // The count must match exactly: three or five numbers fail, as does an empty or space-padded
    // field.
    double box[4];
    EXPECT_TRUE(ArgParser::parseList("121.5,25,121.6,25.1", ',', box, 4));
    EXPECT_EQ(box[3], 25.1);
    for (const char* bad : {"121.5,25,121.6", "121.5,25,121.6,25.1,0", "121.5,,121.6,25.1", "121.5, 25,121.6,25.1"})
        EXPECT_FALSE(ArgParser::parseList(bad, ',', box, 4)) << bad;
}

TEST(ArgParser, UsageListsEveryDeclarationInOrder) {
    const ArgParser parser = viewLike();
    EXPECT_EQ(parser.usage(),
              "usage: prog [--check] [--level L] [--center LON,LAT] IN [OUT]\n"
              "  Does a thing.\n"
              "  --check               check only\n"
              "  --level L             zoom level\n"
              "  IN                    input folder\n"
              "  OUT                   output folder\n");

    ArgParser forms = viewLike();
    // Given forms replace the generated synopsis, later ones aligned under the first; the
    // description still follows, so the comparison stops before it.
    forms.setForms({"IN OUT [--level L]", "--check IN"});
    EXPECT_EQ(forms.usage().substr(0, forms.usage().find("  Does")),
              "usage: prog IN OUT [--level L]\n"
              "       prog --check IN\n");
}

}  // namespace
}  // namespace vqmap
