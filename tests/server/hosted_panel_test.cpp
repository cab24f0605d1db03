// A state change of the live panel that cannot be carried out leaves the
// cockpit running: the old state goes on, or, where even that cannot start
// again, the windows and the model without their gauges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cockpit/server/hosted_panel.h"

namespace {

namespace fs = std::filesystem;

class Restart : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("ksv80-restart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* ext : {".so", ".res"})
            fs::copy_file(fs::path(KSV80_GAUGE_DIR) / (std::string("KSV80_PBrake") + ext),
                          dir / (std::string("KSV80_PBrake") + ext));
        std::ofstream(dir / "panel.cfg")
            << "[Window Titles]\nWindow00=Main\n[Window00]\n"
               "size_mm=200,100\ngauge00=KSV80_PBrake!KSV80_PBrake, 0, 0\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(Restart, AFailedStateChangeLeavesTheCockpitRunning) {
    cockpit::HostedPanel panel((dir / "panel.cfg").string(), {dir.string()}, model::State::cold);
    panel.step();
    ASSERT_FALSE(panel.framebuffer(0).pixels.empty());
    fs::remove(dir / "panel.cfg");  // read once: not needed again

    // A module gone: refused before anything stops.
    fs::rename(dir / "KSV80_PBrake.so", dir / "kept.so");
    EXPECT_THROW(
        try { panel.restart("cruise"); } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("module KSV80_PBrake can no longer be found"),
                      std::string::npos)
                << e.what();
            throw;
        },
        std::runtime_error);
    EXPECT_EQ(panel.state(), "cold");
    panel.step();
    EXPECT_FALSE(panel.framebuffer(0).pixels.empty());
    EXPECT_TRUE(panel.stopped().empty());

    // A module that no longer loads: neither state starts; the windows and
    // the model run on, every gauge named stopped with the reason.
    std::ofstream(dir / "KSV80_PBrake.so") << "not a module";
    EXPECT_THROW(panel.restart("cruise"), std::exception);
    EXPECT_EQ(panel.state(), "cold");
    panel.step();
    ASSERT_EQ(panel.stopped().size(), 1u);
    EXPECT_NE(panel.stopped()[0].why.find("could not be started again"), std::string::npos);
    EXPECT_EQ(panel.cursor(0, 5, 5), -1);
    EXPECT_TRUE(panel.press("", 0, 5, 5));
    panel.release("");
    EXPECT_EQ(panel.gauges().size(), 1u);
    EXPECT_TRUE(panel.window_visible(0));

    // The module back: the change goes through.
    fs::remove(dir / "KSV80_PBrake.so");
    fs::rename(dir / "kept.so", dir / "KSV80_PBrake.so");
    panel.restart("cruise");
    EXPECT_EQ(panel.state(), "cruise");
    EXPECT_TRUE(panel.stopped().empty());
    panel.step();
    EXPECT_FALSE(panel.framebuffer(0).pixels.empty());
}

}  // namespace
