// A layout drawn as the pilot sees it: each window's picture (or plain panel
// grey), every gauge as last drawn at its place and size, hidden windows
// left out, a gauge listed twice loaded twice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/simulator.h"
#include "panel/panel.h"
#include "tests/common/dib.h"

namespace {

namespace fs = std::filesystem;

// A .bmp file of one colour: the file header, then the bitmap (one palette
// entry) as a resource holds it.
void write_bmp(const fs::path& path, int w, int h, uint32_t rgb) {
    std::vector<uint8_t> dib = testdib::solid(w, h, rgb);
    auto put32 = [](std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<uint8_t> file = {'B', 'M'};
    put32(file, static_cast<uint32_t>(14 + dib.size()));
    put32(file, 0);
    put32(file, 14 + 40 + 4);  // the pixels follow the header and one colour
    file.insert(file.end(), dib.begin(), dib.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

class PanelPicture : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of the test's own: the runner runs this fixture's tests
        // side by side, and each writes its layout afresh.
        dir = fs::path(testing::TempDir()) /
              ("panel-picture-" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(getpid()));
        fs::create_directories(dir);
        write_bmp(dir / "main.bmp", 40, 25, 0x0AC81E);
        // The parking brake (103 x 42) at its own size and at twice it; the
        // glow twice; the overhead window hidden and without its picture.
        std::ofstream(dir / "panel.cfg")
            << "[Window Titles]\nWindow00=Main\nWindow01=Overhead\n"
               "[Window00]\nfile=main.bmp\nsize_mm=400,250\n"
               "gauge00=KSV80_PBrake!KSV80_PBrake, 10, 20, 103\n"
               "gauge01=KSV80_PBrake!KSV80_PBrake, 150, 20, 206\n"
               "[Window01]\nfile=missing.bmp\nsize_mm=120,50\nvisible=0\n"
               "gauge00=KSV80_PLD!KSV80_PLG, 2, 4\n"
               "gauge01=KSV80_PLD!KSV80_PLG, 2, 4\n";
        panel = panels::open_panel(h, (dir / "panel.cfg").string(), {KSV80_GAUGE_DIR},
                                   model::State::cold);
        ASSERT_TRUE(h.faults().empty()) << h.faults()[0].text;
    }
    void TearDown() override {
        panel.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
    host::Host h;
    std::unique_ptr<panels::Panel> panel;
};

TEST_F(PanelPicture, GaugesLandOnTheWindowPictureAtTheirPlaceAndSize) {
    ASSERT_EQ(panel->gauges().size(), 4u);
    EXPECT_EQ(panel->gauges()[1].gauge->name(), "KSV80_PBrake@2");
    EXPECT_EQ(panel->gauges()[3].gauge->name(), "KSV80_PLG@2");
    EXPECT_EQ(panel->gauges()[1].size, (layout::GaugeSize{206, 84}));
    panel->step();
    base::Image main = panel->draw_window(0);
    ASSERT_EQ(main.width, 400);
    ASSERT_EQ(main.height, 250);
    EXPECT_EQ(main.at(399, 249), base::rgba(10, 200, 30));  // the picture, stretched
    EXPECT_EQ(main.at(5, 5), base::rgba(10, 200, 30));
    const base::Image& brake = panel->gauges()[0].gauge->framebuffer();
    ASSERT_EQ(brake.width, 103);
    int drawn = 0;
    for (int y = 0; y < brake.height; ++y)
        for (int x = 0; x < brake.width; ++x) {
            uint32_t p = brake.at(x, y);
            if ((p >> 24) == 0) continue;  // see-through: the window shows
            ++drawn;
            ASSERT_EQ(main.at(10 + x, 20 + y), p) << x << "," << y;
            ASSERT_EQ(main.at(150 + 2 * x, 20 + 2 * y), p) << x << "," << y;
            ASSERT_EQ(main.at(151 + 2 * x, 21 + 2 * y), p) << x << "," << y;
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_TRUE(panel->warnings().empty());

    // Only the shown window, until the overhead is shown too: then side by
    // side, the overhead in plain grey with a warning naming its line.
    EXPECT_EQ(panel->draw_visible().width, 400);
    EXPECT_FALSE(panel->gauges()[2].gauge->drawn());
    panel->set_visible(1, true);
    panel->step();
    EXPECT_TRUE(panel->gauges()[2].gauge->drawn());
    base::Image both = panel->draw_visible();
    EXPECT_EQ(both.width, 400 + 16 + 120);
    EXPECT_EQ(both.height, 250);
    EXPECT_EQ(both.at(400 + 16 + 119, 49), base::panel_grey);
    EXPECT_NE(both.at(400 + 5, 10), base::panel_grey);  // the gap between
    ASSERT_EQ(panel->warnings().size(), 1u);
    EXPECT_EQ(panel->warnings()[0].rfind((dir / "panel.cfg").string() + ":9: warning: ", 0), 0u)
        << panel->warnings()[0];
}

// A window picture is read again only when its file changed: edited on
// disk (the same size, written later), it shows at the next draw; removed,
// the window is plain grey.
TEST_F(PanelPicture, AWindowPictureEditedOnDiskShowsAtTheNextDraw) {
    EXPECT_EQ(panel->draw_background(0).at(5, 5), base::rgba(10, 200, 30));
    EXPECT_EQ(panel->draw_background(0).at(5, 5), base::rgba(10, 200, 30));
    const fs::path picture = dir / "main.bmp";
    const fs::file_time_type written = fs::last_write_time(picture);
    write_bmp(picture, 40, 25, 0x1E0AC8);
    fs::last_write_time(picture, written + std::chrono::seconds(1));
    EXPECT_EQ(panel->draw_background(0).at(5, 5), base::rgba(30, 10, 200));
    EXPECT_EQ(panel->draw_window(0).at(399, 249), base::rgba(30, 10, 200));
    fs::remove(picture);
    EXPECT_EQ(panel->draw_background(0).at(5, 5), base::panel_grey);
    EXPECT_EQ(panel->warnings().size(), 1u);
}

}  // namespace

namespace {

// Paused, steps leave the model alone: an event waits, the values hold,
// the gauges still update and draw; resumed, the event is carried out.
TEST_F(PanelPicture, APausedPanelHoldsTheModelWhileTheGaugesDraw) {
    panel->step();
    double brake = h.token(sim::token::parking_brake);
    host::Gauge& gauge = *panel->gauges().front().gauge;
    panel->set_paused(true);
    EXPECT_TRUE(panel->paused());
    h.send_event(host::KeyEvent{sim::event::parking_brake_toggle, 0});
    gauge.clear_calls();
    for (int i = 0; i < 3; ++i) panel->step();
    EXPECT_EQ(h.token(sim::token::parking_brake), brake);
    EXPECT_EQ(gauge.call_count(host::Service::element_list_plot), 3);
    panel->set_paused(false);
    panel->step();
    EXPECT_EQ(h.token(sim::token::parking_brake), 1.0 - brake);
}

}  // namespace
