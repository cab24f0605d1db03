// The mouse engine: a module's mouse area list checked and bound at install,
// then clicks, held buttons, drags, tooltips and cursors.
#include <cstdio>

#include "host/guard.h"
#include "host/host.h"

namespace host {
namespace {

// Bounds the walk through a list without an end record, since install gets a bare pointer and no
// count.
constexpr int max_records = 4096;

const char* record_name(uint32_t kind) {
    switch (kind) {
        case MOUSE_RECT_EOL: return "list end";
        case MOUSE_RECT_PARENT: return "parent area";
        case MOUSE_RECT_CHILD: return "child area";
        case MOUSE_RECT_END_PARENT: return "parent end";
    }
    return "record";
}

bool box_is_zero(const MOUSEBOX& b) {
    return b.x == 0 && b.y == 0 && b.width == 0 && b.height == 0;
}

// What is wrong with one record on its own, or "" if nothing.
std::string record_problem(const MOUSERECT& r) {
    switch (r.rect_type) {
        case MOUSE_RECT_PARENT:
            if (r.cursor != CURSOR_NONE) return "a parent area has a cursor (must be -1)";
            if (r.mouse_flags != 0) return "a parent area has mouse flags";
            if (r.event_id != 0 || r.handler != nullptr)
                return "a parent area has a key event or a handler";
            break;
        case MOUSE_RECT_CHILD:
            if (r.help_id != 0) return "a child area has a help id";
            // Both sides are truth values, so equal ones mean that neither or both are set.
            if ((r.event_id != 0) == (r.handler != nullptr))
                return "a child area needs exactly one of a key event and a mouse handler";
            if (r.box.width < 0 || r.box.height < 0) return "a child area has a negative size";
            break;
        case MOUSE_RECT_END_PARENT:
        case MOUSE_RECT_EOL:
            if (!box_is_zero(r.box) || r.cursor != CURSOR_NONE || r.help_id != 0 ||
                r.mouse_flags != 0 || r.event_id != 0 || r.handler != nullptr)
                return std::string("a ") + record_name(r.rect_type) +
                       " must have box 0, cursor -1 and all other words 0";
            break;
        default: return "unknown record kind " + std::to_string(r.rect_type);
    }
    // All four known kinds get here through their break, so this check holds for each of them.
    if (r.reserved != 0) return "the last word is not 0";
    return "";
}

}  // namespace

// Walks the records once, with the open parents as a stack, and builds the areas in a local list
// that replaces areas_ only after the end record. A failure on the way leaves areas_ empty,
// unregistered and marked as rejected, so the former list does not live on behind a bad one. A
// good list still has to be registered before it reacts to anything.
void Gauge::mouse_list_install(MOUSERECT* list, GAUGEHDR* gauge, PIXPOINT* size) {
    log_call(Service::mouse_list_install,
             {logged_address(list), logged_address(gauge), logged_address(size)});
    areas_.clear();
    mouse_registered_ = false;
    // Until the list is taken: its registration then says nothing more.
    mouse_list_rejected_ = true;
    if (list == nullptr || size == nullptr) {
        fault(FaultKind::mouse_list,
              "mouse_list_install: the mouse area list or the picture size is missing");
        return;
    }
    gauge_width_ = size->x;
    gauge_height_ = size->y;

    std::vector<MouseArea> areas;
    std::vector<int> open;  // indices into areas of the open parent areas
    auto fail = [&](int index, const std::string& why) {
        fault(FaultKind::mouse_list, "mouse area list, record " + std::to_string(index) + " (" +
                                         record_name(list[index].rect_type) + "): " + why);
    };
    for (int i = 0;; ++i) {
        if (i >= max_records) {
            fault(FaultKind::mouse_list, "mouse area list: no list end within " +
                                             std::to_string(max_records) + " records");
            return;
        }
        const MOUSERECT& r = list[i];
        if (std::string why = record_problem(r); !why.empty()) return fail(i, why);
        if (i == 0 && r.rect_type != MOUSE_RECT_PARENT)
            return fail(i, "the list must start with the outer parent area");
        if (r.rect_type == MOUSE_RECT_EOL) {
            if (!open.empty()) return fail(i, "the list ends inside an open parent area");
            break;
        }
        // With the first record known to be a parent, this check keeps open non-empty for each
        // child and parent end below, which open.back() and open.pop_back() rely on.
        if (open.empty() && i > 0)
            return fail(i, "only a list end may follow the outer parent end");
        if (r.rect_type == MOUSE_RECT_PARENT) {
            if (open.size() == 2) return fail(i, "parent areas nest deeper than outer and inner");
            MouseArea a;
            a.index = i;
            a.parent = true;
            // A parent's box is taken as it stands, also for an inner parent; only children are
            // shifted by their parent's corner.
            a.x = r.box.x;
            a.y = r.box.y;
            a.width = r.box.width;
            a.height = r.box.height;
            a.help_id = r.help_id;
            // This is a place in areas, while index is a record number. The two drift apart after
            // an inner parent end, which takes up a record but adds no area.
            a.parent_area = open.empty() ? -1 : open.back();
            a.covers_gauge = r.box.width == 0 && r.box.height == 0;
            // Only the parent's own reach becomes the whole gauge. Its box corner still shifts its
            // children: a parent box of 10, 5, 0, 0 with a child at 3, 4 puts that child at 13, 9.
            if (a.covers_gauge) {
                a.x = 0;
                a.y = 0;
                a.width = gauge_width_;
                a.height = gauge_height_;
            }
            areas.push_back(a);
            open.push_back(static_cast<int>(areas.size()) - 1);
        } else if (r.rect_type == MOUSE_RECT_CHILD) {
            // The reference points into areas, so it must not be used after the push_back below,
            // which may move the elements.
            const MouseArea& parent = areas[static_cast<size_t>(open.back())];
            MouseArea a;
            a.index = i;
            // A child's box is relative to its parent's top-left corner, also
            // where the parent covers the gauge.
            a.x = list[parent.index].box.x + r.box.x;
            a.y = list[parent.index].box.y + r.box.y;
            a.width = r.box.width;
            a.height = r.box.height;
            a.cursor = r.cursor;
            a.flags = r.mouse_flags;
            a.event_id = r.event_id;
            a.handler = r.handler;
            a.parent_area = open.back();
            areas.push_back(a);
        } else {  // parent end
            open.pop_back();
        }
    }
    if (areas.empty()) fault(FaultKind::mouse_list, "mouse area list: empty");
    mouse_list_rejected_ = areas.empty();
    // The move comes last because the lines above still read areas.
    areas_ = std::move(areas);
    (void)gauge;
}

// Switches on the areas that the last install left in areas_; the arguments go only into the log.
void Gauge::mouse_list_register(MOUSERECT* list, GAUGEHDR* gauge) {
    log_call(Service::mouse_list_register, {logged_address(list), logged_address(gauge)});
    if (areas_.empty()) {
        // A list that install rejected is reported once, there.
        if (!mouse_list_rejected_)
            fault(FaultKind::call_order, "mouse_list_register of a list that is not installed");
        return;
    }
    mouse_registered_ = true;
}

// The areas stay installed, so a later register can switch them on again without another install.
void Gauge::mouse_list_unregister(MOUSERECT* list, GAUGEHDR* gauge) {
    log_call(Service::mouse_list_unregister, {logged_address(list), logged_address(gauge)});
    mouse_registered_ = false;
}

// The first child in list order wins where boxes overlap, and one shared bit between its flags and
// the action is enough. The pointer leads into areas_ and holds only until the next install.
const MouseArea* Gauge::child_at(int x, int y, FLAGS32 action) const {
    if (!mouse_registered_) return nullptr;
    for (const MouseArea& a : areas_)
        if (!a.parent && (a.flags & action) && a.contains(x, y)) return &a;
    return nullptr;
}

// The handler gets the point relative to the area's corner: 25, 12 in an area at 20, 10 arrives as
// 5, 2. It also gets all of the area's flags, not just the bit that led here. Install has made
// sure that an area without a handler has a key event.
void Gauge::act(const MouseArea& area, int x, int y) {
    if (area.handler != nullptr) {
        // Points far outside the box wrap as 32-bit differences do.
        PIXPOINT point{static_cast<int32_t>(static_cast<int64_t>(x) - area.x),
                       static_cast<int32_t>(static_cast<int64_t>(y) - area.y)};
        Host::Calling calling(host_, this);
        guarded("a mouse handler", [&] { area.handler(&point, area.flags); });
    } else {
        // The host sends a child area's event by itself: not a call of the module.
        host_.send_event(KeyEvent{area.event_id, 0});
    }
}

void Gauge::click(int x, int y) {
    if (const MouseArea* a = child_at(x, y, MOUSE_LEFTSINGLE)) act(*a, x, y);
}

void Gauge::hold(int x, int y, int ticks) {
    // A hold is a press (the left-click bit) and its ticks (the repeat bit).
    const MouseArea* a = child_at(x, y, MOUSE_LEFTSINGLE | MOUSE_REPEAT);
    if (a == nullptr) return;
    // An area with the repeat bit acts once a tick, so 5 ticks give 5 calls and 0 ticks none; one
    // with only the left-click bit acts once whatever the ticks.
    int times = (a->flags & MOUSE_REPEAT) ? ticks : 1;
    for (int i = 0; i < times; ++i) act(*a, x, y);
}

void Gauge::drag(const std::vector<std::pair<int, int>>& points) {
    if (points.empty()) return;
    // The first point alone picks the area, which then gets each point of the drag, also those
    // outside its box.
    const MouseArea* a = child_at(points[0].first, points[0].second, MOUSE_LEFTDRAG);
    if (a == nullptr) return;
    for (const auto& [x, y] : points) act(*a, x, y);
}

// Starts a hold, a drag or both, which tick and move carry on until release. Both areas are looked
// up and copied before either acts, because a handler may install another list and so replace
// areas_; act then works on the copies.
void Gauge::press(int x, int y) {
    release();
    const MouseArea* held = child_at(x, y, MOUSE_LEFTSINGLE | MOUSE_REPEAT);
    const MouseArea* dragged = child_at(x, y, MOUSE_LEFTDRAG);
    // A place in the list can be checked against a later list, which a pointer into the old one
    // could not.
    auto place = [this](const MouseArea* a) { return static_cast<int>(a - areas_.data()); };
    if (held != nullptr) {
        held_ = place(held);
        held_area_ = *held;
        held_x_ = x;
        held_y_ = y;
    }
    if (dragged != nullptr) {
        dragged_ = place(dragged);
        dragged_area_ = *dragged;
    }
    // An area that is both acts once for the press.
    if (held != nullptr) act(held_area_, x, y);
    if (dragged != nullptr && dragged != held) act(dragged_area_, x, y);
}

// Finds the pressed area again in the present list, or gives null when nothing is pressed, the
// list is unregistered or shorter, or another area now stands in that place.
const MouseArea* Gauge::live_area(int place, const MouseArea& as_pressed) const {
    if (place < 0 || !mouse_registered_ || static_cast<size_t>(place) >= areas_.size())
        return nullptr;
    const MouseArea& a = areas_[static_cast<size_t>(place)];
    // A list installed again since the press is another list.
    if (a.index != as_pressed.index || a.handler != as_pressed.handler ||
        a.event_id != as_pressed.event_id || a.flags != as_pressed.flags)
        return nullptr;
    return &a;
}

void Gauge::tick() {
    const MouseArea* a = live_area(held_, held_area_);
    // The repeat goes to the point of the press, wherever the pointer has moved since. A held area
    // without the repeat bit has already acted in press and does nothing more.
    if (a != nullptr && (a->flags & MOUSE_REPEAT)) act(*a, held_x_, held_y_);
}

void Gauge::move(int x, int y) {
    // The box is not tested, so a drag goes on when the pointer leaves the area.
    if (const MouseArea* a = live_area(dragged_, dragged_area_)) act(*a, x, y);
}

// Only forgets the places, with no call to the module; -1 is what live_area takes as nothing
// pressed.
void Gauge::release() {
    held_ = -1;
    dragged_ = -1;
}

uint32_t Gauge::tooltip(int x, int y) const {
    if (!mouse_registered_) return 0;
    uint32_t help = 0;
    int depth = -1;
    for (const MouseArea& a : areas_) {
        if (!a.parent || a.help_id == 0 || !a.contains(x, y)) continue;
        // Parents nest two deep at most, so the outer one has depth 0 and an inner one depth 1.
        // The deepest parent with a help id wins, and over an inner parent without one the outer
        // parent's help shows.
        int d = a.parent_area < 0 ? 0 : 1;
        if (d > depth) {
            depth = d;
            help = a.help_id;
        }
    }
    return help;
}

// Takes the first child under the point whatever its flags, so the cursor can come from an area
// that does not react to a click.
int32_t Gauge::cursor(int x, int y) const {
    if (!mouse_registered_) return -1;
    for (const MouseArea& a : areas_)
        if (!a.parent && a.contains(x, y)) return a.cursor;
    return -1;
}

}  // namespace host
