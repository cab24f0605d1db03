// The .gau checker on files built in memory: a good one passes, each kind of
// fault is reported by name, and damaged input is reported, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tools/gaucheck/check.h"
#include "base/bytes.h"
#include "host/resources.h"
#include "pe_builder.h"

using namespace base;
using namespace gaucheck;
using gaufixture::FixtureDll;
using gaufixture::FixtureResource;
using gaufixture::make_dib;

namespace {

// A resource key is either a number without a name or a name with the number left at 0, so the two
// kinds cannot be equal.
ResourceKey number(uint32_t n) { return {n, std::nullopt}; }
ResourceKey named(const std::string& s) { return {0, s}; }

// Agrees with good_dll in names, version and description; tests that need a mismatch change a
// copy.
const ModuleEntry fixture_entry = {"KSV80_Test", "KSV80_Test", "",
                                   "KSV80_Test", "2.0.0",      "Flight Simulator 2002 Gauge",
                                   "KSV80_Test"};

// Must be kept in step with good_dll. A bitmap line gives id, width, height, bits and compression;
// a resource line gives type, id, language and size in bytes.
const char* fixture_expect =
    "# the fixture: a background, a two-state icon and one sound\n"
    "bitmap 0x1000 19 19 8 none\n"
    "bitmap 0x2000 20 10 8 none\n"
    "bitmap 0x2003 20 10 8 none\n"
    "bitmap 0x100 30 12 8 rle8\n"
    "import FSSound.dll 7 9 14\n"
    "resource SOUND 0x7000 1033 12\n";

// The undamaged file from which the tests start. It keeps the default imports by name, and the ids
// of its resources are all different, which find and the erase_if cases rely on.
FixtureDll good_dll() {
    FixtureDll dll;
    dll.imports_by_ordinal = {{"FSSound.dll", {7, 9, 14}}};
    dll.resources = {
        {number(resource_bitmap), 0x1000, 1033, make_dib(19, 19, 8, compression_none)},
        {number(resource_bitmap), 0x2000, 1033, make_dib(20, 10, 8, compression_none)},
        {number(resource_bitmap), 0x2003, 1033, make_dib(20, 10, 8, compression_none)},
        {number(resource_bitmap), 0x100, 1033, make_dib(30, 12, 8, compression_rle8)},
        {number(resource_version), 1, 1033,
         gaufixture::make_version(2, 0, 0, "Flight Simulator 2002 Gauge")},
        {named("SOUND"), 0x7000, 1033, std::vector<uint8_t>(12, 0x80)},
    };
    return dll;
}

// Takes the whole path from building through reading to checking and returns the problem lines. A
// PeError from read_pe is not caught here, so it fails the calling test.
std::vector<std::string> check(const FixtureDll& dll, const ModuleEntry& entry = fixture_entry) {
    PeFile pe = read_pe(gaufixture::build_dll(dll));
    return check_module_file(pe, "KSV80_Test.gau", entry,
                             parse_expectation(fixture_expect, "fixture.expect"));
}

// One problem per line; an empty string means that nothing was reported.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& p : v) s += p + "\n";
    return s;
}

