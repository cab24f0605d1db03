// ksv80-bench list: the table of module files read from the modules the
// build made, and its errors.
#include <gtest/gtest.h>

#include <sstream>

#include "bench/cli.h"

namespace {

TEST(ListVerb, TableOfFileGaugeNameWidthAndPictureSize) {
    std::ostringstream out, err;
    int status = bench::bench_main(
        {"list", "KSV80_yoke_Toggle", "lamps-only/KSV80_Annunciator", "KSV80_Engine"},
        KSV80_GAUGE_DIR, out, err);
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(),
              "File                              Gauge name          Width (mm)  Pixels\n"
              "KSV80_yoke_Toggle.gau             KSV80_Yoke_Togglee  19          19 x 19\n"
              "lamps-only/KSV80_Annunciator.gau  KSV80_Annunciator   85          84 x 161\n"
              "KSV80_Engine.gau                  KSV80_Engine        163         326 x 640\n");
}

TEST(ListVerb, NoNamesAnUnknownModuleOrABadOptionExitWith2) {
    const std::vector<std::vector<std::string>> cases = {
        {"list"},
        {"list", "KSV80_TAT", "KSV80_Nothing"},
        {"list", "../gauges/KSV80_TAT"},
        {"list", "--modules"},
        {"list", "--wide", "KSV80_TAT"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(bench::bench_main(args, KSV80_GAUGE_DIR, out, err), 2) << args.back();
        EXPECT_EQ(out.str(), "") << args.back();
        EXPECT_NE(err.str().find("ksv80-bench list: "), std::string::npos) << err.str();
    }
}

}  // namespace
