// Module files and their resources: the loader gives a fresh instance every
// time, resources come from the compiled .res beside the native module, and
// bitmaps decode in every format the gauges use.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fixture.h"
#include "module_files.h"

namespace {

using module_files::module_path;

TEST(Loader, EveryLoadIsAFreshInstance) {
    host::Host h;
    h.load(module_path("KSV80_PLD"));
    h.gauge().install();
    ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    ELEMENT_HEADER* glow = h.gauge().header().elements_list[0];
    EXPECT_EQ(glow->image_flags, 0x3u);
    h.gauge().update();  // token 10 reads 0: the glow hides
    EXPECT_EQ(glow->image_flags, 0x3u | IMAGE_HIDDEN);
    EXPECT_EQ(h.gauge().call_count("lookup_var"), 1);

    h.load(module_path("KSV80_PLD"));
    EXPECT_EQ(h.gauge().header().elements_list[0]->image_flags, 0x3u);
    EXPECT_TRUE(h.gauge().calls().empty());
    EXPECT_EQ(h.gauge().module().import_table()->panels, h.services());
}

TEST(Loader, AMissingModuleIsAClearError) {
    host::Host h;
    try {
        h.load(module_path("KSV80_Nothing"));
        FAIL() << "loaded a module that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("KSV80_Nothing"), std::string::npos);
    }
    EXPECT_FALSE(h.loaded());
}

TEST(Resources, TheCompiledResourceFileHoldsTheModulesBitmaps) {
    auto res = host::ResourceFile::read(std::string(KSV80_GAUGE_DIR) + "/KSV80_PBrake.res");
    for (uint32_t id : {0x1000u, 0x2000u, 0x2003u}) {
        auto dib = res->find(host::ResourceType::bitmap(), id);
        ASSERT_TRUE(dib.has_value()) << std::hex << id;
        base::Picture p = base::decode_dib(*dib, id);
        EXPECT_EQ(p.width, 103);
        EXPECT_EQ(p.height, 42);
        EXPECT_EQ(p.bits_per_pixel, 8);
    }
    EXPECT_FALSE(res->find(host::ResourceType::bitmap(), 0x2006).has_value());
    EXPECT_TRUE(res->find(host::ResourceType{16, {}}, 1).has_value());  // the version resource
}

TEST(Resources, ATruncatedResourceFileIsRefused) {
    std::vector<uint8_t> bytes =
        base::read_file(std::string(KSV80_GAUGE_DIR) + "/KSV80_PBrake.res");
    bytes.resize(bytes.size() - 7);
    EXPECT_THROW(host::ResourceFile::parse(bytes, "cut.res"), std::runtime_error);
}

TEST(Resources, BitmapsDecodeInEveryFormatWithBlackSeeThrough) {
    // RLE8, 4 x 2, bottom-up: a run, a literal run, end of line, end of bitmap.
    std::vector<uint8_t> rle = testdib::header(4, 2, 8, 1, 2);
    rle.insert(rle.end(), {0, 0, 0, 0, 0x20, 0x40, 0x60, 0});  // black, (96, 64, 32)
    rle.insert(rle.end(), {4, 1, 0, 0, 0, 4, 0, 1, 1, 0, 0, 1});
    base::Picture p = base::decode_dib(rle, 1);
    EXPECT_EQ(p.compression, 1u);
    EXPECT_EQ(p.at(0, 1), 0xFF204060u);  // the bottom row: the run
    EXPECT_EQ(p.at(3, 1), 0xFF204060u);
    EXPECT_EQ(p.at(0, 0), 0u);  // top row: literal, black is see-through
    EXPECT_EQ(p.at(1, 0), 0xFF204060u);

    // 24 bits, 2 x 1, rows padded to four bytes.
    std::vector<uint8_t> rgb = testdib::header(2, 1, 24, 0, 0);
    rgb.insert(rgb.end(), {0x10, 0x20, 0x30, 0, 0, 0, 0, 0});
    p = base::decode_dib(rgb, 2);
    EXPECT_EQ(p.at(0, 0), 0xFF102030u);
    EXPECT_EQ(p.at(1, 0), 0u);

    // Lies: a pixel outside its palette, pixels cut short, a format we do not read.
    std::vector<uint8_t> outside = testdib::header(1, 1, 8, 0, 1);
    outside.insert(outside.end(), {1, 2, 3, 0, 5, 0, 0, 0});
    EXPECT_THROW(base::decode_dib(outside, 3), std::runtime_error);
    std::vector<uint8_t> cut = testdib::header(8, 8, 8, 0, 1);
    cut.insert(cut.end(), {1, 2, 3, 0, 0, 0});
    EXPECT_THROW(base::decode_dib(cut, 4), std::runtime_error);
    EXPECT_THROW(base::decode_dib(testdib::header(4, 4, 4, 0, 16), 5), std::runtime_error);
}

}  // namespace