// Matches on the id alone, whatever the type. The pointer leads into dll.resources and does not
// outlive a change of that vector. It is null for an unknown id, which callers do not test for, so
// they must ask for an id that good_dll has.
FixtureResource* find(FixtureDll& dll, uint32_t id) {
    for (FixtureResource& r : dll.resources)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

TEST(GauCheck, GoodFileIsClean) {
    FixtureDll dll = good_dll();
    PeFile pe = read_pe(gaufixture::build_dll(dll));
    EXPECT_EQ(pe.export_dll_name, "KSV80_Test.gau");
    // The version resource 1 and the sound 0x7000 must not show up here, as only bitmap ids are
    // collected.
    EXPECT_EQ(bitmap_ids(pe), (std::set<uint32_t>{0x100, 0x1000, 0x2000, 0x2003}));
    EXPECT_EQ(joined(check(dll)), "");
}

// Each fault of a module file, and the problem line that names it.
TEST(GauCheck, EachFaultIsReported) {
    // One fault: damage may change the DLL or the module list entry, and problem is a part of the
    // text that must then be reported.
    struct Case {
        const char* fault;
        std::function<void(FixtureDll&, ModuleEntry&)> damage;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"time stamp", [](FixtureDll& d, ModuleEntry&) { d.timestamp = 0x5F000000; },
         "file header has a time stamp (0x5F000000)"},
        {"export time stamp", [](FixtureDll& d, ModuleEntry&) { d.export_timestamp = 1; },
         "export directory has a time stamp"},
        {"export name", [](FixtureDll& d, ModuleEntry&) { d.dll_name = "KSV80_Test.dll"; },
         "export-name: the export directory names \"KSV80_Test.dll\", the file is KSV80_Test.gau"},
        {"exports are code", [](FixtureDll& d, ModuleEntry&) { d.exports_in_code = true; },
         "exports: export ImportTable is code (section .text), not data"},
        {"ordinal export", [](FixtureDll& d, ModuleEntry&) { d.extra_ordinal_export = true; },
         "export by ordinal only: 3"},
        {"gauge name", [](FixtureDll& d, ModuleEntry&) { d.gauge_name = "KSV80_Tset"; },
         "gauge name \"KSV80_Tset\", the module list says \"KSV80_Test\""},
        {"foreign import",
         [](FixtureDll& d, ModuleEntry&) {
             // Appended to the default libraries, so the allowed imports stay in place and
             // USER32.dll is the only foreign one.
             d.imports_by_name.push_back({"USER32.dll", {"MessageBoxA"}});
         },
         "imports: imports USER32.dll, which is not the C runtime"},
        {"import by name",
         [](FixtureDll& d, ModuleEntry&) {
             // FSSound.dll then appears twice in the import directory, by name here and by ordinal
             // from good_dll.
             d.imports_by_name.push_back({"FSSound.dll", {"Play"}});
         },
         "imports Play from FSSound.dll by name, not by ordinal"},
        {"extra ordinal",
         [](FixtureDll& d, ModuleEntry&) {
             // Replaces the list but repeats the three expected ordinals, so that 3 is the only
             // one too many.
             d.imports_by_ordinal = {{"FSSound.dll", {7, 9, 14, 3}}};
         },
         "imports ordinal 3 of FSSound.dll"},
        {"missing ordinal",
         [](FixtureDll& d, ModuleEntry&) {
             d.imports_by_ordinal = {{"FSSound.dll", {7, 9}}};
         },
         "does not import ordinal 14 of FSSound.dll"},
        {"version", [](FixtureDll&, ModuleEntry& e) { e.version = "2.1.0"; },
         "file version 2,0,0,0, the module list says 2,1,0,0"},
        {"description",
         [](FixtureDll&, ModuleEntry& e) { e.description = "Flight Simulator 2000 Gauge"; },
         "FileDescription \"Flight Simulator 2002 Gauge\", the module list says"},
        {"no version",
         [](FixtureDll& d, ModuleEntry&) {
             // Id 1 belongs to the version resource alone in good_dll, so nothing else is removed.
             std::erase_if(d.resources, [](auto& r) { return r.id == 1; });
         },
         "version: 0 version resources, not 1"},
        {"missing bitmap",
         [](FixtureDll& d, ModuleEntry&) {
             std::erase_if(d.resources, [](auto& r) { return r.id == 0x2003; });
         },
         "bitmap 0x2003 is missing"},
        {"extra bitmap",
         [](FixtureDll& d, ModuleEntry&) {
             // Same size and depth as its neighbours, so only the id is unexpected.
             d.resources.push_back({number(resource_bitmap), 0x2006, 1033, make_dib(20, 10, 8, 0)});
         },
         "bitmap 0x2006 is not expected"},
        {"size",
         [](FixtureDll& d, ModuleEntry&) { find(d, 0x2000)->data = make_dib(20, 11, 8, 0); },
         "bitmap 0x2000: 20 x 11, expected 20 x 10"},
        {"depth",
         [](FixtureDll& d, ModuleEntry&) { find(d, 0x2000)->data = make_dib(20, 10, 24, 0); },
         "bitmap 0x2000: 24 bits per pixel, expected 8"},
        {"compression",
         [](FixtureDll& d, ModuleEntry&) { find(d, 0x100)->data = make_dib(30, 12, 8, 0); },
         "bitmap 0x100: compression none, expected rle8"},
        {"sound size", [](FixtureDll& d, ModuleEntry&) { find(d, 0x7000)->data.resize(11); },
         "resource SOUND 0x7000 language 1033: 11 bytes, expected 12"},
        {"sound language", [](FixtureDll& d, ModuleEntry&) { find(d, 0x7000)->language = 1031; },
         "resource SOUND 0x7000 language 1033 is missing"},
        {"other resource",
         [](FixtureDll& d, ModuleEntry&) {
             // Neither the type name nor the id occurs in the expectation, so the resource must be
             // reported as extra.
             d.resources.push_back({named("WAVE"), 5, 1033, {1, 2}});
         },
         "resource WAVE 0x5 language 1033 is not expected"},
        // push ebp; movsd xmm0, [ebp+8]; ret
        {"SSE2 code",
         [](FixtureDll& d, ModuleEntry&) { d.code = {0x55, 0xF2, 0x0F, 0x10, 0x45, 0x08, 0xC3}; },
         "processor: 1 instruction a Pentium does not execute, the first SSE/SSE2 moves "
         "(movups, movss, movupd, movsd, movlps, movhps, unpcklps) (f2 0f 10 45 08) at "
         "0x10001001"},
        {"CMOV code",
         [](FixtureDll& d, ModuleEntry&) {
             // The instruction is the first of the section, so it is reported at image base
             // 0x10000000 plus 0x1000. In the case above, the one-byte push moves the address on
             // to 0x10001001.
             d.code = {0x0F, 0x44, 0xC2, 0xC3};
         },
         "processor: 1 instruction a Pentium does not execute, the first CMOVcc (0f 44 c2) at "
         "0x10001000"},
    };
    // Each case damages fresh copies, so no fault carries over into the next.
    for (const Case& c : cases) {
        FixtureDll dll = good_dll();
        ModuleEntry entry = fixture_entry;
        c.damage(dll, entry);
        std::string problems = joined(check(dll, entry));
        // Searches for the text instead of comparing the whole report, since one fault may bring
        // further problem lines with it.
        EXPECT_NE(problems.find(c.problem), std::string::npos)
            << c.fault << ": expected \"" << c.problem << "\" in:\n"
            << problems;
    }
}

