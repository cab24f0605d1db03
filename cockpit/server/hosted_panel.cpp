/*
 * Turns the server's calls, made by gauge index, into calls on the gauges of one panel, and keeps
 * what comes out of them for the server to fetch. Mouse input first checks that the gauge can be
 * worked, then goes through guarded_call, so that a crash stops that gauge alone; collect then
 * empties the host's logs into the records of events, sounds and faults. The holds in pressed_ tie
 * a pointer to one gauge and decide who may press, move or wheel it. Both the constructor and
 * restart build the panel through open, which keeps the window and gauge lists of the first time,
 * so an index means the same gauge after a restart.
 */
#include "cockpit/server/hosted_panel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "host/guard.h"

namespace cockpit {

HostedPanel::HostedPanel(std::string layout_file, std::vector<std::string> folders,
                         model::State state)
    : layout_file_(std::move(layout_file)), folders_(std::move(folders)) {
    try {
        layout_ = layout::read_layout(layout_file_);
    } catch (const layout::LayoutError&) {
        throw;
    } catch (const std::exception& e) {
        throw layout::LayoutError(layout_file_, 0, e.what());
    }
    open(layout_, state);
}

void HostedPanel::open(const layout::Layout& layout, model::State state) {
    // Holds belong to the gauges about to go; they are dropped without a release being sent.
    pressed_.clear();
    if (panel_) {
        // The numbers go on beyond the old gauges' (past them, so that a
        // reader sees a jump and takes every pixel as changed).
        for (std::size_t i = 0; i < versions_before_.size() && i < panel_->gauges().size(); ++i)
            versions_before_[i] += gauge(static_cast<int>(i)).pixels_version() + 1;
    }
    // The old panel must be gone before the new one is built on the same host_; the assignment
    // below alone would build the new one first. If building throws, panel_ stays null.
    panel_.reset();
    panel_ = std::make_unique<panels::Panel>(host_, layout, layout_file_, folders_, state);
    panel_->contain_faults(true);
    // Never shorter: a panel opened without its gauges (a failed restart)
    // keeps the numbers its gauges will go on from.
    if (versions_before_.size() < panel_->gauges().size())
        versions_before_.resize(panel_->gauges().size(), 0);
    // Also taken when a panel without gauges is opened after a failed restart: gauges_ then still
    // lists them all, which stopped() relies on. Faults not yet taken are kept in either case.
    if (!gauges_.empty()) {
        recent_.clear();
        sounds_.clear();
        return;  // the same windows and gauges as before
    }
    windows_.clear();
    for (const layout::Window& w : panel_->layout().windows) {
        auto [width, height] = panel_->window_size(w.number);
        windows_.push_back(
            WindowInfo{window_id(w.number), w.number, w.title, w.ident, width, height, w.position});
    }
    gauges_.clear();
    for (const panels::Panel::Placed& p : panel_->gauges()) {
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

base::Image HostedPanel::window_picture(int window) { return panel_->draw_background(window); }

const base::Image& HostedPanel::framebuffer(int index) const {
    // A negative index turns into a huge unsigned number, so this one comparison refuses both
    // ends. The empty picture is a member because a reference to it is returned.
    if (static_cast<std::size_t>(index) >= panel_->gauges().size()) return no_picture_;
    const host::Gauge& g = gauge(index);
    return g.drawn() ? g.framebuffer() : no_picture_;
}

bool HostedPanel::running(int index) const {
    // The range is tested first, since gauge() itself checks nothing.
    return index >= 0 && static_cast<std::size_t>(index) < panel_->gauges().size() &&
           !panel_->stopped(gauge(index));
}

bool HostedPanel::clickable(int index) const {
    return running(index) && panel_->shown(gauge(index));
}

template <typename Body>
void HostedPanel::guarded_call(int index, Body&& body) const {
    host::Gauge& g = gauge(index);
    try {
        body(g);
    } catch (const host::ModuleCrash& e) {
        panel_->stop(g, g.label() + ": " + e.what());
    }
}

uint64_t HostedPanel::pixels_version(int index) const {
    // Read before the range check: while a failed restart has left no gauges, the number stays at
    // the base instead of falling back.
    const uint64_t before = versions_before_[static_cast<std::size_t>(index)];
    if (static_cast<std::size_t>(index) >= panel_->gauges().size()) return before;
    return before + gauge(index).pixels_version();
}

std::vector<base::Box> HostedPanel::dirty_boxes(int index) const {
    if (static_cast<std::size_t>(index) >= panel_->gauges().size()) return {};
    return gauge(index).dirty_boxes();
}

void HostedPanel::step() {
    // Counted first, so that events collected below carry this step's number.
    ++steps_;
    // A held button's tick comes first, so what it sends is in this step.
    for (const auto& [pointer, index] : pressed_) {
        // A gauge that stopped while held keeps its entry in pressed_ until the pointer lets go,
        // so it has to be checked at each step.
        if (running(index)) guarded_call(index, [](host::Gauge& g) { g.tick(); });
        collect(index);
    }
    panel_->step();
    collect(-1);
}

bool HostedPanel::press(const std::string& pointer, int index, int x, int y) {
    // Ends the pointer's own hold first, so that the loop below finds only other pointers. False
    // means another pointer holds the gauge; a press on a gauge that cannot be clicked returns
    // true but records no hold.
    release(pointer);
    for (const auto& [other, held] : pressed_)
        if (held == index) return false;
    if (!clickable(index)) return true;
    pressed_[pointer] = index;
    guarded_call(index, [&](host::Gauge& g) { g.press(x, y); });
    collect(index);
    return true;
}

void HostedPanel::move(const std::string& pointer, int index, int x, int y) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end() || it->second != index || !running(index)) return;
    guarded_call(index, [&](host::Gauge& g) { g.move(x, y); });
    collect(index);
}

void HostedPanel::release(const std::string& pointer) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    int index = it->second;
    // Erased before the call, so the hold is over even if the gauge crashes in it.
    pressed_.erase(it);
    if (running(index)) guarded_call(index, [](host::Gauge& g) { g.release(); });
}

