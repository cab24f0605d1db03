// A small panel held in memory for the cockpit server's API: two windows and
// two gauges whose pictures change a pixel a step, a few tokens, one key
// event, and the second gauge stopped by a fault at its seventh step. Each
// step can be made to cost some time, as a real panel's does.
#ifndef KSV80_TESTS_SERVER_MEMORY_PANEL_H
#define KSV80_TESTS_SERVER_MEMORY_PANEL_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "cockpit/server/cockpit_api.h"
#include "cockpit/server/live_panel.h"

namespace memory_panel {

// Stands in for a live panel using plain members alone, with no gauge module loaded. step() drives
// it: the step count decides which gauge and pixel change, when a sound is due, when the fault
// appears and what number a sent event is stamped with. Input calls merely record a value or
// return a fixed answer that a test can predict. Window and gauge indices are not checked and must
// be 0 or 1, and nothing is locked, so calls must not overlap between threads.
class MemoryPanel : public cockpit::LivePanel {
public:
    MemoryPanel() {
        windows_ = {{"00", 0, "Main", "MAIN", 64, 32, 7}, {"01", 1, "Overhead", "OVH", 32, 32, 1}};
        gauges_ = {{"KSV80_PBrake", "KSV80_PBrake", 0, 0, 0, 16, 16, 16, 16},
                   {"KSV80_Overhead", "KSV80_Overhead", 1, 4, 4, 24, 24, 24, 24}};
        // Sized before any step, because step() takes a remainder by the number of pixels, which
        // must not be zero.
        for (int i = 0; i < 2; ++i)
            framebuffers_[i].resize(gauges_[i].pixel_width, gauges_[i].pixel_height);
    }
    const std::vector<WindowInfo>& windows() const override { return windows_; }
    bool window_visible(int w) const override { return shown_[w]; }
    void show_window(int w, bool shown) override { shown_[w] = shown; }
    // A new image of the window's size; the gauges' framebuffers are not drawn into it.
    base::Image window_picture(int w) override {
        base::Image image;
        image.resize(windows_[w].width, windows_[w].height);
        return image;
    }
    const std::vector<GaugeInfo>& gauges() const override { return gauges_; }
    const base::Image& framebuffer(int g) const override { return framebuffers_[g]; }
    // Each step flips one pixel of one gauge: its version grows, its dirty
    // box is that pixel.
    uint64_t pixels_version(int g) const override { return versions_[g]; }
    std::vector<base::Box> dirty_boxes(int g) const override { return {dirty_[g]}; }
    // What each step costs, spent waiting.
    std::chrono::microseconds step_cost{0};
    uint64_t steps() const { return steps_; }
    void step() override {
        if (step_cost.count() > 0) {
            // Spinning keeps the cost close to step_cost, where a sleep could overrun by more than
            // a short step. At 2 ms, 1080 steps take at least 2.16 s.
            const auto until = std::chrono::steady_clock::now() + step_cost;
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        ++steps_;
        // The count is raised first, so the first step changes gauge 1 and even steps change gauge
        // 0. Step 26, for example, takes pixel 26 of gauge 0, which is 16 wide: x = 10, y = 1, and
        // a dirty box of {10, 1, 11, 2}.
        const int g = static_cast<int>(steps_ % 2);
        base::Image& fb = framebuffers_[g];
        const std::size_t at = steps_ % fb.pixels.size();
        // XOR with a mask that is not zero changes the pixel at every visit, so a new version
        // always means a different picture; a second visit restores the old value.
        fb.pixels[at] ^= 0xFF00FF00u;
        const int x = static_cast<int>(at % static_cast<std::size_t>(fb.width));
        const int y = static_cast<int>(at / static_cast<std::size_t>(fb.width));
        ++versions_[g];
        dirty_[g] = {x, y, x + 1, y + 1};
        // Equality adds the entry once only. The stopped gauge's picture still changes on later
        // odd steps.
        if (steps_ == 7) stopped_.push_back({1, "KSV80_Overhead: the draw routine crashed"});
    }
    Wheeled wheel(int, int, int, int) override { return {}; }
    bool wheel_acts(int, int, int) const override { return false; }
    // One press is kept for all callers, whatever name they give; -1 means that nothing is held.
    int held(const std::string&) const override { return pressed_; }
    std::optional<std::string> holder(int) const override { return std::nullopt; }
    std::string layout_file() const override { return "/memory/panel.cfg"; }
    bool press(const std::string&, int g, int x, int y) override {
        pressed_ = g, last_ = x + y;
        return true;
    }
    void move(const std::string&, int, int x, int y) override { last_ = x + y; }
    void release(const std::string&) override { pressed_ = -1; }
    // The gauge's own index serves as the cursor number, so an answer shows which gauge was asked.
    int32_t cursor(int g, int, int) const override { return g; }
    uint32_t tooltip(int, int x, int) const override { return x > 0 ? 0x2000 : 0; }
    // A token never set reads as 0, and set_token takes any id and value without looking at the
    // vocabulary's ranges.
    double token(uint32_t id) const override {
        auto it = tokens_.find(id);
        return it == tokens_.end() ? 0 : it->second;
    }
    void set_token(uint32_t id, double v) override { tokens_[id] = v; }
    std::vector<SentEvent> recent_events() const override { return events_; }
    void send_event(uint32_t id, int32_t v) override {
        // Numbered from 1 in the order sent. After 64 events new ones are dropped, so the earlier
        // ones keep their places.
        if (events_.size() < 64) events_.push_back({events_.size() + 1, steps_, id, v});
    }
    std::vector<SoundPlayed> take_sounds() override {
        // Depends on the step count alone: a sound is due at 0, 5, 10 and so on, and asking again
        // at the same step gives it again.
        if (steps_ % 5 != 0) return {};
        return {{0, 0x7000}};
    }
    // The pointer is to a member, so it is good for as long as the panel lives; an unknown id
    // gives null.
    const std::vector<uint8_t>* sound_resource(int, uint32_t id) override {
        return id == 0x7000 ? &sound_ : nullptr;
    }
    std::vector<Stopped> stopped() const override { return stopped_; }
    std::string state() const override { return state_; }
    void restart(const std::string& state) override {
        // Thrown before state_ is assigned, so a failed change leaves the old state in place.
        if (state == "none") throw std::runtime_error("the modules cannot be loaded again");
        state_ = state;
    }

private:
    std::vector<WindowInfo> windows_;
    std::vector<GaugeInfo> gauges_;
    bool shown_[2] = {true, false};
    base::Image framebuffers_[2];
    uint64_t versions_[2] = {};
    base::Box dirty_[2];
    std::map<uint32_t, double> tokens_;
    std::vector<SentEvent> events_;
    std::vector<Stopped> stopped_;
    std::vector<uint8_t> sound_ = {'R', 'I', 'F', 'F'};
    std::string state_ = "cold";
    uint64_t steps_ = 0;
    int pressed_ = -1, last_ = 0;
};

// The names and ranges that go with MemoryPanel. "none" is listed although restart() throws on it,
// which gives tests a listed state whose change fails.
inline cockpit::Vocabulary vocabulary() {
    cockpit::Vocabulary v;
    v.tokens = {{163, "throttle_left", "lever units", 0, 16384},
                {323, "parking_brake", "set", 0, 1},
                {644, "n2_left", "percent", 0, 110}};
    v.events = {{65752, "parking_brake_toggle", "toggles 323"}};
    v.states = {"cold", "cruise", "none"};
    return v;
}

}  // namespace memory_panel

#endif  // KSV80_TESTS_SERVER_MEMORY_PANEL_H
