/*
 * Serves one live panel over HTTP and tells waiting pages what has changed in it. A request enters
 * through handle, passes the access check and is matched by route against the table in routes;
 * tick drives the panel's steps from the other side. Both meet in look_for_changes, which compares
 * the panel with what was last seen, stamps differences with the next sequence number and answers
 * the long polls behind it. Actions on the panel are also written down as scenario lines, in the
 * order they happen, with the steps between them. Nothing here takes a lock, so handle and tick
 * must not run at the same time.
 */
#include "cockpit/server/cockpit_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

#include "gauges/help_texts.h"
#include "cockpit/server/request_parts.h"

namespace cockpit {
namespace {

using json = nlohmann::json;
using Query = std::map<std::string, std::string>;

// A mouse point may leave its gauge (a drag does), but not by more than this
// many pixels on any side.
constexpr int mouse_reach = 4096;
// Wheel notches one request turns at most.
constexpr int max_notches = 10;
// A hold whose page has said nothing for this long is let go for another's press.
constexpr std::chrono::seconds silent_hold{5};
// Older sounds are dropped beyond this number, so a page that falls further behind does not hear
// of them.
constexpr std::size_t sounds_kept = 256;

// dump throws on a string that is not valid UTF-8, so texts put into a body have to be UTF-8.
HttpResponse json_response(const json& body) {
    HttpResponse r;
    r.body = body.dump();
    return r;
}

// A whole number written in decimal, within [lo, hi].
std::optional<int64_t> parse_integer(const std::string& text, int64_t lo, int64_t hi) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // p must reach the end, which refuses "12x"; " 5" and "+5" do not parse at all, and a number
    // too large for 64 bits sets ec.
    if (ec != std::errc() || p != end || text.empty() || v < lo || v > hi) return std::nullopt;
    return v;
}

// The body as a JSON object; nullopt (and the answer in *error) otherwise.
std::optional<json> parse_object(const std::string& body, HttpResponse* error) {
    // The false turns exceptions off: bad input comes back as a discarded value, tested next,
    // instead of a throw.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        *error = HttpResponse::error(400, "malformed JSON");
        return std::nullopt;
    }
    if (!j.is_object()) {
        *error = HttpResponse::error(400, "the body must be a JSON object");
        return std::nullopt;
    }
    return j;
}

// A JSON number that is a whole number within [lo, hi].
std::optional<int64_t> json_integer(const json& j, int64_t lo, int64_t hi) {
    // The library counts unsigned numbers as integers too and stores a plain 7 as unsigned, so
    // that kind is sorted out first.
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            uint64_t u = j.get<uint64_t>();
            // The upper bound is tested while still unsigned, because a value above the int64_t
            // maximum would turn negative in the cast. This needs hi to be 0 or more.
            if (u > static_cast<uint64_t>(hi) || static_cast<int64_t>(u) < lo) return std::nullopt;
            return static_cast<int64_t>(u);
        }
        int64_t v = j.get<int64_t>();
        if (v < lo || v > hi) return std::nullopt;
        return v;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // 3.0 is taken as 3 and 3.5 is refused; the range is tested before the cast, which is
        // undefined for a double that does not fit.
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
            d > static_cast<double>(hi))
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

json token_value(double v) {
    // Whole values read as integers ({"323": 1}); others as doubles. JSON has
    // no NaN or infinity: those read as null.
    if (!std::isfinite(v)) return nullptr;
    // The bound lies just under 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly; larger ones stay doubles.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15) return static_cast<int64_t>(v);
    return v;
}

// Tile masks remembered per gauge. A page asking for changes older than these gets the whole gauge
// instead.
constexpr std::size_t changes_kept = 64;

