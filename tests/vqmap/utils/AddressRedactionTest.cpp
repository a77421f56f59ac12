#include <gtest/gtest.h>

#include "vqmap/utils/AddressRedaction.hpp"

namespace vqmap {
namespace {

TEST(AddressRedaction, HidesSecretParametersAndUserInfoAndKeepsTheRest) {
    struct Row {
        const char* name;
        const char* text;
        const char* redacted;
    };
    const Row rows[] = {
        {"first parameter", "https://h/p?key=abc&o=xml", "https://h/p?key=***&o=xml"},
        {"last parameter, then a fragment", "https://h/p?o=xml&key=abc#top", "https://h/p?o=xml&key=***#top"},
        {"the key's text elsewhere", "https://abc/abc?monkey=abc&key=abc", "https://abc/abc?monkey=abc&key=***"},
        {"no query", "https://h/key=abc", "https://h/key=abc"},
        {"empty value", "https://h/p?key=&o=xml", "https://h/p?key=***&o=xml"},
        {"inside a proxy's encoded address", "http://proxy/p?url=https%3A%2F%2Fh%2Fp%3Fkey%3Dabc%26o%3Dxml",
         "http://proxy/p?url=https%3A%2F%2Fh%2Fp%3Fkey%3D***%26o%3Dxml"},
        {"lower-case escapes", "http://proxy/p?url=h%2fp%3fo%3dxml%26key%3dabc&x=1",
         "http://proxy/p?url=h%2fp%3fo%3dxml%26key%3d***&x=1"},
        {"every secret name, any case",
         "http://h/w?APIKEY=1&Api_Key=2&token=3&ACCESS_TOKEN=4&password=5&sig=6&Signature=7&layers=a",
         "http://h/w?APIKEY=***&Api_Key=***&token=***&ACCESS_TOKEN=***&password=***&sig=***&Signature=***&layers=a"},
        {"names that only end like a secret", "http://h/w?mytoken=1&keys=2&signed=3",
         "http://h/w?mytoken=1&keys=2&signed=3"},
        {"user and password", "https://ann:s3cret@h.example.org:8443/wms?x=1",
         "https://***@h.example.org:8443/wms?x=1"},
        {"a user alone, an @ in the path kept", "ftp://ann@h/files/@latest", "ftp://***@h/files/@latest"},
        {"encoded user-info", "http://p/?url=https%3A%2F%2Fann%3Apw%40h%2Fwms",
         "http://p/?url=https%3A%2F%2F***%40h%2Fwms"},
        {"an address in a message ends at a blank", "WFS layer WFS http://h/wfs?apikey=abc admin: the request failed",
         "WFS layer WFS http://h/wfs?apikey=*** admin: the request failed"},
        {"an address in quotes", "cannot reach \"https://h/?token=t\" now",
         "cannot reach \"https://h/?token=***\" now"},
        {"an apostrophe, which encoding leaves, stays in the value", "https://h/?key=a'b&x=1",
         "https://h/?key=***&x=1"},
        {"already redacted", "https://***@h/?key=***", "https://***@h/?key=***"},
        {"no address", "tile 12345 failed: HTTP 500", "tile 12345 failed: HTTP 500"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(redactAddress(row.text), row.redacted) << row.name;
        EXPECT_EQ(redactAddress(redactAddress(row.text)), row.redacted) << row.name << ": twice";
    }
}

}  // namespace
}  // namespace vqmap
