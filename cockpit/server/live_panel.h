// What the cockpit server needs of the running panel: its windows and gauges,
// a step, the live mouse, tokens, key events and sounds. The panel host
// provides it (hosted_panel.cpp); the server's API is written against this.
#ifndef KSV80_COCKPIT_SERVER_LIVE_PANEL_H
#define KSV80_COCKPIT_SERVER_LIVE_PANEL_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "base/raster.h"

namespace cockpit {

// A window's id as the API and the page name it: its number in two digits
// ("00", as WindowNN).
inline std::string window_id(int number) {
    std::string digits = std::to_string(number);
    return number >= 0 && number < 10 ? "0" + digits : digits;
}

class LivePanel {
public:
    struct WindowInfo {
        std::string id;  // "00", as WindowNN
        int index = 0;
        std::string title, ident;
        int width = 0, height = 0;  // panel units
        int position = 0;           // 0..8: where on the screen (rows of three from the top left)
    };
    struct GaugeInfo {
        std::string name;   // as the page and the API address it: "KSV80_PLG", "KSV80_PLG@2"
        std::string gauge;  // the gauge name of its header
        int window = 0;
        int x = 0, y = 0, width = 0, height = 0;  // panel units of the window
        int pixel_width = 0, pixel_height = 0;    // its background picture
    };
    struct SoundPlayed {
        int gauge = 0;
        uint32_t resource = 0;
    };
    // A key event sent: the how-manyth since the start (from 1), in which
    // step (the steps run before it, counted from the start).
    struct SentEvent {
        uint64_t seq = 0, step = 0;
        uint32_t id = 0;
        int32_t value = 0;
    };
    // A gauge whose code crashed: it is called no more, the rest run on.
    struct Stopped {
        int gauge = 0;
        std::string why;
    };

    virtual ~LivePanel() = default;

    virtual const std::vector<WindowInfo>& windows() const = 0;
    virtual bool window_visible(int window) const = 0;
    virtual void show_window(int window, bool shown) = 0;
    // The window's picture at its size: its layout picture, or panel grey.
    virtual base::Image window_picture(int window) = 0;

    virtual const std::vector<GaugeInfo>& gauges() const = 0;
    // The gauge as its last draw left it (empty before its first draw).
    virtual const base::Image& framebuffer(int gauge) const = 0;
    // A number that grows by one with each draw that redraws pixels of the
    // gauge (and by more when the panel is opened again), and the boxes of
    // the pixels the last such draw redrew: a reader that saw the number one
    // below knows that nothing outside them changed since.
    virtual uint64_t pixels_version(int gauge) const = 0;
    virtual std::vector<base::Box> dirty_boxes(int gauge) const = 0;

    // One step: a model step, every gauge's update, and the draw of every
    // gauge of a visible window; a held button's repeat area acts once more.
    virtual void step() = 0;

    // The left button, live, in gauge pixels: a press acts as a click (and as
    // the first tick of a hold, and the first point of a drag); each step
    // while held is a tick; a move while held is a drag point.
    //
    // Each page has a pointer of its own, named by the page ("" for a client
    // that names none): a press, hold or drag of one pointer is not ended or
    // moved by another's. A gauge held by one pointer is not pressed by
    // another until it lets go: press() then answers false and does nothing.
    virtual bool press(const std::string& pointer, int gauge, int x, int y) = 0;
    virtual void move(const std::string& pointer, int gauge, int x, int y) = 0;
    virtual void release(const std::string& pointer) = 0;
    // The mouse wheel over an area with an arrow cursor: each notch (up
    // positive) a click on the arrow of that area's group pointing the
    // wheel's way (up or right for up, down or left for down), the nearest
    // to the point. Elsewhere it does nothing. False (and nothing done) while
    // a pointer holds the gauge.
    // The wheel at a point of a gauge, NOTCHES towards up (or right), as the
    // pilot's mouse would work it: over an arrow area, the clicks of the
    // arrow pointing that way; over a lever dragged, a short drag from the
    // point (wheel_drag_pixels a notch).
    struct Wheeled {
        bool taken = true;  // false: another pointer holds the gauge
        int x = 0, y = 0;   // where it clicked
        int clicks = 0;
        std::vector<std::pair<int, int>> dragged;  // the drag's points, if it dragged
    };
    static constexpr int wheel_drag_pixels = 2;
    virtual Wheeled wheel(int gauge, int x, int y, int notches) = 0;
    // Whether the wheel does anything at that point.
    virtual bool wheel_acts(int gauge, int x, int y) const = 0;
    // The gauge the pointer holds, -1 for none; the pointer holding the gauge.
    virtual int held(const std::string& pointer) const = 0;
    virtual std::optional<std::string> holder(int gauge) const = 0;
    virtual int32_t cursor(int gauge, int x, int y) const = 0;
    virtual uint32_t tooltip(int gauge, int x, int y) const = 0;

    virtual double token(uint32_t id) const = 0;
    virtual void set_token(uint32_t id, double value) = 0;
    // The key events sent lately (by gauges, by the host for child areas,
    // and by send_event), oldest first.
    virtual std::vector<SentEvent> recent_events() const = 0;
    virtual void send_event(uint32_t id, int32_t value) = 0;

    // The sounds played since the last call.
    virtual std::vector<SoundPlayed> take_sounds() = 0;
    // A "SOUND" resource of the gauge's module, or nullptr.
    virtual const std::vector<uint8_t>* sound_resource(int gauge, uint32_t id) = 0;

    // The gauges stopped by a fault, in the order they stopped.
    virtual std::vector<Stopped> stopped() const = 0;

    // The systems model's state; restart() puts the panel in that state,
    // or throws std::exception saying why it cannot and leaves it running as
    // it was.
    virtual std::string state() const = 0;
    // The layout file, as a path a scenario may name from anywhere.
    virtual std::string layout_file() const = 0;
    virtual void restart(const std::string& state) = 0;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_LIVE_PANEL_H