// A page's name for its pointer.
bool pointer_name(const std::string& name) {
    // An empty name is refused when sent, although mouse uses the empty name itself for a request
    // without a pointer.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// A value of this run of the server that another run does not have: the
// clock at the start and random bits, in hex.
std::string new_instance() {
    std::random_device random;
    // The first random value fills the upper half and the second the lower; the clock is mixed in
    // so that the name does not rest on the random source alone.
    uint64_t bits =
        (static_cast<uint64_t>(random()) << 32) ^ random() ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // Sixteen hexadecimal digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

// The gauges a fault stopped, each with its fault.
json stopped_gauges(const LivePanel& panel) {
    // Keyed by gauge name; with nothing stopped it is an empty object rather than null.
    json out = json::object();
    for (const LivePanel::Stopped& s : panel.stopped())
        out[panel.gauges()[static_cast<std::size_t>(s.gauge)].name] = s.why;
    return out;
}

}  // namespace

// The order of the body matters: the lists are sized before look_for_changes walks them, and the
// recording is opened before any request can add a line to it.
CockpitApi::CockpitApi(LivePanel& panel, Vocabulary vocabulary, std::filesystem::path web_root,
                       const Access& access)
    : panel_(panel),
      vocabulary_(std::move(vocabulary)),
      web_root_(std::move(web_root)),
      access_(access),
      instance_(new_instance()) {
    // tracks_ runs parallel to the panel's gauges, shown_ and window_pictures_ to its windows, and
    // all are indexed by the panel's numbers. The panel must therefore keep its gauges and
    // windows, in number and order, through a restart as well.
    tracks_.resize(panel_.gauges().size());
    shown_.resize(panel_.windows().size());
    window_pictures_.resize(panel_.windows().size());
    // Starting from the present state keeps the first look from reporting the windows as changed.
    for (std::size_t i = 0; i < shown_.size(); ++i)
        shown_[i] = panel_.window_visible(static_cast<int>(i));
    look_for_changes();
    start_recording();
}

// ---- Requests.

void CockpitApi::handle(const HttpRequest& request, Reply reply) {
    // Refused requests are counted too, and their bodies go into the bytes sent.
    ++traffic_.requests;
    if (std::optional<HttpResponse> refusal = access_.refuse(request)) {
        // The size is read before the move, which may leave the body empty.
        traffic_.bytes += refusal->body.size();
        return reply(std::move(*refusal));
    }
    bool deferred = false;
    HttpResponse response = route(request, reply, deferred);
    // A deferred request has had its reply moved into polls_, so it must not be called here;
    // answer_polls calls it and counts its bytes.
    if (deferred) return;
    traffic_.bytes += response.body.size();
    reply(std::move(response));
}

// What a route's handler is given.
struct CockpitApi::Call {
    // Holds references alone and is good only while the handler runs. What must last longer has to
    // be moved out, as poll does with the reply.
    const HttpRequest& request;
    const Query& query;
    Reply& reply;
    bool& deferred;  // set when the answer is left for later (a long poll)
};

// The table serves both route, which matches against it, and route_list, which prints it, so a row
// added here is served and documented at once. It is static, which keeps the returned span valid.
// The row for "/" stands for all paths outside the API, and a path with two methods has two rows.
std::span<const CockpitApi::Route> CockpitApi::routes() {
    using A = CockpitApi;
    using C = const Call&;
    // clang-format off
    static const Route table[] = {
        {"GET",  "/", [](A& a, C c) { return a.page_file(c.request); }, "",
         "the page (a file of the web folder); /?token=TOKEN also gives it the token's cookie"},
        {"GET",  "/api/layout", [](A& a, C) { return a.layout(); }, "",
         "windows, gauges, state, frame rate, the panel grey (\"#rrggbb\") and this run's instance"},
        {"GET",  "/api/names", [](A& a, C) { return a.names(); }, "",
         "the tokens and key events the model knows"},
        // "frame" here is the page's word for one step of the panel: the page
        // asks for this path, so it keeps its name.
        {"GET",  "/api/frame", [](A& a, C c) { return a.poll(c.query, c.reply, c.deferred); },
         "?after=SEQ[&instance=I]",
         "long poll: what changed after SEQ (pictures, windows, sounds, the night view), at once "
         "if anything did, else after the next step that changes something, at most 20 s later; "
         "a page of another run (instance I) is told everything"},
        {"GET",  "/api/gauge.png", [](A& a, C c) { return a.gauge_png(c.query); },
         "?name=N[&since=SEQ]",
         "the gauge's pixels as last drawn (X-Frame: their SEQ); with since, only the boxes "
         "changed after SEQ, stacked (X-Boxes: x,y,w,h;... where they go)"},
        {"GET",  "/api/window.png", [](A& a, C c) { return a.window_png(c.query); },
         "?window=NN", "the window's picture"},
        {"GET",  "/api/pointer", [](A& a, C c) { return a.pointer(c.query); },
         "?gauge=N&x=X&y=Y",
         "the cursor there (its number and name: up, down, left, right, hand or null), help id "
         "and tooltip text"},
        {"POST", "/api/mouse", [](A& a, C c) { return a.mouse(c.request.body); },
         " {\"gauge\", \"action\", \"x\", \"y\", \"pointer\"[, \"notches\"]}",
         "press, move, release or hold (every second while a button is held; 409: held by "
         "another page's pointer heard of in the last 5 s); wheel turns -10..10 notches over "
         "an arrow area"},
        {"GET",  "/api/tokens", [](A& a, C c) { return a.get_tokens(c.query); }, "?ids=A,B",
         "{\"A\": value, ...}"},
        {"POST", "/api/tokens", [](A& a, C c) { return a.set_tokens(c.request.body); },
         " {\"A\": value, ...}", "sets the tokens (each checked before any is set)"},
        {"GET",  "/api/events", [](A& a, C c) { return a.get_events(c.query); }, "[?after=SEQ]",
         "recent key events, oldest first, each with its seq and frame (the step it was sent in; "
         "after: those sent after SEQ)"},
        {"POST", "/api/events", [](A& a, C c) { return a.send_event(c.request.body); },
         " {\"id\", \"value\"}", "sends one key event"},
        {"GET",  "/api/windows", [](A& a, C) { return a.visibility(); }, "",
         "every window: shown or not"},
        {"POST", "/api/windows", [](A& a, C c) { return a.windows(c.request.body); },
         " {\"NN\": true|false}", "shows or hides windows; answers every window"},
        {"POST", "/api/control", [](A& a, C c) { return a.control(c.request.body); },
         " {\"paused\": bool} | {\"step\": N} | {\"state\": NAME}",
         "pauses, runs N steps (what fits in a step's time at once, the rest over the next "
         "steps) or sets the model's state"},
        {"GET",  "/api/sound.wav", [](A& a, C c) { return a.sound(c.query); }, "?gauge=N&id=ID",
         "a wave resource of the gauge's module"},
        {"GET",  "/api/recording", [](A& a, C) { return a.recording(); }, "",
         "the session since the start or the last state change as a cockpit scenario "
         "(text/plain) that the bench replays to the tokens of now"},
        {"GET",  "/api/stats", [](A& a, C) { return a.stats(); }, "",
         "frames (steps) run, their cost, what was sent, the window pictures made, the gauges "
         "stopped by a fault"},
    };
    // clang-format on
    return table;
}

std::string CockpitApi::route_list() {
    // The method and path with what it takes, then what it does in a column
    // of its own, the lines broken between words to fit 80 characters.
    constexpr std::size_t column = 34, width = 80;
    std::string out;
    for (const Route& r : routes()) {
        std::string line = std::string("  ") + r.method;
        // Two blanks, up to four letters and at least one blank: "  GET  " and "  POST " are both
        // seven characters.
        line.resize(7, ' ');  // the method in a column of five, then a space
        line += std::string(r.path) + r.takes;
        // A head that reaches the description column gets a line to itself, and the description
        // starts on the next one.
        if (line.size() >= column) {
            out += line + "\n";
            line.clear();
        }
        line.resize(column, ' ');
        std::string_view what = r.what;
        while (!what.empty()) {
            std::size_t end = what.find(' ');
            std::string_view word = what.substr(0, end);
            // Breaks only when the line already holds a word, so a word too long for the column is
            // printed over the edge instead of producing empty lines.
            if (line.size() > column && line.size() + 1 + word.size() > width) {
                out += line + "\n";
                line.assign(column, ' ');
            }
            if (line.size() > column) line += ' ';
            line += word;
            // After the last word the rest must become empty; npos + 1 would be 0 and repeat the
            // text for ever.
            what = end == std::string_view::npos ? std::string_view() : what.substr(end + 1);
        }
        out += line + "\n";
    }
    return out;
}

// Answers 405 for a method no row uses, before looking at the path. API paths are then matched
// exactly, and the first row with the right path and method handles the request.
HttpResponse CockpitApi::route(const HttpRequest& request, Reply& reply, bool& deferred) {
    const std::string& m = request.method;
    const std::string& path = request.path;
    auto taken = [&](const Route& r) { return m == r.method; };
    if (std::none_of(routes().begin(), routes().end(), taken))
        return HttpResponse::error(405, "method " + m + " is not allowed");
    // Page files get an empty query, because page_file reads the raw one from the request; a
    // malformed query there is thus not an error, as it is for the API.
    static const Query no_query;
    if (path.rfind(api_prefix, 0) != 0) {
        for (const Route& r : routes())
            if (taken(r) && std::string_view(r.path) == "/")
                return r.handle(*this, Call{request, no_query, reply, deferred});
        return HttpResponse::error(405, "method " + m + " is not allowed on the page's files");
    }
    std::string why;
    auto query = parse_query(request.query, &why);
    if (!query) return HttpResponse::error(400, why);
    // Tells the two failures apart: PATH exists with another method (405) or not at all (404). The
    // loop goes on after a wrong method since the next row may have the same path with the right
    // one.
    bool known = false;
    for (const Route& r : routes()) {
        if (path != r.path) continue;
        if (taken(r)) return r.handle(*this, Call{request, *query, reply, deferred});
        known = true;
    }
    if (!known) return HttpResponse::error(404, "no such API: " + path);
    return HttpResponse::error(405, "method " + m + " is not allowed on " + path);
}

HttpResponse CockpitApi::page_file(const HttpRequest& request) const {
    HttpResponse file = static_file(web_root_, request.path);
    // The cookie is added whatever static_file answered and whichever page path was asked for, as
    // long as the query has the right token.
    if (auto cookie = access_.cookie_for(request)) file.headers.push_back(*cookie);
    return file;
}

// Answers at once if the page is behind seq_, otherwise parks the request. With seq_ at 12,
// after=9 is answered now and after=12 waits.
HttpResponse CockpitApi::poll(const Query& q, Reply& reply, bool& deferred) {
    uint64_t after = 0;
    if (auto it = q.find("after"); it != q.end()) {
        auto v = parse_integer(it->second, 0, std::numeric_limits<int64_t>::max());
        if (!v) return HttpResponse::error(400, "after: not a whole number of 0 or more");
        after = static_cast<uint64_t>(*v);
    }
    // A page of another run of the server (it was restarted) is told
    // everything at once, with this run's instance.
    if (auto it = q.find("instance"); it != q.end() && it->second != instance_) after = 0;
    // A number beyond seq_ was not issued by this run, so the page is treated as knowing nothing.
    // Waiting for seq_ to pass it could leave the page without news for long.
    if (after > seq_) after = 0;
    if (after < seq_) return changes_after(after);
    // The reply moves into the list and q is not kept; from here on answer_polls owns the answer,
    // at the next change or at the deadline.
    polls_.push_back(
        Poll{after, std::chrono::steady_clock::now() + poll_timeout, std::move(reply)});
    deferred = true;
    // A placeholder: handle drops it because deferred is set.
    return {};
}

namespace {

// A mouse area's cursor by name, as the page shows it; none for no cursor
// of its own.
const char* cursor_name(int32_t cursor) {
    switch (cursor) {
        case CURSOR_UPARROW: return "up";
        case CURSOR_DOWNARROW: return "down";
        case CURSOR_LEFTARROW: return "left";
        case CURSOR_RIGHTARROW: return "right";
        case CURSOR_HAND: return "hand";
        default: return nullptr;
    }
}

// An opaque pixel of the host's image (base::rgba) as a CSS colour, "#rrggbb".
std::string css_colour(uint32_t pixel) {
    // Room for "#", six digits and the null. Red is in the lowest byte: 0xff0080c0 gives
    // "#c08000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", pixel & 0xFFu, pixel >> 8 & 0xFFu,
                  pixel >> 16 & 0xFFu);
    return text;
}

}  // namespace