namespace {

// What the wheel works at a point: the child area there, and for an arrow
// area the arrow of its group pointing the wheel's way (nearest the point);
// for a lever dragged, that area itself.
struct WheelTarget {
    const host::MouseArea* area = nullptr;
    bool drag = false;
    bool vertical = true;
};

WheelTarget wheel_target(const host::Gauge& g, int x, int y, int notches) {
    const std::vector<host::MouseArea>& areas = g.mouse_areas();
    const host::MouseArea* under = nullptr;
    for (const host::MouseArea& a : areas)
        if (!a.parent && a.contains(x, y)) {
            under = &a;
            break;
        }
    if (under == nullptr) return {};
    // Cursors: 1 up, 2 down, 3 left, 4 right.
    if (under->flags & MOUSE_LEFTDRAG)
        return {under, true, under->cursor != 3 && under->cursor != 4};
    if (under->cursor < 1 || under->cursor > 4) return {};
    bool vertical = under->cursor <= 2;
    // Only the sign of notches matters here: -2 over a right arrow (4) is horizontal and looks for
    // the left arrow (3) of the same group.
    int32_t wanted = notches > 0 ? (vertical ? 1 : 4) : (vertical ? 2 : 3);
    const host::MouseArea* target = nullptr;
    int64_t best = 0;
    for (const host::MouseArea& a : areas) {
        if (a.parent || a.cursor != wanted || a.parent_area != under->parent_area ||
            !(a.flags & MOUSE_LEFTSINGLE))
            continue;
        // Squared distance to the area's centre, in 64 bits so that the products do not overflow.
        // An area containing the point counts as 0 however far its centre is, and on a tie the
        // earlier area stays.
        int64_t dx = int64_t{a.x} + a.width / 2 - x, dy = int64_t{a.y} + a.height / 2 - y;
        if (a.contains(x, y)) dx = dy = 0;
        if (target == nullptr || dx * dx + dy * dy < best) target = &a, best = dx * dx + dy * dy;
    }
    // The area is null if the group has no such arrow; callers take that as nothing to work.
    return {target, false, vertical};
}

}  // namespace

