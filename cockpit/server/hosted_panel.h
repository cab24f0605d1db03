// The live panel on our panel host: a layout loaded into a Host with the
// systems model (host::Panel), driven by the server.
#ifndef KSV80_COCKPIT_HOSTED_PANEL_H
#define KSV80_COCKPIT_HOSTED_PANEL_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cockpit/server/live_panel.h"
#include "host/host.h"
#include "host/panel.h"
#include "model/systems_model.h"

namespace cockpit {

class HostedPanel : public LivePanel {
public:
    // Loads the layout (throws cockpit::LayoutError as host::open_panel does).
    HostedPanel(std::string layout_file, std::vector<std::string> folders, model::State state);

    const std::vector<WindowInfo>& windows() const override { return windows_; }
    bool window_visible(int window) const override { return panel_->visible(window); }
    void show_window(int window, bool shown) override { panel_->set_visible(window, shown); }
    host::Image window_picture(int window) override;
    const std::vector<GaugeInfo>& gauges() const override { return gauges_; }
    const host::Image& framebuffer(int gauge) const override;
    uint64_t pixels_version(int gauge) const override;
    host::Box dirty_box(int gauge) const override;

    void frame() override;
    void press(int gauge, int x, int y) override;
    void move(int gauge, int x, int y) override;
    void release() override;
    int32_t cursor(int gauge, int x, int y) const override;
    uint32_t tooltip(int gauge, int x, int y) const override;

    double token(uint32_t id) const override { return host_.token(id); }
    void set_token(uint32_t id, double value) override { host_.set_token(id, value); }
    std::vector<host::KeyEvent> recent_events() const override;
    void send_event(uint32_t id, int32_t value) override;

    std::vector<SoundPlayed> take_sounds() override;
    const std::vector<uint8_t>* sound_resource(int gauge, uint32_t id) override;

    std::string state() const override;
    void restart(const std::string& state) override;

    // What the panel could not show as asked (a missing window picture).
    const std::vector<std::string>& warnings() const { return panel_->warnings(); }
    // What the host found wrong with a module since the last call (a write
    // past a text buffer, a malformed mouse list), each once.
    std::vector<std::string> take_faults();

private:
    static constexpr std::size_t kRecentEvents = 200;

    void open(model::State state);
    host::Gauge& gauge(int index) const {
        return *panel_->gauges()[static_cast<std::size_t>(index)].gauge;
    }
    bool clickable(int index) const;
    // Takes the host's new key events and sounds into this panel's records;
    // sounds played during a mouse action are the pressed gauge's.
    void collect(int acting_gauge);

    std::string layout_file_;
    std::vector<std::string> folders_;
    host::Host host_;
    std::unique_ptr<host::Panel> panel_;
    std::vector<WindowInfo> windows_;
    std::vector<GaugeInfo> gauges_;
    int pressed_ = -1;
    std::deque<host::KeyEvent> recent_;
    std::vector<SoundPlayed> sounds_;
    std::vector<std::string> faults_;
    host::Image no_picture_;
    // Added to each gauge's own count, which starts again when the panel is
    // opened again: so the numbers only grow.
    std::vector<uint64_t> versions_before_;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_HOSTED_PANEL_H
