/*
 * Checks how HTTP date texts become epoch seconds and how a set of response headers becomes a
 * verdict on storing and reusing a reply. Both tests walk a table of inputs and expected values.
 * The header test passes a fixed current time, so lifetimes come out as exact numbers that do not
 * depend on when it runs.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vqmap/platform/net/HttpFreshness.hpp"

namespace vqmap {
namespace {

// Expected values from `date -u -d "<date>" +%s` (GNU coreutils).
TEST(HttpFreshnessTest, ReadsTheThreeDateFormsOfHttpAndNothingElse) {
    // seconds is optional because no number could stand for a refusal: -1 is itself a valid
    // result, one second before the epoch.
    struct Row {
        const char* text;
        std::optional<double> seconds;
    };
    // Blanks around the date and letter case are tolerated, while trailing words, other zones and
    // out-of-range fields are refused. The row for 2069 can be worked by hand: 99 years with 25
    // leap days are 36160 days, times 86400 s gives 3124224000.
    const Row rows[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},     // IMF-fixdate
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},    // RFC 850
        {"Sun Nov  6 08:49:37 1994", 784111777},          // asctime, day padded with a space
        {"Thu, 29 Feb 2024 12:00:00 GMT", 1709208000},    // leap day
        {"Wed, 01 Mar 2000 00:00:00 GMT", 951868800},     // 2000 is a leap year
        {"Wed, 31 Dec 1969 23:59:59 GMT", -1},            // before the epoch
        {"Tuesday, 01-Jan-69 00:00:00 GMT", 3124224000},  // a two-digit year below 70 is 20xx
        {"  Sun, 06 Nov 1994 08:49:37 GMT  ", 784111777},
        {"sun, 06 nov 1994 08:49:37 gmt", 784111777},  // names in any case
        {"0", std::nullopt},                           // what servers send for "already expired"
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37", std::nullopt},      // no zone
        {"Sun, 06 Nov 1994 08:49:37 CET", std::nullopt},  // another zone
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 32 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 94 08:49:37 GMT", std::nullopt},  // a two-digit year only in the RFC 850 form
        {"Sun, 06 Nov 1994 08:49:37 GMT trailing", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(HttpFreshness::parseDate(row.text), row.seconds) << '"' << row.text << '"';
}

TEST(HttpFreshnessTest, LifetimeComesFromMaxAgeThenExpiresLessTheAge) {
    // Noon keeps the sums simple: an Expires of 13:00 is 3600 s after now, and 7200 s after a Date
    // of 11:00.
    const double now = 1709208000;  // Thu, 29 Feb 2024 12:00:00 GMT
    struct Row {
        const char* name;
        HttpFreshness::Headers headers;
        bool storable;
        // Seconds of freshness left once Age is taken off, not below 0: 600 less 100 gives 500,
        // while 60 less 100 gives 0.
        double lifetime;
        bool staleOnError;
    };
    // An unreadable max-age counts as 0 and does not fall back to Expires: "ten" with an Expires
    // an hour ahead still gives 0. One too large to hold is cut to 2147483648.
    const Row rows[] = {
        {"max-age", {"max-age=3600"}, true, 3600, true},
        {"max-age among others, any case, spaces", {"public ,  Max-Age=600 , immutable"}, true, 600, true},
        {"quoted max-age", {"max-age=\"60\""}, true, 60, true},
        {"max-age wins over Expires", {"max-age=60", "Thu, 29 Feb 2024 13:00:00 GMT"}, true, 60, true},
        {"the first max-age counts", {"max-age=60, max-age=600"}, true, 60, true},
        {"invalid max-age is stale", {"max-age=ten", "Thu, 29 Feb 2024 13:00:00 GMT"}, true, 0, true},
        {"negative max-age is stale", {"max-age=-5"}, true, 0, true},
        {"huge max-age is 2^31", {"max-age=99999999999999999999"}, true, 2147483648.0, true},
        {"s-maxage is for shared caches", {"s-maxage=600"}, true, 0, true},
        {"Expires against Date",
         {"", "Thu, 29 Feb 2024 13:00:00 GMT", "Thu, 29 Feb 2024 11:00:00 GMT"},
         true,
         7200,
         true},
        {"Expires against now without Date", {"", "Thu, 29 Feb 2024 13:00:00 GMT"}, true, 3600, true},
        {"Expires 0 is already stale", {"", "0"}, true, 0, true},
        {"Expires in the past", {"", "Thu, 29 Feb 2024 11:00:00 GMT"}, true, 0, true},
        {"Age is taken off", {"max-age=600", "", "", "100"}, true, 500, true},
        {"Age over the lifetime", {"max-age=60", "", "", "100"}, true, 0, true},
        {"nothing said: stored, checked before each use", {}, true, 0, true},
        {"no-store", {"max-age=600, no-store"}, false, 0, true},
        {"no-cache: always revalidated, never stale", {"no-cache, max-age=600"}, true, 0, false},
        {"no-cache with a field list", {"no-cache=\"Set-Cookie, X-A\", max-age=60"}, true, 0, false},
        {"a comma inside quotes is no separator", {"private=\"a, no-store\", max-age=60"}, true, 60, true},
        {"must-revalidate: fresh, never stale", {"max-age=600, must-revalidate"}, true, 600, false},
        {"Pragma no-cache without Cache-Control", {"", "", "", "", "no-cache"}, true, 0, false},
        {"Cache-Control wins over Pragma", {"max-age=60", "", "", "", "no-cache"}, true, 60, true},
    };
    for (const Row& row : rows) {
        const HttpFreshness f = HttpFreshness::fromHeaders(row.headers, now);
        EXPECT_EQ(f.storable, row.storable) << row.name;
        // The lifetime matters just for a reply that may be stored, so the 0 in the no-store row
        // is a filler that is not compared.
        if (f.storable) {
            EXPECT_EQ(f.lifetimeSeconds, row.lifetime) << row.name;
        }
        EXPECT_EQ(f.staleOnError, row.staleOnError) << row.name;
    }
}

}  // namespace
}  // namespace vqmap