bool HostedPanel::wheel_acts(int index, int x, int y) const {
    if (!clickable(index)) return false;
    const host::Gauge& g = gauge(index);
    // Tries both directions, as a group may have an arrow for one only.
    return wheel_target(g, x, y, 1).area != nullptr || wheel_target(g, x, y, -1).area != nullptr;
}

LivePanel::Wheeled HostedPanel::wheel(int index, int x, int y, int notches) {
    Wheeled refused;
    refused.taken = false;
    // Any hold on the gauge refuses the wheel, whichever pointer has it. Where there is merely
    // nothing to work, a default Wheeled is returned instead.
    for (const auto& [pointer, held] : pressed_)
        if (held == index) return refused;
    if (!clickable(index) || notches == 0) return {};
    const WheelTarget target = wheel_target(gauge(index), x, y, notches);
    if (target.area == nullptr) return {};
    Wheeled done;
    if (target.drag) {
        // From the point, up (or right) for notches towards up: the lever
        // follows the pointer as in the pilot's own drag.
        const int step = notches * wheel_drag_pixels;
        // Screen y grows downwards, so positive notches subtract: 2 notches from y 100 end at 100
        // - 2 * wheel_drag_pixels. Negative ones go down or left.
        done.dragged = {{x, y}, target.vertical ? std::pair{x, y - step} : std::pair{x + step, y}};
        done.x = x, done.y = y;
        guarded_call(index, [&](host::Gauge& gg) { gg.drag(done.dragged); });
        collect(index);
        return done;
    }
    const host::MouseArea* a = target.area;
    // The click lands under the pointer if the arrow is there, else at the arrow's centre: x 40
    // and width 11 give 45.
    done.x = a->contains(x, y) ? x : a->x + a->width / 2;
    done.y = a->contains(x, y) ? y : a->y + a->height / 2;
    // One click for each notch, ending early if the gauge stops; the click it crashed in is still
    // counted.
    for (; done.clicks < std::abs(notches) && running(index); ++done.clicks) {
        guarded_call(index, [&](host::Gauge& gg) { gg.click(done.x, done.y); });
        collect(index);
    }
    return done;
}

int32_t HostedPanel::cursor(int index, int x, int y) const {
    // Stays -1 if the gauge cannot be clicked or crashes before it answers; tooltip does the same
    // with 0.
    int32_t cursor = -1;
    if (clickable(index)) guarded_call(index, [&](host::Gauge& g) { cursor = g.cursor(x, y); });
    return cursor;
}

uint32_t HostedPanel::tooltip(int index, int x, int y) const {
    uint32_t help = 0;
    if (clickable(index)) guarded_call(index, [&](host::Gauge& g) { help = g.tooltip(x, y); });
    return help;
}

std::vector<LivePanel::SentEvent> HostedPanel::recent_events() const {
    return {recent_.begin(), recent_.end()};
}

void HostedPanel::send_event(uint32_t id, int32_t value) {
    host_.send_event(host::KeyEvent{id, value});
    collect(-1);
}