// Visibility, state and pause are read at the moment of the call and may be out of date soon;
// changes_after carries them again. The gauges name their window by id, looked up from the window
// number the panel keeps.
HttpResponse CockpitApi::layout() const {
    json windows = json::array();
    for (const LivePanel::WindowInfo& w : panel_.windows())
        windows.push_back({{"id", w.id},
                           {"index", w.index},
                           {"title", w.title},
                           {"ident", w.ident},
                           {"width", w.width},
                           {"height", w.height},
                           {"position", w.position},
                           {"visible", panel_.window_visible(w.index)}});
    json gauges = json::array();
    for (std::size_t i = 0; i < panel_.gauges().size(); ++i) {
        const LivePanel::GaugeInfo& g = panel_.gauges()[i];
        gauges.push_back({{"name", g.name},
                          {"gauge", g.gauge},
                          {"window", panel_.windows()[static_cast<std::size_t>(g.window)].id},
                          {"x", g.x},
                          {"y", g.y},
                          {"width", g.width},
                          {"height", g.height},
                          {"pixel_width", g.pixel_width},
                          {"pixel_height", g.pixel_height}});
    }
    return json_response({{"instance", instance_},
                          {"windows", windows},
                          {"gauges", gauges},
                          {"state", panel_.state()},
                          {"states", vocabulary_.states},
                          {"paused", paused_},
                          {"frame_rate", model::steps_per_second},
                          {"panel_grey", css_colour(base::panel_grey)}});
}

HttpResponse CockpitApi::names() const {
    json tokens = json::array(), events = json::array();
    for (const Vocabulary::Token& t : vocabulary_.tokens) {
        json token = {
            {"id", t.id}, {"name", t.name}, {"unit", t.unit}, {"min", t.min}, {"max", t.max}};
        // "shown" is left out for a token without a display unit of its own, so a reader has to
        // expect it missing.
        if (!t.shown_unit.empty())
            token["shown"] = {
                {"unit", t.shown_unit}, {"scale", t.shown_scale}, {"offset", t.shown_offset}};
        tokens.push_back(token);
    }
    for (const Vocabulary::Event& e : vocabulary_.events)
        events.push_back({{"id", e.id}, {"name", e.name}, {"what", e.what}});
    return json_response({{"tokens", tokens}, {"events", events}});
}

// Builds the poll's answer. Gauges and sounds are filtered by their number; windows, pause, state
// and night are sent whole, because no number is kept for each of them.
HttpResponse CockpitApi::changes_after(uint64_t after) const {
    json gauges = json::object();
    // Gives the gauge's version, not its picture: the page fetches the pixels through gauge_png. A
    // gauge changed at 9 is listed for after=8 but not for after=9.
    for (std::size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].version > after) gauges[panel_.gauges()[i].name] = tracks_[i].version;
    json sounds = json::array();
    for (const Sound& s : sounds_)
        if (s.seq > after)
            sounds.push_back(
                {{"gauge", panel_.gauges()[static_cast<std::size_t>(s.played.gauge)].name},
                 {"id", s.played.resource},
                 {"seq", s.seq}});
    json windows = json::object();
    for (const LivePanel::WindowInfo& w : panel_.windows())
        windows[w.id] = panel_.window_visible(w.index);
    return json_response({{"instance", instance_},
                          {"seq", seq_},
                          {"frame", steps_},
                          {"paused", paused_},
                          {"state", panel_.state()},
                          {"windows", windows},
                          {"night", night_},
                          {"gauges", gauges},
                          {"sounds", sounds},
                          {"stopped", stopped_gauges(panel_)}});
}

