// Every painter draws exactly its module's described pictures, and a painter
// that strays from its description is refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/paint/all/registry.h"

namespace {

TEST(Pictures, EveryPainterDrawsItsDescriptionAtTheDescribedSizes) {
    // With an empty registry the loop would check nothing and the test would pass.
    ASSERT_FALSE(paint::module_painters().empty());
    for (const paint::ModulePainter& m : paint::module_painters()) {
        SCOPED_TRACE(std::string(m.module));
        ASSERT_FALSE(m.described.empty());
        const std::vector<paint::Picture> drawn = paint::draw(m);
        // Equal counts, together with exactly one match for each described id below, leave no room
        // for an extra picture.
        ASSERT_EQ(drawn.size(), m.described.size());
        for (const frame::Picture& d : m.described) {
            int found = 0;
            for (const paint::Picture& p : drawn) {
                // Pictures are matched by id, so the order in which a painter draws them does not
                // matter here.
                if (p.id != d.id) continue;
                ++found;
                EXPECT_EQ(p.file, d.file);
                EXPECT_EQ(p.image.width, d.width) << d.file;
                EXPECT_EQ(p.image.height, d.height) << d.file;
                EXPECT_EQ(p.format, d.format) << d.file;
            }
            EXPECT_EQ(found, 1) << d.file;
        }
    }
}

// The two pictures differ in id, size and format, so a mix-up between them is noticeable.
constexpr frame::Picture plate{0x1000, "plate.bmp", 4, 3, frame::PictureFormat::indexed8};
constexpr frame::Picture knob{0x2000, "knob.bmp", 2, 2, frame::PictureFormat::rle8};
constexpr frame::Picture described[] = {plate, knob};

void draws_both(paint::PictureSet& s) {
    s.add(plate, paint::RgbImage(4, 3));
    s.add(knob, paint::RgbImage(2, 2));
}
void misses_the_knob(paint::PictureSet& s) { s.add(plate, paint::RgbImage(4, 3)); }
void draws_the_plate_twice(paint::PictureSet& s) {
    draws_both(s);
    // The plate is complete and of the right size both times; only the repeated id is at fault.
    s.add(plate, paint::RgbImage(4, 3));
}
void draws_an_undescribed_picture(paint::PictureSet& s) {
    draws_both(s);
    // Both described pictures are drawn first, so the unknown id is the only departure.
    s.add(frame::Picture{0x3000, "lamp.bmp", 1, 1, frame::PictureFormat::indexed8},
          paint::RgbImage(1, 1));
}
void draws_the_knob_too_wide(paint::PictureSet& s) {
    s.add(plate, paint::RgbImage(4, 3));
    // Keeps the knob's id and height, so it counts as drawn and only the width of 3 against 2 is
    // wrong.
    s.add(knob, paint::RgbImage(3, 2));
}

// Each straying painter breaks one rule only, so the full message can be compared, including the
// module name in front, the id in hexadecimal and the sizes.
TEST(Pictures, APainterThatStraysFromItsDescriptionIsRefused) {
    struct Case {
        void (*paint)(paint::PictureSet&);
        const char* message;  // empty: drawn as described
    };
    const Case cases[] = {
        {draws_both, ""},
        {misses_the_knob, "test: picture 0x2000 knob.bmp is described but not drawn"},
        {draws_the_plate_twice, "test: picture 0x1000 plate.bmp is drawn 2 times"},
        {draws_an_undescribed_picture, "test: picture 0x3000 lamp.bmp is drawn but not described"},
        {draws_the_knob_too_wide, "test: knob.bmp is drawn 3 x 2, described 2 x 2"},
    };
    for (const Case& c : cases) {
        const paint::ModulePainter m{"test", c.paint, "gauges/test/resources/test", described};
        // The empty message selects the accepting branch, which shows that the refusals below are
        // not simply the answer to everything.
        if (*c.message == '\0') {
            const std::vector<paint::Picture> drawn = paint::draw(m);
            ASSERT_EQ(drawn.size(), 2u);
            EXPECT_EQ(drawn[1].format,
                      paint::BmpFormat::rle8);  // the format comes from the description
            continue;
        }
        try {
            paint::draw(m);
            // Reached only when draw returns normally. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