// Each host log is cleared once read, or the next call would record its entries again. Pass -1
// when no single gauge is acting.
void HostedPanel::collect(int acting_gauge) {
    // The host logs every call a module makes, for scenarios; a server running
    // for hours keeps none of it. What the host found wrong is handed on once.
    for (const auto& g : host_.gauges()) g->clear_calls();
    for (const host::Fault& f : host_.faults()) faults_.push_back(f.text);
    host_.clear_faults();
    for (const host::KeyEvent& e : host_.events()) {
        // Numbers start at 1 and run on through restarts, though open empties the list, so a gap
        // shows a reader that events were dropped.
        recent_.push_back(SentEvent{++events_sent_, steps_, e.id, e.value});
        if (recent_.size() > recent_events_kept) recent_.pop_front();
    }
    host_.clear_events();
    for (const host::SoundCall& call : host_.sound().log()) {
        if (call.operation != KSV80_SOUND_PLAY) continue;
        int owner = acting_gauge;
        // Outside a mouse action: the first gauge whose module has the sound.
        for (int i = 0; owner < 0 && i < static_cast<int>(panel_->gauges().size()); ++i)
            if (gauge(i).sound_resource(call.resource_id) != nullptr) owner = i;
        // A sound that no gauge's module has is dropped.
        if (owner >= 0) sounds_.push_back(SoundPlayed{owner, call.resource_id});
    }
    host_.sound().clear_log();
}

std::vector<std::string> HostedPanel::take_faults() {
    std::vector<std::string> out;
    // The swap leaves the member empty, so each entry is handed out once; take_sounds works the
    // same way.
    out.swap(faults_);
    return out;
}

std::vector<LivePanel::SoundPlayed> HostedPanel::take_sounds() {
    std::vector<SoundPlayed> out;
    out.swap(sounds_);
    return out;
}

const std::vector<uint8_t>* HostedPanel::sound_resource(int index, uint32_t id) {
    if (static_cast<std::size_t>(index) >= panel_->gauges().size()) return nullptr;
    return gauge(index).sound_resource(id);
}

std::vector<LivePanel::Stopped> HostedPanel::stopped() const {
    std::vector<Stopped> out;
    if (!lost_.empty()) {
        // The panel has no gauges now, so gauge(i) must not be called; the kept list supplies the
        // indexes, all with the same reason.
        for (int i = 0; i < static_cast<int>(gauges_.size()); ++i) out.push_back({i, lost_});
        return out;
    }
    for (const panels::Panel::Stopped& s : panel_->stopped_gauges())
        for (int i = 0; i < static_cast<int>(gauges_.size()); ++i)
            if (&gauge(i) == s.gauge) out.push_back({i, s.why});
    return out;
}

std::string HostedPanel::state() const { return std::string(model::state_name(panel_->state())); }

std::string HostedPanel::layout_file() const {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(layout_file_, failed);
    // The error_code form does not throw; on failure the name is returned as it was given.
    return failed ? layout_file_ : whole.lexically_normal().generic_string();
}

void HostedPanel::restart(const std::string& state) {
    std::optional<model::State> s = model::parse_state(state);
    if (!s) throw std::invalid_argument("no state " + state);
    // What can be known before the running gauges go: every module is there.
    for (const layout::Window& w : layout_.windows)
        for (const layout::GaugeEntry& entry : w.gauges)
            if (!host::find_module(folders_, entry.module, 1))
                throw std::runtime_error("module " + entry.module + " can no longer be found (" +
                                         layout_file_ + ":" + std::to_string(entry.line) + ")");
    // Must be read now, because open destroys the panel that knows it.
    model::State old = panel_->state();
    try {
        open(layout_, *s);
        lost_.clear();
        return;
    } catch (const std::exception& e) {
        std::string why = e.what();
        try {
            open(layout_, old);
            lost_.clear();
        } catch (const std::exception& again) {
            // The windows and the model run on; no gauge can.
            layout::Layout bare = layout_;
            // Only the copy loses its gauges; layout_ keeps them, so a later restart can try them
            // all again.
            for (layout::Window& w : bare.windows) w.gauges.clear();
            open(bare, old);
            lost_ = std::string("the gauges could not be started again: ") + again.what();
        }
        // Thrown even when the old state runs again, with the first failure's text, so the caller
        // learns that the new state was not reached.
        throw std::runtime_error(why);
    }
}

}  // namespace cockpit