HttpResponse CockpitApi::gauge_png(const Query& q) {
    auto it = q.find("name");
    if (it == q.end()) return HttpResponse::error(400, "name: missing");
    int g = find_gauge(it->second);
    if (g < 0) return HttpResponse::error(404, "no gauge named " + it->second);
    GaugeTrack& t = tracks_[static_cast<std::size_t>(g)];
    // last stays empty until look_for_changes has taken in a first drawing.
    if (t.last.pixels.empty()) return HttpResponse::error(404, it->second + " has not been drawn");
    // The whole gauge is the fallback whenever since is missing, zero, not older than the present
    // version, or too old for the changes still kept.
    std::vector<Box> boxes{Box{0, 0, t.last.width, t.last.height}};
    if (auto since = q.find("since"); since != q.end()) {
        auto v = parse_integer(since->second, 0, std::numeric_limits<int64_t>::max());
        if (!v) return HttpResponse::error(400, "since: not a whole number of 0 or more");
        uint64_t after = static_cast<uint64_t>(*v);
        // Only when every change after it is still known; else the whole gauge.
        if (after > 0 && after < t.version && after >= t.forgotten) {
            TileMask tiles;
            // Joins the masks of the later changes. With changes 5, 9 and 12 kept and since=7,
            // those of 9 and 12 are combined; a tile changed in both is sent once, with its
            // present pixels.
            for (const GaugeTrack::Change& c : t.changes) {
                if (c.version <= after) continue;
                if (tiles.dirty.empty()) tiles = c.tiles;
                else tiles.add(c.tiles);
            }
            if (tiles.any()) boxes = boxes_of(tiles, t.last.width, t.last.height);
        }
    }
    // The text is both the answer's header and part of the key under which the picture is cached.
    std::string where = boxes_text(boxes);
    // One encoded picture is kept per gauge. Pages that follow at the same pace ask for the same
    // boxes and share it; another version or set of boxes replaces it.
    if (!t.png || t.png_version != t.version || t.png_boxes != where) {
        auto start = std::chrono::steady_clock::now();
        std::vector<uint8_t> bytes = base::encode_png(stack(t.last, boxes), base::PngEffort::fast);
        traffic_.picture_time += std::chrono::steady_clock::now() - start;
        ++traffic_.pictures;
        t.png = std::make_shared<const std::string>(bytes.begin(), bytes.end());
        t.png_version = t.version;
        t.png_boxes = where;
    }
    HttpResponse r;
    r.content_type = "image/png";
    // The body is shared, not copied. A later request puts a new string into t.png and leaves this
    // one alone, so an answer still being sent keeps its bytes.
    r.shared_body = t.png;
    r.headers.push_back({"X-Frame", std::to_string(t.version)});
    r.headers.push_back({"X-Boxes", where});
    // Counted per answer, also when the picture came from the cache. handle adds only r.body,
    // which is empty here, so pixels stay out of the body bytes.
    traffic_.pixel_bytes += t.png->size();
    return r;
}

HttpResponse CockpitApi::window_png(const Query& q) {
    auto it = q.find("window");
    if (it == q.end()) return HttpResponse::error(400, "window: missing");
    int w = find_window(it->second);
    if (w < 0) return HttpResponse::error(404, "no window " + it->second);
    WindowPicture& picture = window_pictures_[static_cast<std::size_t>(w)];
    // The window is composed at most once per step; further requests in the same step get the
    // stored picture.
    if (!picture.png || picture.step != steps_) {
        base::Image image = panel_.window_picture(w);
        // Composing is followed by a comparison, and the encoder runs only if size or pixels
        // differ. A window at rest so keeps one encoded picture over many steps.
        bool same = picture.png && image.width == picture.image.width &&
                    image.height == picture.image.height && image.pixels == picture.image.pixels;
        if (!same) {
            std::vector<uint8_t> bytes = base::encode_png(image);
            ++traffic_.window_pictures;
            picture.png = std::make_shared<const std::string>(bytes.begin(), bytes.end());
            picture.image = std::move(image);
        }
        // Noted for an unchanged picture too, or the next request in this step would compose it
        // again.
        picture.step = steps_;
    }
    HttpResponse r;
    r.content_type = "image/png";
    r.shared_body = picture.png;
    return r;
}

HttpResponse CockpitApi::pointer(const Query& q) const {
    auto name = q.find("gauge");
    if (name == q.end()) return HttpResponse::error(400, "gauge: missing");
    int g = find_gauge(name->second);
    if (g < 0) return HttpResponse::error(404, "no gauge named " + name->second);
    const LivePanel::GaugeInfo& info = panel_.gauges()[static_cast<std::size_t>(g)];
    int xy[2];
    const char* keys[2] = {"x", "y"};
    int sizes[2] = {info.pixel_width, info.pixel_height};
    for (int k = 0; k < 2; ++k) {
        auto it = q.find(keys[k]);
        if (it == q.end()) return HttpResponse::error(400, std::string(keys[k]) + ": missing");
        // For a gauge 200 pixels wide, x may run from -4096 to 4296.
        auto v = parse_integer(it->second, -mouse_reach, sizes[k] + mouse_reach);
        if (!v)
            return HttpResponse::error(
                400, std::string(keys[k]) + ": not a whole number near the gauge");
        xy[k] = static_cast<int>(*v);
    }
    uint32_t help = panel_.tooltip(g, xy[0], xy[1]);
    // Help id 0 means there is no tooltip here. An id without a text gives an empty string, with
    // the id still in the answer.
    const char* text = help ? help_text(help) : nullptr;
    const int32_t cursor = panel_.cursor(g, xy[0], xy[1]);
    const char* shown = cursor_name(cursor);
    return json_response({{"cursor", cursor},
                          {"cursor_name", shown ? json(shown) : json(nullptr)},
                          {"help", help},
                          {"tooltip", text ? text : ""},
                          {"wheel", panel_.wheel_acts(g, xy[0], xy[1])}});
}

