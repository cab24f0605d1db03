// The frame's shared helpers: defined float-to-integer conversion and
// readouts that never write past their buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "frame/gauge_frame.h"

namespace {

// A plain cast of NaN or of a value outside the range is undefined in C++. The helper must drop
// the fraction toward zero, clamp at both ends and turn NaN into 0.
TEST(Frame, ToInt32HasADefinedResultForEveryDouble) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{0.0, 0},
                 {2.9, 2},
                 {-2.9, -2},
                 {2147483647.0, INT32_MAX},
                 {2147483647.9, INT32_MAX},
                 {3e9, INT32_MAX},
                 {-2147483648.0, INT32_MIN},
                 {-3e9, INT32_MIN},
                 {INFINITY, INT32_MAX},
                 {-INFINITY, INT32_MIN},
                 {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(frame::to_int32(c.in), c.out) << c.in;
}

TEST(Frame, ReadoutsThatDoNotFitShowDashes) {
    // Four bytes for the text and its terminator, then eight guard bytes that must stay as they
    // were.
    char buffer[4 + 8];
    ELEMENT_STRING e{};
    e.max_chars = 3;
    e.text = buffer;
    e.text_size = 4;
    const struct {
        double value;
        const char* text;
    } cases[] = {{95.4, "095"},     {99.6, "100"},  {0.0, "000"},    {-0.4, "-00"},
                 {999.4, "999"},    {999.5, "---"}, {1000.0, "---"}, {-100.0, "---"},
                 {INFINITY, "---"}, {NAN, "---"}};
    // The length is judged after rounding: 999.4 fits as "999", but 999.5 becomes "1000" and shows
    // dashes. A minus sign takes one of the three places, so -0.4 gives "-00" and -100 is too
    // long.
    for (const auto& c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        frame::write_text(e, "%03.0f", c.value);
        EXPECT_STREQ(buffer, c.text) << c.value;
        EXPECT_EQ(buffer[4], 'x') << "wrote past the buffer for " << c.value;
    }
    e.text = nullptr;  // not installed: nothing to write
    frame::write_text(e, "%03.0f", 1.0);
}

TEST(Frame, AReadoutLongerThanSixtyFourCharactersIsWrittenInFull) {
    char buffer[101];
    ELEMENT_STRING e{};
    e.max_chars = 100;
    e.text = buffer;
    e.text_size = sizeof buffer;
    // -12.5 is a tie and rounds to -12; the sign, 77 zeros and two digits make up the width of 80.
    frame::write_text(e, "%080.0f", -12.5);
    EXPECT_EQ(std::string(buffer), "-" + std::string(77, '0') + "12");
    frame::write_text(e, "ab%099.0f", 1.0);  // 101 characters: one too many
    EXPECT_EQ(std::string(buffer), std::string(100, '-'));
}

}  // namespace