TEST(GauCheck, NotAPeFile) {
    std::string text =
        "# KSV80_PBrake: the handle and its background\nbitmap 0x1000 103 42 8 none\n";
    // Has a valid MZ mark and a header offset of 0x40 inside its 200 bytes, where only zeros
    // stand, so the signature check itself has to refuse it.
    std::vector<uint8_t> mz_only(200, 0);
    le::write16(mz_only, 0, 0x5A4D);
    le::write32(mz_only, 0x3C, 0x40);
    std::vector<uint8_t> pe32plus = gaufixture::build_dll(good_dll());
    // 0x98 is where build_dll puts the magic number of the optional header; the rest of the file
    // stays good.
    le::write16(pe32plus, 0x98, 0x20B);
    std::vector<uint8_t> far_header = mz_only;
    // An offset so near the 32-bit limit that adding to it in 32 bits would wrap: 0xFFFFFFF0 +
    // 0x18 comes out as 8, which looks like a place inside the file.
    le::write32(far_header, 0x3C, 0xFFFFFFF0);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    for (const Case& c : {Case{{text.begin(), text.end()}, "no MZ header"},
                          Case{{}, "no MZ header"}, Case{mz_only, "no PE signature"},
                          Case{far_header, "truncated"}, Case{pe32plus, "not PE32"}}) {
        // Reaching the line after read_pe means the bytes were accepted, which is a failure; an
        // exception other than PeError is not caught and fails the test too.
        try {
            read_pe(c.bytes);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const PeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Cut anywhere, the file is refused with a message: the sections' data are
// promised up to the end.
TEST(GauCheck, TruncatedFileIsRefused) {
    std::vector<uint8_t> whole = gaufixture::build_dll(good_dll());
    // The last cut removes between 1 and 7 bytes. Even if those are only padding, the raw size in
    // the section table still covers them, so the file must be refused.
    for (size_t length = 0; length < whole.size(); length += 7) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        EXPECT_THROW(read_pe(cut), PeError) << "cut at " << length;
    }
}

// Any one byte of the headers, directories and resource tree overwritten:
// the reader and the checks report or pass, and never read out of bounds
// (the sanitizers watch this).
TEST(GauCheck, DamagedBytesNeverCrash) {
    std::vector<uint8_t> whole = gaufixture::build_dll(good_dll());
    Expectation expect = parse_expectation(fixture_expect, "fixture.expect");
    // Everything up to the resource tree's first 512 bytes; pixel data is
    // covered by the bitmap header tests.
    const uint32_t tree_end = read_pe(whole).sections.back().raw_offset + 512;
    int refused = 0;
    for (size_t at = 0; at < tree_end; ++at) {
        // 0xFF sets every bit of the byte, while 0x80 sets just the top one, which in the last
        // byte of a word is the sign or the flag of a resource offset.
        for (uint8_t value : {uint8_t{0xFF}, uint8_t{0x80}}) {
            // Writing the value already there would leave the file undamaged.
            if (whole[at] == value) continue;
            std::vector<uint8_t> bytes = whole;
            bytes[at] = value;
            try {
                PeFile pe = read_pe(bytes);
                check_module_file(pe, "KSV80_Test.gau", fixture_entry, expect);
            } catch (const PeError&) {
                ++refused;
            }
        }
    }
    // Guards the loop itself: if no damage were ever refused, the bytes would not be reaching the
    // reader's checks.
    EXPECT_GT(refused, 0);
}

TEST(GauCheck, ResourceTreeLoopIsRefused) {
    FixtureDll dll = good_dll();
    std::vector<uint8_t> bytes = gaufixture::build_dll(dll);
    PeFile pe = read_pe(bytes);
    // The root directory begins the section. Behind its 16-byte header, the second word of the
    // first entry holds the offset, and 0x80000000 there is the directory bit with offset 0, the
    // root itself.
    const Section& rsrc = pe.sections.back();
    // The first type's entry points back at the root directory.
    le::write32(bytes, rsrc.raw_offset + 16 + 4, 0x80000000u);
    try {
        read_pe(bytes);
        ADD_FAILURE() << "a looping resource tree was accepted";
    } catch (const PeError& e) {
        EXPECT_NE(std::string(e.what()).find("reached twice"), std::string::npos) << e.what();
    }
}

// Bitmap headers that promise more than their data holds.
TEST(GauCheck, BitmapHeaderThatLies) {
    struct Case {
        const char* lie;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // The offsets are those of the header fields: 0 header size, 4 width, 8 height, 16
    // compression, 32 colours used. A height of 4200 asks for 4200 * 20 = 84000 bytes where 200
    // are present, and the width 0xFFFFFF00 is -256 when read as signed.
    const std::vector<Case> cases = {
        {"taller than its rows", [](auto& d) { le::write32(d, 8, 4200); }, "needs"},
        {"palette past the end", [](auto& d) { d.resize(40 + 100); },
         "palette of 256 colours runs past"},
        {"palette too big for 8 bits", [](auto& d) { le::write32(d, 32, 1000); },
         "palette of 1000 colours"},
        {"header size", [](auto& d) { le::write32(d, 0, 0x7FFFFFFF); }, "bitmap header of"},
        {"negative width", [](auto& d) { le::write32(d, 4, 0xFFFFFF00); }, "cannot be right"},
        {"cut in the header", [](auto& d) { d.resize(20); }, "bitmap header of 40 bytes"},
        {"unknown compression", [](auto& d) { le::write32(d, 16, 3); }, "compression 3"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = make_dib(20, 10, 8, compression_none);
        c.damage(dib);
        try {
            base::read_dib_info(dib);
            ADD_FAILURE() << c.lie << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.lie << ": " << e.what();
        }
    }
    // The RLE stream begins behind the 40-byte header and 256 palette entries of 4 bytes. It must
    // stay a constant, because the lambdas below use it without a capture.
    const size_t stream = 40 + 1024;
    // The first byte of the stream is a run length, and 31 is one pixel more than the width of 30.
    // The last two bytes are the end-of-bitmap mark, so cutting them leaves a stream without an
    // end.
    const std::vector<Case> rle = {
        {"run past the edge", [](auto& d) { d[stream] = 31; }, "a run past the edge"},
        {"no end mark", [](auto& d) { d.resize(d.size() - 2); }, "without an end-of-bitmap mark"},
        {"literal cut short",
         [](auto& d) {
             // Keeps two bytes of the stream: 0 and 9 announce nine literal pixels, and none
             // follow.
             d.resize(stream + 2);
             d[stream] = 0;
             d[stream + 1] = 9;
         },
         "literal pixels cut short"},
        {"jump out",
         [](auto& d) {
             // 0 and 2 start a jump, and the two inserted bytes are its distances: 5 to the right
             // and 40 rows on, in a picture of 12 rows.
             d[stream] = 0;
             d[stream + 1] = 2;
             d.insert(d.begin() + stream + 2, {5, 40});
         },
         "a jump out of the picture"},
    };
    for (const Case& c : rle) {
        std::vector<uint8_t> dib = make_dib(30, 12, 8, compression_rle8);
        // Clears the stream size in the header, as some cases lengthen or shorten the stream and
        // the old figure would no longer match.
        le::write32(dib, 20, 0);
        c.damage(dib);
        try {
            base::read_dib_info(dib);
            ADD_FAILURE() << c.lie << ": accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.lie << ": " << e.what();
        }
    }
    // In a module file the lie is one problem line of that bitmap.
    FixtureDll dll = good_dll();
    // The same lie about the height as in the first case, but here it has to come back as a
    // problem line and not as an exception.
    le::write32(find(dll, 0x2000)->data, 8, 4200);
    EXPECT_NE(joined(check(dll)).find("bitmap 0x2000: bitmap of 20 x 4200 at 8 bits needs"),
              std::string::npos)
        << joined(check(dll));
}

TEST(GauCheck, VersionResourceThatLies) {
    FixtureDll dll = good_dll();
    std::vector<uint8_t>& version = find(dll, 1)->data;
    // The first word of the resource is the length of its outermost block, which now claims 40
    // bytes more than the data holds.
    le::write16(version, 0, static_cast<uint16_t>(version.size() + 40));
    EXPECT_NE(joined(check(dll)).find("version resource: a block of"), std::string::npos)
        << joined(check(dll));
}

TEST(GauCheck, ExpectFileErrorsNameTheLine) {
    for (auto [text, message] : std::vector<std::pair<const char*, const char*>>{
             {"bitmap 0x1000 103 42 8 none\nbitmap 0x1000 103 42 8 none\n",
              "t.expect:2: bitmap 0x1000 listed twice"},
             {"bitmap 0x1000 103 42 8 rle4\n", "t.expect:1: compression \"rle4\""},
             {"\n# c\nbitmap 0x1000 10x 42 8 none\n", "t.expect:3: \"10x\" is not a number"},
             {"sound 0x7000\n", "t.expect:1: unknown line \"sound\""},
             {"import FSSound.dll\n", "t.expect:1: import LIBRARY ORDINAL"}}) {
        try {
            parse_expectation(text, "t.expect");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}