// Checks the fields, settles who holds the gauge, then acts and records. The pointer name stands
// for one page's mouse: a press binds it to a gauge, and others get 409 until it is released or
// falls silent.
HttpResponse CockpitApi::mouse(const std::string& body) {
    HttpResponse error;
    auto j = parse_object(body, &error);
    if (!j) return error;
    auto gauge = j->find("gauge");
    if (gauge == j->end() || !gauge->is_string())
        return HttpResponse::error(400, "gauge: missing or not a string");
    int g = find_gauge(gauge->get<std::string>());
    if (g < 0) return HttpResponse::error(404, "no gauge named " + gauge->get<std::string>());
    auto action = j->find("action");
    if (action == j->end() || !action->is_string())
        return HttpResponse::error(400, "action: missing or not a string");
    std::string a = action->get<std::string>();
    if (a != "press" && a != "move" && a != "release" && a != "wheel" && a != "hold")
        return HttpResponse::error(
            400, "action: '" + a + "' is none of press, move, release, hold, wheel");
    const LivePanel::GaugeInfo& info = panel_.gauges()[static_cast<std::size_t>(g)];
    int xy[2] = {0, 0};
    const char* keys[2] = {"x", "y"};
    int sizes[2] = {info.pixel_width, info.pixel_height};
    for (int k = 0; k < 2; ++k) {
        auto it = j->find(keys[k]);
        if (it == j->end()) {
            // These two actions do not use a position, so x and y may be missing and stay 0; if
            // they are sent, they are still checked.
            if (a == "release" || a == "hold") continue;
            return HttpResponse::error(400, std::string(keys[k]) + ": missing");
        }
        auto v = json_integer(*it, -mouse_reach, sizes[k] + mouse_reach);
        if (!v)
            return HttpResponse::error(
                400, std::string(keys[k]) + ": not a whole number near the gauge");
        xy[k] = static_cast<int>(*v);
    }
    // Stays empty if none is sent, so pages that give no name count as one and the same pointer.
    std::string pointer;
    if (auto p = j->find("pointer"); p != j->end()) {
        if (!p->is_string() || !pointer_name(p->get<std::string>()))
            return HttpResponse::error(400,
                                       "pointer: not a name of 1 to 64 letters, digits, - or _");
        pointer = p->get<std::string>();
    }
    // The page holding a button says so every second; a hold whose page has
    // gone silent for longer may be taken by another page's press.
    auto now = std::chrono::steady_clock::now();
    // Any action counts as a sign of life, a move as well as a hold.
    heard_[pointer] = now;
    // Only a press or a wheel turn competes for a gauge. A holder heard of 3 s ago keeps it; after
    // 5 s or more it is made to let go, as is one with no entry in heard_.
    if (std::optional<std::string> holder = panel_.holder(g);
        (a == "press" || a == "wheel") && holder && *holder != pointer) {
        auto heard = heard_.find(*holder);
        if (heard != heard_.end() && now - heard->second < silent_hold)
            return HttpResponse::error(409, info.name + " is held on another page");
        panel_.release(*holder);
        // Written down as well, so that a replay lets go of the button before the new press.
        record_mouse(g, "release");
    }
    // Forgets pointers that hold nothing, except the one speaking now. Without this, heard_ would
    // grow with every page that ever moved its mouse; erase returns the next entry, which keeps
    // the loop valid.
    for (auto it = heard_.begin(); it != heard_.end();)
        it = panel_.held(it->first) < 0 && it->first != pointer ? heard_.erase(it) : std::next(it);
    if (a == "hold") {
        // Nothing more: the button stays held.
    } else if (a == "wheel") {
        auto n = j->find("notches");
        std::optional<int64_t> notches;
        if (n != j->end()) notches = json_integer(*n, -max_notches, max_notches);
        // A missing number and one out of range both end here, as notches is empty in either case.
        if (!notches)
            return HttpResponse::error(400, "notches: not a whole number from -" +
                                                std::to_string(max_notches) + " to " +
                                                std::to_string(max_notches));
        // The panel decides whether the turn becomes clicks or a drag, so the recording can be
        // written only afterwards, from what it reports.
        LivePanel::Wheeled w = panel_.wheel(g, xy[0], xy[1], static_cast<int>(*notches));
        if (!w.taken) return HttpResponse::error(409, info.name + " is held on another page");
        for (int i = 0; i < w.clicks; ++i)
            record_mouse(g, "click " + std::to_string(w.x) + " " + std::to_string(w.y));
        // The points follow one another on one line: (10, 20) and (14, 20) give "drag 10 20 14
        // 20".
        if (!w.dragged.empty()) {
            std::string line = "drag";
            for (const auto& [px, py] : w.dragged)
                line += " " + std::to_string(px) + " " + std::to_string(py);
            record_mouse(g, line);
        }
    } else if (a == "press") {
        // Asked before the press, which may change it: a pointer that still held a gauge lets go
        // of it, and the recording needs that release ahead of the new press.
        int before = panel_.held(pointer);
        if (!panel_.press(pointer, g, xy[0], xy[1]))
            return HttpResponse::error(409, info.name + " is held on another page");
        if (before >= 0) record_mouse(before, "release");
        // A press can succeed without the pointer holding the gauge afterwards; then no press is
        // recorded, and no release will follow.
        if (panel_.held(pointer) == g)
            record_mouse(g, "press " + std::to_string(xy[0]) + " " + std::to_string(xy[1]));
    } else if (a == "move") {
        // Moves without a held button reach the panel but not the recording.
        if (panel_.held(pointer) == g)
            record_mouse(g, "move " + std::to_string(xy[0]) + " " + std::to_string(xy[1]));
        panel_.move(pointer, g, xy[0], xy[1]);
    } else {
        // The release is recorded for the gauge the pointer held, which need not be the one named
        // in the request. With nothing held, no line is written.
        int before = panel_.held(pointer);
        panel_.release(pointer);
        if (before >= 0) record_mouse(before, "release");
    }
    // Whatever the mouse changed reaches the waiting pages now instead of at the next tick.
    look_for_changes();
    return json_response({{"ok", true}});
}

HttpResponse CockpitApi::get_tokens(const Query& q) const {
    auto it = q.find("ids");
    if (it == q.end()) return HttpResponse::error(400, "ids: missing");
    json out = json::object();
    std::stringstream list(it->second);
    std::string item;
    // An empty item, as in "1,,2", is refused as not a number; a comma at the very end yields no
    // further item.
    while (std::getline(list, item, ',')) {
        auto id = parse_integer(item, 0, std::numeric_limits<uint32_t>::max());
        if (!id) return HttpResponse::error(400, "ids: '" + item + "' is not a token number");
        if (!find_token(static_cast<uint32_t>(*id)))
            return HttpResponse::error(404, "unknown token " + item);
        // The key is the text as sent, so a page that asked for "007" finds its answer under
        // "007".
        out[item] = token_value(panel_.token(static_cast<uint32_t>(*id)));
    }
    // Reached for an empty ids, where the loop does not run at all.
    if (out.empty()) return HttpResponse::error(400, "ids: no token named");
    return json_response(out);
}

