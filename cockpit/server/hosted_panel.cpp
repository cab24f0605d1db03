#include "cockpit/server/hosted_panel.h"

#include <cstdio>
#include <stdexcept>

namespace cockpit {
namespace {

std::string two_digits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

HostedPanel::HostedPanel(std::string layout_file, std::vector<std::string> folders,
                         model::State state)
    : layout_file_(std::move(layout_file)), folders_(std::move(folders)) {
    open(state);
}

void HostedPanel::open(model::State state) {
    pressed_ = -1;
    if (panel_) {
        // The numbers go on beyond the old gauges' (past them, so that a
        // reader sees a jump and takes every pixel as changed).
        for (std::size_t i = 0; i < versions_before_.size(); ++i)
            versions_before_[i] += gauge(static_cast<int>(i)).pixels_version() + 1;
    }
    panel_.reset();
    panel_ = host::open_panel(host_, layout_file_, folders_, state);
    versions_before_.resize(panel_->gauges().size(), 0);
    windows_.clear();
    for (const cockpit::Window& w : panel_->layout().windows) {
        auto [width, height] = panel_->window_size(w.number);
        windows_.push_back(WindowInfo{two_digits(w.number), w.number, w.title, w.ident, width,
                                      height, w.position});
    }
    gauges_.clear();
    for (const host::Panel::Placed& p : panel_->gauges()) {
        GaugeInfo g;
        g.name = p.gauge->name();
        g.gauge = p.entry->gauge;
        g.window = p.window;
        g.x = p.entry->x;
        g.y = p.entry->y;
        g.width = p.size.w;
        g.height = p.size.h;
        const std::vector<host::ElementState>& elements = p.gauge->elements();
        if (!elements.empty()) {
            g.pixel_width = elements.front().image.size.x;
            g.pixel_height = elements.front().image.size.y;
        }
        gauges_.push_back(g);
    }
    recent_.clear();
    sounds_.clear();
}

host::Image HostedPanel::window_picture(int window) { return panel_->draw_background(window); }

const host::Image& HostedPanel::framebuffer(int index) const {
    const host::Gauge& g = gauge(index);
    return g.drawn() ? g.framebuffer() : no_picture_;
}

uint64_t HostedPanel::pixels_version(int index) const {
    return versions_before_[static_cast<std::size_t>(index)] + gauge(index).pixels_version();
}

host::Box HostedPanel::dirty_box(int index) const { return gauge(index).dirty_box(); }

bool HostedPanel::clickable(int index) const { return panel_->shown(gauge(index)); }

void HostedPanel::frame() {
    // A held button's tick comes first, so what it sends is in this step.
    if (pressed_ >= 0) gauge(pressed_).tick();
    collect(pressed_);
    panel_->frame();
    collect(-1);
}

void HostedPanel::press(int index, int x, int y) {
    release();
    if (!clickable(index)) return;
    pressed_ = index;
    gauge(index).press(x, y);
    collect(index);
}

void HostedPanel::move(int index, int x, int y) {
    if (index != pressed_) return;
    gauge(index).move(x, y);
    collect(index);
}

void HostedPanel::release() {
    if (pressed_ >= 0) gauge(pressed_).release();
    pressed_ = -1;
}

int32_t HostedPanel::cursor(int index, int x, int y) const {
    return clickable(index) ? gauge(index).cursor(x, y) : -1;
}

uint32_t HostedPanel::tooltip(int index, int x, int y) const {
    return clickable(index) ? gauge(index).tooltip(x, y) : 0;
}

std::vector<host::KeyEvent> HostedPanel::recent_events() const {
    return {recent_.begin(), recent_.end()};
}

void HostedPanel::send_event(uint32_t id, int32_t value) {
    host_.send_event(host::KeyEvent{id, value});
    collect(-1);
}

void HostedPanel::collect(int acting_gauge) {
    // The host logs every call a module makes, for scenarios; a server running
    // for hours keeps none of it. What the host found wrong is handed on once.
    for (const auto& g : host_.gauges()) g->clear_calls();
    for (const std::string& f : host_.faults()) faults_.push_back(f);
    host_.clear_faults();
    for (const host::KeyEvent& e : host_.events()) {
        recent_.push_back(e);
        if (recent_.size() > kRecentEvents) recent_.pop_front();
    }
    host_.clear_events();
    for (const host::SoundCall& call : host_.sound().log()) {
        if (call.operation != KSV80_SOUND_PLAY) continue;
        int owner = acting_gauge;
        // Outside a mouse action: the first gauge whose module has the sound.
        for (int i = 0; owner < 0 && i < static_cast<int>(gauges_.size()); ++i)
            if (gauge(i).sound_resource(call.resource_id) != nullptr) owner = i;
        if (owner >= 0) sounds_.push_back(SoundPlayed{owner, call.resource_id});
    }
    host_.sound().clear_log();
}

std::vector<std::string> HostedPanel::take_faults() {
    std::vector<std::string> out;
    out.swap(faults_);
    return out;
}

std::vector<LivePanel::SoundPlayed> HostedPanel::take_sounds() {
    std::vector<SoundPlayed> out;
    out.swap(sounds_);
    return out;
}

const std::vector<uint8_t>* HostedPanel::sound_resource(int index, uint32_t id) {
    return gauge(index).sound_resource(id);
}

std::string HostedPanel::state() const { return std::string(model::state_name(panel_->state())); }

void HostedPanel::restart(const std::string& state) {
    std::optional<model::State> s = model::parse_state(state);
    if (!s) throw std::invalid_argument("no state " + state);
    open(*s);
}

}  // namespace cockpit
