// The live panel on our panel host: a layout loaded into a Host with the
// systems model (panels::Panel), driven by the server.
#ifndef KSV80_COCKPIT_SERVER_HOSTED_PANEL_H
#define KSV80_COCKPIT_SERVER_HOSTED_PANEL_H

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "layout/layout.h"
#include "cockpit/server/live_panel.h"
#include "host/host.h"
#include "panel/panel.h"
#include "model/systems_model.h"

namespace cockpit {

class HostedPanel : public LivePanel {
public:
    // Loads the layout (throws layout::LayoutError as panels::open_panel does).
    // The layout is read once: a state change starts the same gauges again.
    HostedPanel(std::string layout_file, std::vector<std::string> folders, model::State state);

    const std::vector<WindowInfo>& windows() const override { return windows_; }
    bool window_visible(int window) const override { return panel_->visible(window); }
    void show_window(int window, bool shown) override { panel_->set_visible(window, shown); }
    base::Image window_picture(int window) override;
    const std::vector<GaugeInfo>& gauges() const override { return gauges_; }
    const base::Image& framebuffer(int gauge) const override;
    uint64_t pixels_version(int gauge) const override;
    std::vector<base::Box> dirty_boxes(int gauge) const override;

    void step() override;
    bool press(const std::string& pointer, int gauge, int x, int y) override;
    void move(const std::string& pointer, int gauge, int x, int y) override;
    void release(const std::string& pointer) override;
    Wheeled wheel(int gauge, int x, int y, int notches) override;
    bool wheel_acts(int gauge, int x, int y) const override;
    int held(const std::string& pointer) const override {
        auto it = pressed_.find(pointer);
        return it == pressed_.end() ? -1 : it->second;
    }
    std::optional<std::string> holder(int gauge) const override {
        for (const auto& [pointer, index] : pressed_)
            if (index == gauge) return pointer;
        return std::nullopt;
    }
    int32_t cursor(int gauge, int x, int y) const override;
    uint32_t tooltip(int gauge, int x, int y) const override;

    double token(uint32_t id) const override { return host_.token(id); }
    void set_token(uint32_t id, double value) override { host_.set_token(id, value); }
    std::vector<SentEvent> recent_events() const override;
    void send_event(uint32_t id, int32_t value) override;

    std::vector<SoundPlayed> take_sounds() override;
    const std::vector<uint8_t>* sound_resource(int gauge, uint32_t id) override;

    std::vector<Stopped> stopped() const override;

    std::string state() const override;
    std::string layout_file() const override;
    // Checks that every module can still be found, then starts the gauges
    // again in the new state. Should that fail all the same (a module that
    // no longer loads, a crash while it starts), the old state is started
    // again (else the windows run on without gauges) and the failure is thrown.
    void restart(const std::string& state) override;

    // What the panel could not show as asked (a missing window picture).
    const std::vector<std::string>& warnings() const { return panel_->warnings(); }
    // What the host found wrong with a module since the last call (a write
    // past a text buffer, a malformed mouse list), each once.
    std::vector<std::string> take_faults();

private:
    // Some 14 seconds of the overhead's events sent every step.
    static constexpr std::size_t recent_events_kept = 1000;

    void open(const layout::Layout& layout, model::State state);
    host::Gauge& gauge(int index) const {
        return *panel_->gauges()[static_cast<std::size_t>(index)].gauge;
    }
    // Whether the gauge is loaded and not stopped by a fault.
    bool running(int index) const;
    bool clickable(int index) const;
    // Calls into a gauge from the mouse: a crash stops the gauge.
    template <typename Body>
    void guarded_call(int index, Body&& body) const;
    // Takes the host's new key events and sounds into this panel's records;
    // sounds played during a mouse action are the pressed gauge's.
    void collect(int acting_gauge);

    std::string layout_file_;
    std::vector<std::string> folders_;
    layout::Layout layout_;
    // Why no gauge runs: the gauges could not be started again.
    std::string lost_;
    host::Host host_;
    std::unique_ptr<panels::Panel> panel_;
    std::vector<WindowInfo> windows_;
    std::vector<GaugeInfo> gauges_;
    // The gauge each pointer holds; a pointer that holds none is not kept.
    std::map<std::string, int> pressed_;
    std::deque<SentEvent> recent_;
    uint64_t events_sent_ = 0, steps_ = 0;
    std::vector<SoundPlayed> sounds_;
    std::vector<std::string> faults_;
    base::Image no_picture_;
    // Added to each gauge's own count, which starts again when the panel is
    // opened again: so the numbers only grow.
    std::vector<uint64_t> versions_before_;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_HOSTED_PANEL_H