HttpResponse CockpitApi::set_tokens(const std::string& body) {
    HttpResponse error;
    auto j = parse_object(body, &error);
    if (!j) return error;
    // Every entry is checked before any token is written.
    std::vector<std::pair<uint32_t, double>> writes;
    // One bad entry refuses the whole request with nothing written or recorded. The limits
    // themselves are allowed values.
    for (const auto& [key, value] : j->items()) {
        auto id = parse_integer(key, 0, std::numeric_limits<uint32_t>::max());
        if (!id) return HttpResponse::error(400, "'" + key + "' is not a token number");
        const Vocabulary::Token* token = find_token(static_cast<uint32_t>(*id));
        if (!token) return HttpResponse::error(404, "unknown token " + key);
        if (!value.is_number())
            return HttpResponse::error(400, "token " + key + ": the value is not a number");
        double v = value.get<double>();
        if (!std::isfinite(v))
            return HttpResponse::error(400, "token " + key + ": the value is not finite");
        if (v < token->min || v > token->max) {
            std::ostringstream why;
            why << "token " << key << " (" << token->name << "): " << v << " is outside "
                << token->min << " to " << token->max;
            return HttpResponse::error(400, why.str());
        }
        writes.emplace_back(static_cast<uint32_t>(*id), v);
    }
    if (writes.empty()) return HttpResponse::error(400, "no token given");
    json out = json::object();
    // The library keeps an object's keys sorted as text, so the writes run in that order and not
    // in the body's: "10" comes before "9".
    for (const auto& [id, v] : writes) {
        char line[64];
        // Seventeen significant digits bring back the same double when read, so a replay sets
        // exactly this value.
        std::snprintf(line, sizeof line, "set %u %.17g", id, v);
        record(line);
        panel_.set_token(id, v);
        // Read back after the write, so the answer shows what the panel holds and not merely what
        // was sent. What the write changes on screen is found by a later look_for_changes, at the
        // latest in the next tick.
        out[std::to_string(id)] = token_value(panel_.token(id));
    }
    return json_response(out);
}

HttpResponse CockpitApi::get_events(const Query& q) const {
    uint64_t after = 0;
    if (auto it = q.find("after"); it != q.end()) {
        auto v = parse_integer(it->second, 0, std::numeric_limits<int64_t>::max());
        if (!v) return HttpResponse::error(400, "after: not a whole number of 0 or more");
        after = static_cast<uint64_t>(*v);
    }
    json out = json::array();
    // These numbers are the panel's own count of events and must not be mixed with the seq of a
    // poll.
    for (const LivePanel::SentEvent& e : panel_.recent_events())
        if (e.seq > after)
            out.push_back({{"id", e.id}, {"value", e.value}, {"seq", e.seq}, {"frame", e.step}});
    return json_response(out);
}

HttpResponse CockpitApi::send_event(const std::string& body) {
    HttpResponse error;
    auto j = parse_object(body, &error);
    if (!j) return error;
    auto id = j->find("id");
    if (id == j->end()) return HttpResponse::error(400, "id: missing");
    auto n = json_integer(*id, 0, std::numeric_limits<uint32_t>::max());
    if (!n) return HttpResponse::error(400, "id: not a key event number");
    // Only events in the vocabulary are sent; other numbers get 404 and leave no trace in the
    // recording.
    bool known = std::any_of(vocabulary_.events.begin(), vocabulary_.events.end(),
                             [&](const Vocabulary::Event& e) { return e.id == *n; });
    if (!known) return HttpResponse::error(404, "unknown key event " + std::to_string(*n));
    int64_t value = 0;
    if (auto v = j->find("value"); v != j->end()) {
        // The range covers both readings of 32 bits, signed and unsigned; without a value, 0 is
        // sent.
        auto parsed = json_integer(*v, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<uint32_t>::max());
        if (!parsed) return HttpResponse::error(400, "value: not a 32-bit whole number");
        value = *parsed;
    }
    // Going through uint32_t keeps the bits: -1 and 4294967295 are both sent, and recorded, as -1.
    int32_t sent = static_cast<int32_t>(static_cast<uint32_t>(value));
    record("event " + std::to_string(*n) + " " + std::to_string(sent));
    panel_.send_event(static_cast<uint32_t>(*n), sent);
    return json_response({{"ok", true}});
}

// Answers the GET and also closes the POST in windows, so both give the same form.
HttpResponse CockpitApi::visibility() const {
    json out = json::object();
    for (const LivePanel::WindowInfo& w : panel_.windows())
        out[w.id] = panel_.window_visible(w.index);
    return json_response(out);
}

HttpResponse CockpitApi::windows(const std::string& body) {
    HttpResponse error;
    auto j = parse_object(body, &error);
    if (!j) return error;
    // Changes are collected first, so an unknown window or a wrong type leaves all windows as they
    // were. An empty object changes nothing and simply gets the list.
    std::vector<std::pair<int, bool>> changes;
    for (const auto& [key, value] : j->items()) {
        int w = find_window(key);
        if (w < 0) return HttpResponse::error(404, "no window " + key);
        if (!value.is_boolean())
            return HttpResponse::error(400, "window " + key + ": not true or false");
        changes.emplace_back(w, value.get<bool>());
    }
    for (const auto& [w, shown] : changes) {
        // The recording names the window by its number, not by the id the page used.
        record("window " + std::to_string(w) + (shown ? " shown" : " hidden"));
        panel_.show_window(w, shown);
    }
    look_for_changes();
    return visibility();
}

