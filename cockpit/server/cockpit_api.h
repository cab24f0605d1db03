// The cockpit's HTTP API and page, on a running panel:
//
//   GET  /                      the page (files of the web folder)
//   GET  /api/layout            windows, gauges, state, frame rate
//   GET  /api/names             the tokens and key events the model knows
//   GET  /api/frame?after=SEQ   long poll: what changed after SEQ (answers at
//                               once if anything did, else after the next frame
//                               that changes something, at most 20 s later)
//   GET  /api/gauge.png?name=N[&since=SEQ]  the gauge's pixels as last drawn
//                               (X-Frame: their SEQ); with since, only the boxes
//                               that changed after SEQ, stacked one under the
//                               other (X-Boxes: x,y,w,h;... where they go)
//   GET  /api/window.png?window=NN   the window's picture
//   GET  /api/pointer?gauge=N&x=&y=  cursor, help id and tooltip text there
//   POST /api/mouse             {"gauge", "action": press|move|release, "x", "y"}
//   GET  /api/tokens?ids=A,B    {"A": value, ...};  POST {"A": value, ...} sets
//   GET  /api/events            recent key events, oldest first; POST {"id", "value"} sends one
//   POST /api/windows           {"NN": true|false} shows or hides; answers every window
//   POST /api/control           {"paused": bool} | {"step": N} | {"state": NAME}
//   GET  /api/sound.wav?gauge=N&id=ID  a wave resource of the gauge's module
//   GET  /api/stats             frames run, their cost, what was sent
//
// A request the API cannot carry out is answered 4xx with a one-line reason
// and changes nothing.
#ifndef KSV80_COCKPIT_API_H
#define KSV80_COCKPIT_API_H

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cockpit/server/http_server.h"
#include "cockpit/server/live_panel.h"
#include "cockpit/server/pixel_patches.h"

namespace cockpit {

// The names of what the API reads and writes, from the systems model's table.
struct Vocabulary {
    struct Token {
        uint32_t id;
        std::string name, unit;
        double min, max;
    };
    struct Event {
        uint32_t id;
        std::string name, what;
    };
    std::vector<Token> tokens;
    std::vector<Event> events;
    std::vector<std::string> states;
};

class CockpitApi {
public:
    static constexpr int kFramesPerSecond = 18;
    static constexpr std::chrono::seconds kPollTimeout{20};

    CockpitApi(LivePanel& panel, Vocabulary vocabulary, std::filesystem::path web_root);

    // The server's handler.
    void handle(const HttpRequest& request, Reply reply);
    // One frame of the panel (unless paused), then the answers to the polls
    // waiting for it.
    void tick();

    // ---- What the server sent (for the figures in its log).
    struct Traffic {
        uint64_t frames = 0, requests = 0, bytes = 0, pixel_bytes = 0, pictures = 0;
        std::chrono::nanoseconds frame_time{0};
        std::chrono::nanoseconds picture_time{0};  // making the gauges' PNGs
    };
    const Traffic& traffic() const { return traffic_; }
    // Where /api/stats reads the bytes the server has written.
    void count_bytes_with(std::function<uint64_t()> bytes_sent) {
        bytes_sent_ = std::move(bytes_sent);
    }

private:
    struct Poll {
        uint64_t after;
        std::chrono::steady_clock::time_point deadline;
        Reply reply;
    };
    struct GaugeTrack {
        uint64_t version = 0;  // the change at which its pixels last changed
        host::Image last;      // the pixels the page was told of
        uint64_t seen = 0;     // the panel's pixel version of them
        // The tiles each of the latest changes touched, oldest first.
        struct Change {
            uint64_t version;
            TileMask tiles;
        };
        std::vector<Change> changes;
        uint64_t forgotten = 0;  // the newest change no longer kept
        // The last PNG made, of which version and boxes.
        uint64_t png_version = 0;
        std::string png_boxes;
        std::string png;
    };
    struct Sound {
        uint64_t seq;
        LivePanel::SoundPlayed played;
    };

    HttpResponse route(const HttpRequest& request, Reply& reply, bool& deferred);
    HttpResponse layout() const;
    HttpResponse names() const;
    HttpResponse frame_changes(uint64_t after) const;
    HttpResponse gauge_png(const std::map<std::string, std::string>& query);
    HttpResponse window_png(const std::map<std::string, std::string>& query);
    HttpResponse pointer(const std::map<std::string, std::string>& query) const;
    HttpResponse mouse(const std::string& body);
    HttpResponse get_tokens(const std::map<std::string, std::string>& query) const;
    HttpResponse set_tokens(const std::string& body);
    HttpResponse get_events() const;
    HttpResponse send_event(const std::string& body);
    HttpResponse windows(const std::string& body);
    HttpResponse control(const std::string& body);
    HttpResponse sound(const std::map<std::string, std::string>& query);
    HttpResponse stats() const;

    void run_frame();
    // Notes what changed since the last look (pixels, windows, sounds) and
    // answers the waiting polls if anything did.
    void look_for_changes();
    void answer_polls(bool timeouts_only);
    HttpResponse visibility() const;
    int find_gauge(const std::string& name) const;
    int find_window(const std::string& id) const;
    const Vocabulary::Token* find_token(uint32_t id) const;

    LivePanel& panel_;
    Vocabulary vocabulary_;
    std::filesystem::path web_root_;
    bool paused_ = false;
    uint64_t frame_ = 0;  // frames run
    uint64_t seq_ = 0;    // changes seen
    std::vector<GaugeTrack> tracks_;
    std::vector<bool> shown_;  // window visibility the page was told of
    std::vector<Sound> sounds_;
    std::vector<Poll> polls_;
    Traffic traffic_;
    std::function<uint64_t()> bytes_sent_;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_API_H
