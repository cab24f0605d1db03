// The cockpit's HTTP API and page, on a running panel. Its routes (method,
// path, what each takes and answers) are one table, CockpitApi::routes() in
// cockpit_api.cpp: the requests are dispatched from it, a path it lacks is
// answered 404 and a method a path does not take 405, and route_list() (which
// `ksv80-cockpit --help` prints) lists it.
//
// Every request first passes Access (cockpit/server/access.h): every route
// under /api/ needs the token, the page's files do not. A request the API
// cannot carry out is answered 4xx with a one-line reason and changes
// nothing.
#ifndef KSV80_COCKPIT_SERVER_COCKPIT_API_H
#define KSV80_COCKPIT_SERVER_COCKPIT_API_H

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cockpit/server/access.h"
#include "model/systems_model.h"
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
        // As the gauges show it: value x shown_scale + shown_offset, in
        // shown_unit (none: as it is).
        std::string shown_unit;
        double shown_scale = 1, shown_offset = 0;
    };
    struct Event {
        uint32_t id;
        std::string name, what;
    };
    std::vector<Token> tokens;
    std::vector<Event> events;
    std::vector<std::string> states;
    // The token whose value not 0 means the panel is lit: every page shows
    // the night view while it is (none if not set).
    std::optional<uint32_t> night_token;
};

class CockpitApi {
public:
    static constexpr std::chrono::seconds poll_timeout{20};

    // Steps one step request runs at most (a minute's); the page reads the
    // steps a second from the layout's frame_rate.
    static constexpr int max_step = model::steps_per_second * 60;
    // The time steps may take in one go: what is left runs over the next ticks.
    static constexpr std::chrono::milliseconds step_budget{25};

    CockpitApi(LivePanel& panel, Vocabulary vocabulary, std::filesystem::path web_root,
               const Access& access);

    // The server's handler.
    void handle(const HttpRequest& request, Reply reply);

    // ---- The routes. Every path under api_prefix is the API's; any other
    // is one of the page's files, served by the row of path "/".
    static constexpr std::string_view api_prefix = "/api/";
    struct Call;
    struct Route {
        const char* method;  // "GET" or "POST"
        const char* path;
        HttpResponse (*handle)(CockpitApi& api, const Call& call);
        const char* takes;  // its query or body, as written in the list
        const char* what;   // what it answers or does
    };
    static std::span<const Route> routes();
    // One line a route: method, path with what it takes, what it does.
    static std::string route_list();
    // One step of the panel (unless paused), then the answers to the polls
    // waiting for it.
    void tick();

    // ---- What the server sent (for the figures in its log).
    struct Traffic {
        uint64_t steps = 0, requests = 0, bytes = 0, pixel_bytes = 0, pictures = 0;
        uint64_t window_pictures = 0;  // window pictures encoded (each kept until it changes)
        std::chrono::nanoseconds step_time{0};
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
        base::Image last;      // the pixels the page was told of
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
        std::shared_ptr<const std::string> png;
    };
    // A window's picture as a PNG, drawn again at most once a step and
    // encoded again only when its pixels changed.
    struct WindowPicture {
        uint64_t step = 0;
        base::Image image;
        std::shared_ptr<const std::string> png;
    };
    struct Sound {
        uint64_t seq;
        LivePanel::SoundPlayed played;
    };

    HttpResponse route(const HttpRequest& request, Reply& reply, bool& deferred);
    HttpResponse page_file(const HttpRequest& request) const;
    HttpResponse poll(const std::map<std::string, std::string>& query, Reply& reply,
                      bool& deferred);
    HttpResponse layout() const;
    HttpResponse names() const;
    HttpResponse changes_after(uint64_t after) const;
    HttpResponse gauge_png(const std::map<std::string, std::string>& query);
    HttpResponse window_png(const std::map<std::string, std::string>& query);
    HttpResponse pointer(const std::map<std::string, std::string>& query) const;
    HttpResponse mouse(const std::string& body);
    HttpResponse get_tokens(const std::map<std::string, std::string>& query) const;
    HttpResponse set_tokens(const std::string& body);
    HttpResponse get_events(const std::map<std::string, std::string>& query) const;
    HttpResponse send_event(const std::string& body);
    HttpResponse windows(const std::string& body);
    HttpResponse control(const std::string& body);
    HttpResponse sound(const std::map<std::string, std::string>& query);
    HttpResponse stats() const;
    HttpResponse recording() const;

    // ---- The session as a scenario: the panel line, then each thing done
    // to the cockpit, with the steps run between them.
    static constexpr std::size_t recording_limit = 16u << 20;
    void start_recording();
    void record(const std::string& line);
    // A mouse line for the gauge, after a gauge line if the last was another's.
    void record_mouse(int gauge, const std::string& line);

    void run_step();
    // Runs the steps asked for while the budget lasts.
    void run_steps();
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
    const Access& access_;
    const std::string instance_;
    bool paused_ = false;
    int64_t steps_left_ = 0;        // steps of step requests still to run
    std::size_t stopped_seen_ = 0;  // gauges stopped that the page was told of
    std::vector<WindowPicture> window_pictures_;
    uint64_t steps_ = 0;  // steps run
    uint64_t seq_ = 0;    // changes seen
    std::vector<GaugeTrack> tracks_;
    std::vector<bool> shown_;  // window visibility the page was told of
    bool night_ = false;       // the night view the page was told of
    std::vector<Sound> sounds_;
    std::vector<Poll> polls_;
    Traffic traffic_;
    std::function<uint64_t()> bytes_sent_;
    // When each pointer holding a button was last heard of.
    std::map<std::string, std::chrono::steady_clock::time_point> heard_;
    std::string recording_;
    uint64_t unrecorded_steps_ = 0;
    int recorded_gauge_ = -1;
    bool recording_full_ = false;
};

}  // namespace cockpit

#endif  // KSV80_COCKPIT_SERVER_COCKPIT_API_H