// Reads all the fields, then applies them as state, pause, steps, whatever their order in the
// body: steps asked for along with a state run in the new state.
HttpResponse CockpitApi::control(const std::string& body) {
    HttpResponse error;
    auto j = parse_object(body, &error);
    if (!j) return error;
    std::optional<bool> paused;
    std::optional<int64_t> steps;
    std::optional<std::string> state;
    for (const auto& [key, value] : j->items()) {
        if (key == "paused") {
            if (!value.is_boolean()) return HttpResponse::error(400, "paused: not true or false");
            paused = value.get<bool>();
        } else if (key == "step") {
            steps = json_integer(value, 1, max_step);
            if (!steps)
                return HttpResponse::error(400, "step: not a whole number of frames from 1 to " +
                                                    std::to_string(max_step));
        } else if (key == "state") {
            if (!value.is_string()) return HttpResponse::error(400, "state: not a string");
            state = value.get<std::string>();
            if (std::find(vocabulary_.states.begin(), vocabulary_.states.end(), *state) ==
                vocabulary_.states.end())
                return HttpResponse::error(400,
                                           "state: '" + *state + "' is not a state of the model");
        } else {
            return HttpResponse::error(400, "unknown control '" + key + "'");
        }
    }
    // Waiting steps count towards the limit. The test comes before the restart, so a request
    // refused here has changed nothing.
    if (steps && steps_left_ + *steps > max_step)
        return HttpResponse::error(400, "step: " + std::to_string(steps_left_) +
                                            " frames are still to run, and at most " +
                                            std::to_string(max_step) + " may wait");
    if (state) {
        // The panel in the new state replaces the running one only once it
        // is whole; otherwise the running one goes on, and the answer says why.
        try {
            panel_.restart(*state);
        } catch (const std::exception& e) {
            return HttpResponse::error(
                500, "the cockpit stays in state " + panel_.state() + ": " + e.what());
        }
        // Steps still waiting were meant for the old state. The new recording has to open with the
        // new one, because a replay cannot pass through a restart.
        steps_left_ = 0;
        start_recording();
    }
    if (paused) paused_ = *paused;
    if (steps) {
        // Added to those still waiting. The first share runs now, paused or not, and tick works
        // off the rest.
        steps_left_ += *steps;
        run_steps();
    }
    // Raised even if no picture changed, as polls are answered only when seq_ has passed the
    // number they gave.
    ++seq_;  // the page learns of the pause or state at once
    answer_polls(false);
    return json_response({{"paused", paused_},
                          {"state", panel_.state()},
                          {"frame", steps_},
                          {"steps_left", steps_left_}});
}

HttpResponse CockpitApi::sound(const Query& q) {
    auto name = q.find("gauge");
    if (name == q.end()) return HttpResponse::error(400, "gauge: missing");
    int g = find_gauge(name->second);
    if (g < 0) return HttpResponse::error(404, "no gauge named " + name->second);
    auto id = q.find("id");
    if (id == q.end()) return HttpResponse::error(400, "id: missing");
    auto n = parse_integer(id->second, 0, std::numeric_limits<uint32_t>::max());
    if (!n) return HttpResponse::error(400, "id: not a resource number");
    // Null stands for a resource the gauge does not have; otherwise the bytes are copied into the
    // body.
    const std::vector<uint8_t>* data = panel_.sound_resource(g, static_cast<uint32_t>(*n));
    if (data == nullptr)
        return HttpResponse::error(404, name->second + " has no sound " + id->second);
    HttpResponse r;
    r.content_type = "audio/wav";
    r.body.assign(data->begin(), data->end());
    return r;
}

HttpResponse CockpitApi::stats() const {
    // The step time includes looking for changes and answering the polls after each step, as
    // measured in run_step.
    double ms = std::chrono::duration<double, std::milli>(traffic_.step_time).count();
    return json_response(
        {{"frames", traffic_.steps},
         {"frame_ms", traffic_.steps ? ms / traffic_.steps : 0.0},
         {"requests", traffic_.requests},
         {"body_bytes", traffic_.bytes},
         {"pixel_bytes", traffic_.pixel_bytes},
         {"pictures", traffic_.pictures},
         {"picture_ms",
          traffic_.pictures
              ? std::chrono::duration<double, std::milli>(traffic_.picture_time).count() /
                    traffic_.pictures
              : 0.0},
         {"window_pictures", traffic_.window_pictures},
         {"bytes_sent", bytes_sent_ ? bytes_sent_() : traffic_.bytes},
         {"seq", seq_},
         {"stopped", stopped_gauges(panel_)}});
}

// ---- The session as a scenario.

void CockpitApi::start_recording() {
    // Starts over from nothing. The "panel" line must come first, since the commands after it need
    // a running panel, and gauge -1 matches none, so the first mouse line is preceded by a "gauge"
    // line.
    recording_ = "# The live cockpit's session, as a scenario: ksv80-bench run replays it.\n";
    recording_ += "panel " + panel_.layout_file() + " " + panel_.state() + "\n";
    unrecorded_steps_ = 0;
    recorded_gauge_ = -1;
    recording_full_ = false;
}

// Steps are only counted as they run and written as one line before the next action: three steps
// and then a token give "frame 3" and "set 5 1".
void CockpitApi::record(const std::string& line) {
    if (recording_full_) return;
    // The scenario language's word for steps is "frame".
    if (unrecorded_steps_ > 0) recording_ += "frame " + std::to_string(unrecorded_steps_) + "\n";
    unrecorded_steps_ = 0;
    recording_ += line + "\n";
    // The line that passes the limit is still written whole; after it nothing is added, and
    // recording refuses to hand out the cut-off session.
    if (recording_.size() > recording_limit) recording_full_ = true;
}

// The scenario language addresses the gauge chosen last, so a "gauge" line is needed only when the
// mouse goes to another one. Two presses on the same gauge share one.
void CockpitApi::record_mouse(int gauge, const std::string& line) {
    if (gauge != recorded_gauge_)
        record("gauge " + panel_.gauges()[static_cast<std::size_t>(gauge)].name);
    recorded_gauge_ = gauge;
    record(line);
}

HttpResponse CockpitApi::recording() const {
    if (recording_full_)
        return HttpResponse::error(409, "the session is longer than a recording keeps (" +
                                            std::to_string(recording_limit >> 20) +
                                            " MiB); a state change starts a new one");
    HttpResponse r;
    r.content_type = "text/plain; charset=utf-8";
    r.body = recording_;
    // Steps since the last action go into the answer alone. The stored recording is untouched, so
    // reading it twice does not double them.
    if (unrecorded_steps_ > 0) r.body += "frame " + std::to_string(unrecorded_steps_) + "\n";
    // What the cockpit holds now, for the replay to reach.
    r.body += "# The tokens as the cockpit had them when this was read:\n";
    for (const Vocabulary::Token& t : vocabulary_.tokens) {
        char line[96];
        // Written with 17 digits, as in set_tokens, so that the expected value is the exact
        // double.
        std::snprintf(line, sizeof line, "expect token %u = %.17g\n", t.id, panel_.token(t.id));
        r.body += line;
    }
    for (const LivePanel::WindowInfo& w : panel_.windows())
        r.body += "expect window " + std::to_string(w.index) +
                  (panel_.window_visible(w.index) ? " shown\n" : " hidden\n");
    return r;
}

