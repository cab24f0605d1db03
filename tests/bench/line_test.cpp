// Numbers, words and selectors as scenario lines write them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bench/line.h"
#include "base/numbers.h"

namespace {

using bench::LineError;

// The whole text must be an integer, or the result is empty: no plus sign, no spaces, nothing left
// over at the end.
TEST(Numbers, Integers) {
    struct Case {
        const char* text;
        std::optional<int64_t> want;
    };
    // The negative range reaches one further than the positive: 9223372036854775808 is refused,
    // but with a minus sign it is the smallest int64_t, in decimal and in hexadecimal alike.
    // 0xFFFFFFFF is 4294967295, not -1, as hexadecimal digits are read as a magnitude and not as a
    // bit pattern.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"-17", -17},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"0xFFFFFFFF", 0xFFFFFFFFll},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-0x8000000000000000", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"+5", std::nullopt},
        {"--5", std::nullopt},
        {"0x-5", std::nullopt},
        {"5x", std::nullopt},
        {"1.0", std::nullopt},
        {" 1", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(base::parse_integer(c.text), c.want) << c.text;
}

// The results are compared exactly, with no tolerance, since being one unit off in the last place
// is just what this test must catch.
TEST(Numbers, ValuesAreReadCorrectlyRounded) {
    struct Case {
        const char* text;
        double want;
    };
    // From 2^53 = 9007199254740992 on, doubles are 2 apart. 9007199254740993 lies midway between
    // ...992 and ...994 and goes down to the first, while ...995 goes up to ...996, in both cases
    // to the neighbour with the even significand.
    const Case cases[] = {
        {"0.1", 0.1},
        {"0.30000000000000004", 0.1 + 0.2},
        {"630", 630.0},
        {"-32.5", -32.5},
        {"1e-3", 0.001},
        {"2.5E2", 250.0},
        // Halfway between two doubles: to the even one.
        {"9007199254740993", 9007199254740992.0},
        {"9007199254740995", 9007199254740996.0},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0x10", 16.0},
        {"-0x10", -16.0},
        {"0xFFFFFFFF", 4294967295.0},
        {"inf", INFINITY},
        {"-inf", -INFINITY},
    };
    for (const Case& c : cases) {
        std::optional<double> v = base::parse_value(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.want) << c.text;
    }
    // Minus zero equals zero, so the table's comparison would miss a lost sign; signbit sees it.
    // NaN is checked apart as well because it is unequal even to itself.
    std::optional<double> negative_zero = base::parse_value("-0.0");
    ASSERT_TRUE(negative_zero.has_value());
    EXPECT_TRUE(*negative_zero == 0.0 && std::signbit(*negative_zero));
    ASSERT_TRUE(base::parse_value("nan").has_value());
    EXPECT_TRUE(std::isnan(*base::parse_value("nan")));
}

// Hexadecimal is for integers only, so 0x1p3 and 0x1.8 are refused. 1e400 is beyond the range of a
// double and is refused too, not turned into infinity, although the word inf is accepted.
TEST(Numbers, WhatIsNotAValue) {
    for (const char* text : {"", "abc", "1.5x", "0x", "0x1p3", "0x1.8", "+1", "--1", "1,5", " 1",
                             "1 ", "1e400", "0xG"})
        EXPECT_FALSE(base::parse_value(text).has_value()) << "'" << text << "'";
}

// A value is written with as few digits as its tests need, 0.1 and 630, and a NaN loses its sign.
// Hexadecimal is padded to eight digits.
TEST(Numbers, Formatting) {
    EXPECT_EQ(base::format_value(0.1), "0.1");
    EXPECT_EQ(base::format_value(630), "630");
    EXPECT_EQ(base::format_value(-INFINITY), "-inf");
    EXPECT_EQ(base::format_value(-NAN), "nan");
    EXPECT_EQ(base::format_hex(0x4003), "0x00004003");
}

TEST(Words, SplitAtSpacesWithQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // A # begins a comment even right after a word, but not inside quotes. In quotes a backslash
    // keeps the next quote or backslash as text: the line's \"hi\" \\o/ becomes "hi" \o/. An empty
    // pair of quotes is still a word, with no characters.
    const Case cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"set 785 0.063", {"set", "785", "0.063"}},
        {"\tclick  10\t20  ", {"click", "10", "20"}},
        {"frame # then a comment", {"frame"}},
        {"frame#comment", {"frame"}},
        {"expect text index=4 \" 12.5\"", {"expect", "text", "index=4", " 12.5"}},
        {"expect text index=4 \"a # b\" # c", {"expect", "text", "index=4", "a # b"}},
        {"expect text index=4 \"say \\\"hi\\\" \\\\o/\"",
         {"expect", "text", "index=4", "say \"hi\" \\o/"}},
        {"expect text index=4 \"\"", {"expect", "text", "index=4", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const bench::Word& w : bench::split_words(c.line)) got.push_back(w.text);
        EXPECT_EQ(got, c.words) << c.line;
    }
    // The text of y is the same with and without quotes, so only this flag tells the two apart.
    EXPECT_TRUE(bench::split_words("x \"y\"")[1].quoted);
    EXPECT_FALSE(bench::split_words("x y")[1].quoted);
}

// A quote must open at the start of a word, be closed on the line, and be followed by a space or
// the end.
TEST(Words, BadQuotes) {
    for (const char* line : {"expect text index=1 \"open", "expect text index=1 ab\"c\"",
                             "expect text index=1 \"a\"b"})
        EXPECT_THROW(bench::split_words(line), LineError) << line;
}

TEST(Selectors, Parts) {
    // Numbers may be decimal or hexadecimal and the point may be negative. The parts are also kept
    // as text, joined by single spaces.
    bench::Selector s =
        bench::parse_selector({"kind=needle", "token=785", "pic=0x3000", "at=-4,12", "index=3"});
    EXPECT_EQ(s.kind, ELEMENT_TYPE_NEEDLE);
    EXPECT_EQ(s.token, 785u);
    EXPECT_EQ(s.pic, 0x3000u);
    EXPECT_EQ(s.at, std::make_pair(-4, 12));
    EXPECT_EQ(s.index, 3u);
    EXPECT_EQ(s.text, "kind=needle token=785 pic=0x3000 at=-4,12 index=3");
    for (const char* kind : {"static", "needle", "string", "slider", "icon"})
        EXPECT_TRUE(bench::parse_selector({std::string("kind=") + kind}).kind.has_value());
    // A key that is not given stays empty, which differs from a token of 0.
    EXPECT_FALSE(bench::parse_selector({"pic=0x2000"}).token.has_value());
}

// An empty list is refused, and so is a key given twice, even though each part is good by itself.
// A point needs exactly two integers, and an index cannot be negative.
TEST(Selectors, BadParts) {
    const std::vector<std::vector<std::string>> cases = {
        {},           {"kind=lamp"},  {"kind="},
        {"at=3"},     {"at=3,"},      {"at=3,4,5"},
        {"at=x,4"},   {"pic=abc"},    {"token=0x1p2"},
        {"index=-1"}, {"colour=red"}, {"pic=1", "pic=2"},
    };
    for (const auto& parts : cases) {
        std::string text;
        for (const std::string& p : parts) text += p + " ";
        EXPECT_THROW(bench::parse_selector(parts), LineError) << text;
    }
}

TEST(Selectors, TakesTheLeadingPartsOfTheArguments) {
    // The arguments are used up from the left, so the order of the calls matters: the selector
    // takes the two words with an equals sign and stops at 630, which the next call then reads,
    // and 0.6 is left for the last.
    bench::Args a(bench::split_words("token=785 kind=needle 630 0.6"));
    bench::Selector s = a.selector();
    EXPECT_EQ(s.text, "token=785 kind=needle");
    EXPECT_EQ(a.value("the value"), 630.0);
    EXPECT_EQ(a.value("tolerance"), 0.6);
    a.done();
    // A word with '=' and an unknown key is named, not taken for the next argument.
    bench::Args b(bench::split_words("colour=red 1"));
    EXPECT_THROW(b.selector(), LineError);
}

}  // namespace
