// Reading requests: escapes, queries, and the page's files kept to their folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cockpit/server/request_parts.h"

namespace {

using cockpit::percent_decode;

// The second argument says whether a plus sign stands for a space, as it does in a query but not
// in a path.
TEST(PercentDecode, EscapesAndBrokenOnes) {
    EXPECT_EQ(percent_decode("a%20b%2Fc", false), "a b/c");
    EXPECT_EQ(percent_decode("a+b", true), "a b");
    EXPECT_EQ(percent_decode("a+b", false), "a+b");
    // Cut-off escapes and digits that are not hex fail the whole text. "%00" is well formed but
    // refused too, since a zero byte would end a file name early in calls that take C strings.
    for (const char* bad : {"%", "%2", "%zz", "a%0", "%00"})
        EXPECT_FALSE(percent_decode(bad, false)) << bad;
}

TEST(Query, NamesValuesAndRepeats) {
    std::string why;
    // The comma arrives escaped and is decoded within its value, the empty part between the two
    // ampersands is skipped, and a name without "=" gets an empty value.
    auto q = cockpit::parse_query("ids=163%2C323&x=-4&&flag", &why);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->at("ids"), "163,323");
    EXPECT_EQ(q->at("x"), "-4");
    EXPECT_EQ(q->at("flag"), "");
    // A repeated name fails the whole query rather than letting the first or last value win, and
    // why names the culprit.
    EXPECT_FALSE(cockpit::parse_query("a=1&a=2", &why));
    EXPECT_EQ(why, "malformed query: 'a' given twice");
}

// Builds a page folder, web, with a secret file beside it, so that a path climbing one level too
// far would find something real to serve. Leftovers of an earlier run are removed first.
class StaticFiles : public ::testing::Test {
protected:
    void SetUp() override {
        base =
            std::filesystem::temp_directory_path() /
            ("ksv80-static-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "web" / "js");
        std::ofstream(base / "web" / "index.html") << "<p>page</p>";
        std::ofstream(base / "web" / "js" / "main.js") << "main();";
        std::ofstream(base / "secret.txt") << "outside";
        // The link's own path lies inside web while its target lies outside, so a check on the
        // text of the path alone would let it through.
        std::filesystem::create_symlink(base / "secret.txt", base / "web" / "link.txt");
    }
    void TearDown() override { std::filesystem::remove_all(base); }
    std::filesystem::path base;
};

TEST_F(StaticFiles, ServedFromBelowTheirFolderOnly) {
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    // Escapes are decoded before the path is judged: "/js/..%2F..%2Fsecret.txt" becomes
    // "/js/../../secret.txt", which goes down one level and up two, out of web. Backslashes and
    // drive letters are refused on every platform. A folder such as "/js" counts as no file, and
    // the messages show the decoded path.
    const Case cases[] = {
        {"/", 200, "<p>page</p>"},
        {"/js/main.js", 200, "main();"},
        {"/js/./main.js", 200, "main();"},
        {"//js//main.js", 200, "main();"},
        {"/js/%6dain.js", 200, "main();"},
        {"/missing.js", 404, "no such file: /missing.js\n"},
        {"/js", 404, "no such file: /js\n"},
        {"/../secret.txt", 403, "the path leaves the page's folder\n"},
        {"/js/..%2F..%2Fsecret.txt", 403, "the path leaves the page's folder\n"},
        {"/js/%2e%2e/%2e%2e/secret.txt", 403, "the path leaves the page's folder\n"},
        {"/..%5Csecret.txt", 403, "the path leaves the page's folder\n"},
        {"/C:/secret.txt", 403, "the path leaves the page's folder\n"},
        {"/link.txt", 403, "the path leaves the page's folder\n"},
        {"/%00", 400, "malformed path: a broken %-escape\n"},
        // Only the name as written on the disk (Windows would find these).
        {"/INDEX.HTML", 404, "no such file: /INDEX.HTML\n"},
        {"/index.html.", 404, "no such file: /index.html.\n"},
        {"/index.html%20", 404, "no such file: /index.html \n"},
        {"/JS/main.js", 404, "no such file: /JS/main.js\n"},
    };
    for (const Case& c : cases) {
        cockpit::HttpResponse r = cockpit::static_file(base / "web", c.path);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
    }
    // The type has to name the script's kind, as browsers refuse module scripts served under a
    // type that is not JavaScript.
    EXPECT_EQ(cockpit::static_file(base / "web", "/js/main.js").content_type,
              "text/javascript; charset=utf-8");
}

}  // namespace