// ---- Steps and changes.

void CockpitApi::tick() {
    // Pausing stops the regular step only; steps asked for through control run in either case.
    if (!paused_) run_step();
    run_steps();
    // Needed besides the look inside each step: while paused, tokens may have been set with no
    // step to notice their effect.
    look_for_changes();
    std::size_t stopped = panel_.stopped().size();
    // The count is compared for any difference, so it also notices when fewer gauges are stopped
    // than before.
    if (stopped != stopped_seen_) {
        // The page marks a gauge that a fault stopped.
        stopped_seen_ = stopped;
        ++seq_;
        answer_polls(false);
    }
    // Comes last, so a poll that news has just answered is no longer in the list when deadlines
    // are checked.
    answer_polls(true);
}

// Works off waiting steps until the time is used up. The clock is read after a step, so at least
// one runs per call and the queue shrinks even if a single step takes longer than the budget.
void CockpitApi::run_steps() {
    auto start = std::chrono::steady_clock::now();
    while (steps_left_ > 0) {
        run_step();
        --steps_left_;
        if (std::chrono::steady_clock::now() - start >= step_budget) break;
    }
}

void CockpitApi::run_step() {
    auto start = std::chrono::steady_clock::now();
    panel_.step();
    // steps_ also tells window_png when its stored picture needs another look.
    ++steps_;
    ++unrecorded_steps_;
    // Looking after each step gives its changes a number of their own; several steps in a row
    // would otherwise blur into one change.
    look_for_changes();
    traffic_.step_time += std::chrono::steady_clock::now() - start;
    ++traffic_.steps;
}

void CockpitApi::look_for_changes() {
    bool changed = false;
    // All changes found in one look share this number, and seq_ takes it only if there were any.
    uint64_t next = seq_ + 1;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const int gauge = static_cast<int>(i);
        GaugeTrack& t = tracks_[i];
        // Only what the panel redrew since the last look is compared: the
        // boxes of its last draw when that is the only draw since, else
        // everything.
        const uint64_t version = panel_.pixels_version(gauge);
        if (version == t.seen) continue;
        const base::Image& fb = panel_.framebuffer(gauge);
        // With seen at 41 and version 42, the boxes of that one draw are enough. At 44 two draws
        // came between whose boxes are gone, so the whole gauge is compared.
        const std::vector<base::Box> redrawn = version == t.seen + 1
                                                   ? panel_.dirty_boxes(gauge)
                                                   : std::vector<base::Box>{base::box_of(fb)};
        // Set before the tests below, so a redraw that changed no pixel is not compared again next
        // time.
        t.seen = version;
        if (fb.pixels.empty()) continue;
        // gauge_png serves its pixels from t.last, which is filled nowhere else here, so this call
        // has to bring it up to the framebuffer as well as report the tiles.
        TileMask tiles = take_changed_tiles(t.last, fb, redrawn);
        if (!tiles.any()) continue;  // redrawn alike
        t.version = next;
        t.changes.push_back(GaugeTrack::Change{next, std::move(tiles)});
        if (t.changes.size() > changes_kept) {
            // A page already at the dropped version has that change, so gauge_png still accepts
            // since equal to forgotten. With changes 1 to 65, the first goes and since=1 can be
            // served from 2 to 65.
            t.forgotten = t.changes.front().version;
            t.changes.erase(t.changes.begin());
        }
        changed = true;
    }
    for (std::size_t w = 0; w < shown_.size(); ++w) {
        // Compared against the panel itself instead of noted in windows, so a window shown or
        // hidden by any other way is reported too.
        bool shown = panel_.window_visible(static_cast<int>(w));
        if (shown != shown_[w]) {
            shown_[w] = shown;
            changed = true;
        }
    }
    // Without a night token in the vocabulary, night_ keeps its first value; with one, any nonzero
    // value means night.
    if (vocabulary_.night_token) {
        bool night = panel_.token(*vocabulary_.night_token) != 0;
        if (night != night_) {
            night_ = night;
            changed = true;
        }
    }
    for (const LivePanel::SoundPlayed& s : panel_.take_sounds()) {
        sounds_.push_back(Sound{next, s});
        changed = true;
    }
    // Drops from the front, where the oldest are, after this look's sounds have been added.
    if (sounds_.size() > sounds_kept)
        sounds_.erase(sounds_.begin(), sounds_.end() - static_cast<std::ptrdiff_t>(sounds_kept));
    if (!changed) return;
    // Must precede answer_polls, which picks the polls whose number lies below seq_.
    seq_ = next;
    answer_polls(false);
}

// With timeouts_only, answers the polls past their deadline even if nothing is new; otherwise
// those that seq_ has passed. A poll is in one list or the other, so its reply is called once.
void CockpitApi::answer_polls(bool timeouts_only) {
    auto now = std::chrono::steady_clock::now();
    std::vector<Poll> waiting;
    std::vector<Poll> due;
    for (Poll& p : polls_) {
        bool answer = timeouts_only ? p.deadline <= now : p.after < seq_;
        (answer ? due : waiting).push_back(std::move(p));
    }
    // The list is put back before any reply is called: if a reply leads to another poll, it is
    // added to polls_ and not to the vector being walked.
    polls_ = std::move(waiting);
    for (Poll& p : due) {
        // For a poll that timed out, this gives no gauges and no sounds but the same seq, with
        // which the page can ask again.
        HttpResponse r = changes_after(p.after);
        traffic_.bytes += r.body.size();
        p.reply(std::move(r));
    }
}

// Compares names exactly and returns the index used for both the panel's gauges and tracks_, or
// -1, which callers must test before indexing.
int CockpitApi::find_gauge(const std::string& name) const {
    const auto& gauges = panel_.gauges();
    for (std::size_t i = 0; i < gauges.size(); ++i)
        if (gauges[i].name == name) return static_cast<int>(i);
    return -1;
}

int CockpitApi::find_window(const std::string& id) const {
    // A single digit is also accepted: "3" is turned into the number 3 and compared in the form
    // window_id gives it.
    for (const LivePanel::WindowInfo& w : panel_.windows())
        if (w.id == id || (id.size() == 1 && window_id(id[0] - '0') == w.id)) return w.index;
    return -1;
}

// The pointer leads into vocabulary_ and holds as long as its tokens are left alone; null means
// the model does not know the number.
const Vocabulary::Token* CockpitApi::find_token(uint32_t id) const {
    for (const Vocabulary::Token& t : vocabulary_.tokens)
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace cockpit
