// ksv80-cockpit: the live cockpit, served to a browser.
//
//     ksv80-cockpit [--panel FILE] [--state NAME] [--port N] [--modules DIR]...
//                   [--listen ADDRESS] [--web DIR] [--stats SECONDS]
//                   [--token VALUE | --new-token] | --help | --version
//
// Every option with a value may also be written --option=value.
// Serves on 127.0.0.1 unless --listen names another address; port 0 (the
// default) picks a free port. The first line printed is the page's address
// with the token (cockpit/server/access.h), which is kept between runs.
#include <chrono>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "layout/layout.h"
#include "cockpit/server/access.h"
#include "cockpit/server/cockpit_api.h"
#include "cockpit/server/hosted_panel.h"
#include "cockpit/server/http_server.h"
#include "cockpit/server/qr_text.h"
#include "frame/simulator.h"
#include "host/module.h"
#include "base/system.h"
#include "model/meanings.h"
#include "model/systems_model.h"

namespace {

// Printed on stdout for --help and on stderr when parse() refuses the command line. An option
// added to parse() needs adding here by hand, as nothing ties the two together.
constexpr const char* usage_text =
    "usage: ksv80-cockpit [--panel FILE] [--state cold|cruise|none] [--port N] "
    "[--modules DIR]... [--listen ADDRESS] [--web DIR] [--stats SECONDS] "
    "[--token VALUE | --new-token] | --help | --version\n";

// Shown only for --help, between the usage and the route list from CockpitApi. The defaults it
// quotes are set in Options, so a default changed there must be changed here too.
constexpr const char* help_text =
    "The live cockpit: every gauge of a panel layout running with the systems model,\n"
    "served to a browser. The first line printed is the page's address with its token.\n"
    "\n"
    "  --panel FILE       the panel layout (default: the cockpit's own panel.cfg)\n"
    "  --state NAME       the model's state to start in: cold (default), cruise or none\n"
    "  --port N           the port to serve on; 0 (default) picks a free one\n"
    "  --modules DIR      a folder to find the gauge modules in, before the build's own\n"
    "                     (may be given more than once)\n"
    "  --listen ADDRESS   the address to serve on (default 127.0.0.1; 0.0.0.0 opens the\n"
    "                     cockpit to the network, with a warning and a QR code)\n"
    "  --web DIR          the page's files (default: the cockpit's own web folder)\n"
    "  --stats SECONDS    print what was sent and the frames' cost every SECONDS\n"
    "  --token VALUE      the token the page and API ask for (kept for later runs)\n"
    "  --new-token        make a new token (a page opened before must be opened again)\n"
    "  --help, --version  this text; the version\n"
    "\n"
    "Every option with a value may also be written --option=value. Pages: / the whole\n"
    "cockpit, /?window=NN one window alone, /?gauge=NAME one gauge alone.\n";

// The settings parse() fills in, starting from the defaults that hold when an option is absent.
// KSV80_SOURCE_DIR is joined to the two paths at compile time, so those defaults are fixed in the
// built program.
struct Options {
    std::string panel = KSV80_SOURCE_DIR "/aircraft/panel.cfg";
    std::string web = KSV80_SOURCE_DIR "/cockpit/web";
    std::string state = "cold";
    std::string listen = "127.0.0.1";
    int port = 0;
    // Zero leaves the traffic report off; main() adds that timer only for a positive number.
    int stats_seconds = 0;
    std::vector<std::string> modules;
    // Empty when --token was not given, which parse() needs to know to refuse it together with
    // --new-token.
    std::optional<std::string> token;
    bool new_token = false;
};

// Converts the whole of text to an int within lo..hi, or gives nullopt. The range is checked while
// the value is still a long, so narrowing it to int loses nothing.
std::optional<int> whole_number(const std::string& text, int lo, int hi) {
    try {
        std::size_t used = 0;
        long v = std::stol(text, &used);
        // stol stops at the first character that is no digit, so "80x" gives 80 with used 2
        // against a size of 3 and is refused here.
        if (used != text.size() || v < lo || v > hi) return std::nullopt;
        return static_cast<int>(v);
    } catch (const std::exception&) {
        // stol throws for text without a number, such as "", and for one too big for a long; both
        // count as a wrong value.
        return std::nullopt;
    }
}

// Reads the command line; nullopt (with the reason on stderr) if it is wrong.
std::optional<Options> parse(const std::vector<std::string>& given) {
    // An option that takes a value is named in this list, in the test inside the loop and in the
    // assignments after it. A new one has to go into all three.
    const std::vector<std::string> args = base::option_values(
        given,
        {"--panel", "--state", "--port", "--modules", "--listen", "--web", "--stats", "--token"});
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it as
        // an option. For "--port 80" at i = 0, i becomes 1 and the next pass starts at 2.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                std::cerr << "ksv80-cockpit: " << a << " needs a value\n";
                return std::nullopt;
            }
            return args[++i];
        };
        std::optional<std::string> v;
        if (a == "--new-token") {
            o.new_token = true;
            continue;
        }
        if (a == "--panel" || a == "--state" || a == "--port" || a == "--modules" ||
            a == "--listen" || a == "--web" || a == "--stats" || a == "--token") {
            v = value();
            if (!v) return std::nullopt;
        } else {
            std::cerr << "ksv80-cockpit: unknown argument " << a << "\n";
            return std::nullopt;
        }
        // An option given twice keeps its last value, except --modules, which collects its folders
        // in the order given.
        if (a == "--panel") o.panel = *v;
        else if (a == "--state") o.state = *v;
        else if (a == "--modules") o.modules.push_back(*v);
        else if (a == "--listen") o.listen = *v;
        else if (a == "--web") o.web = *v;
        else if (a == "--token") {
            if (!cockpit::valid_token(*v)) {
                std::cerr << "ksv80-cockpit: --token: 16 to 128 letters, digits or - . _ ~\n";
                return std::nullopt;
            }
            o.token = *v;
        } else if (a == "--port" || a == "--stats") {
            // The upper bound of 65535 lets main() cast the port to uint16_t without loss: 65535
            // passes and 65536 is refused. For --stats the limit is one day in seconds.
            auto n = whole_number(*v, 0, a == "--port" ? 65535 : 86400);
            if (!n) {
                std::cerr << "ksv80-cockpit: " << a << " " << *v << ": not a number in range\n";
                return std::nullopt;
            }
            (a == "--port" ? o.port : o.stats_seconds) = *n;
        }
    }
    // Checked after the loop so that the order of the two options makes no difference.
    if (o.token && o.new_token) {
        std::cerr << "ksv80-cockpit: --token and --new-token: give one of them\n";
        return std::nullopt;
    }
    // Only the validity is tested here and the text is kept. main() parses it again and
    // dereferences the result unchecked, relying on this test.
    if (!model::parse_state(o.state)) {
        std::cerr << "ksv80-cockpit: --state " << o.state << ": none of cold, cruise, none\n";
        return std::nullopt;
    }
    // Folders that are not there are refused before anything starts.
    try {
        for (const std::string& m : o.modules) base::require_folder(m);
    } catch (const std::exception& e) {
        std::cerr << "ksv80-cockpit: --modules " << e.what() << "\n";
        return std::nullopt;
    }
    try {
        base::require_folder(o.web);
        // A folder without index.html is refused at startup. The file test can itself throw, for
        // instance on a path it may not read, and the handler below reports that as a --web error
        // too.
        if (!std::filesystem::is_regular_file(std::filesystem::path(o.web) / "index.html")) {
            std::cerr << "ksv80-cockpit: --web " << o.web << ": no index.html in it\n";
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        std::cerr << "ksv80-cockpit: --web " << e.what() << "\n";
        return std::nullopt;
    }
    return o;
}

// Copies the model's token and event tables and its state names into the API's own structure,
// which is passed to CockpitApi once at startup.
cockpit::Vocabulary vocabulary() {
    cockpit::Vocabulary v;
    for (const model::TokenMeaning& t : model::token_meanings())
        v.tokens.push_back({t.id, std::string(t.name), std::string(t.unit), t.min, t.max,
                            std::string(t.shown.unit), t.shown.scale, t.shown.offset});
    for (const model::EventMeaning& e : model::event_meanings())
        v.events.push_back({e.id, std::string(e.name), std::string(e.what)});
    for (model::State s : {model::State::cold, model::State::cruise, model::State::none})
        v.states.emplace_back(model::state_name(s));
    v.night_token = sim::token::panel_lighting;
    return v;
}

// The page's address with its token, first on standard output. Off the
// loopback, where others can reach it, also a warning and the address's QR
// code on standard error, for a tablet's camera.
void print_address(const std::string& listen, uint16_t port, const std::string& token) {
    std::string shown = listen;
    // A wildcard address means every interface and is nothing another device can open, so the
    // machine's own network address is looked up and shown in its place.
    bool every = listen == "0.0.0.0" || listen == "::";
    bool loopback = listen.rfind("127.", 0) == 0 || listen == "::1";
    if (every) shown = cockpit::network_address(listen == "::");
    auto url = [&](const std::string& host) {
        std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
        return "http://" + h + ":" + std::to_string(port) + "/?token=" + token;
    };
    std::cout << url(shown.empty() ? "127.0.0.1" : shown) << std::endl;
    if (loopback) return;
    std::cerr << "ksv80-cockpit: warning: the cockpit is open to the network on " << listen
              << ", port " << port << ": anyone who has this address can fly it\n";
    if (shown.empty()) {
        std::cerr << "ksv80-cockpit: no network address of this machine was found; open "
                  << url("<this machine's address>") << "\n";
        return;
    }
    std::cerr << "ksv80-cockpit: open on a device of the network: " << url(shown) << "\n";
    std::string qr = cockpit::qr_text(url(shown));
    if (qr.empty()) std::cerr << "ksv80-cockpit: (this build draws no QR code)\n";
    else std::cerr << qr;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Windows text mode would turn each "\n" into "\r\n"; binary mode keeps the output the same on
    // every platform.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    // Accepted only as the sole argument. In "--help --port 80" it reaches parse(), which refuses
    // it as unknown, and the exit code is 2.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage_text << "\n"
                  << help_text << "\nThe routes (every /api/ one needs the token):\n"
                  << cockpit::CockpitApi::route_list();
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "ksv80-cockpit " << base::tools_version() << "\n";
        return 0;
    }
    std::optional<Options> options = parse(args);
    if (!options) {
        std::cerr << usage_text;
        return 2;
    }
    const Options& o = *options;
    std::vector<std::string> folders = o.modules;
    // The build's own folder after every folder given, as the bench does.
    folders.push_back(host::executable_folder() + "/../gauges");

    try {
        std::filesystem::path token_file = cockpit::token_file();
        std::string token = cockpit::kept_token(token_file, o.token, o.new_token);
        cockpit::HostedPanel panel(o.panel, folders, *model::parse_state(o.state));
        for (const std::string& w : panel.warnings()) std::cerr << w << "\n";

        // Declared before the server because the server's handler refers to it, and locals are
        // destroyed in reverse order, so it outlives that handler. It stays empty until the server
        // exists, since the API needs an Access built with the server's real port.
        std::unique_ptr<cockpit::CockpitApi> api_made;
        cockpit::HttpServer server(
            o.listen, static_cast<uint16_t>(o.port),
            [&api_made](const cockpit::HttpRequest& request, cockpit::Reply reply) {
                // Dereferences api_made unchecked, so it must be filled before run() starts
                // serving requests.
                api_made->handle(request, std::move(reply));
            });
        // Asks the server for its port instead of using o.port, which may be 0 for "pick a free
        // one".
        cockpit::Access access(token, o.listen, server.port());
        api_made = std::make_unique<cockpit::CockpitApi>(panel, vocabulary(), o.web, access);
        cockpit::CockpitApi& api = *api_made;
        api.count_bytes_with([&server] { return server.bytes_sent(); });
        // Starts at the warnings already there, so the tick prints only those added later.
        std::size_t warned = panel.warnings().size();
        std::size_t reported_stops = 0;
        // Integer division gives the step's length in nanoseconds; 20 steps a second, for example,
        // would give 50,000,000. This tick drives the API and then reports what the step brought
        // up.
        server.every(std::chrono::nanoseconds(1'000'000'000 / model::steps_per_second), [&] {
            api.tick();
            for (; warned < panel.warnings().size(); ++warned)
                std::cerr << panel.warnings()[warned] << "\n";
            for (const std::string& f : panel.take_faults())
                std::cerr << "ksv80-cockpit: fault: " << f << "\n";
            // The list is in the order the gauges stopped, so reported_stops serves as an index to
            // the first one not yet printed. If 3 were reported and the list now holds 1, the
            // index returns to 0 and that one is printed.
            std::vector<cockpit::LivePanel::Stopped> stopped = panel.stopped();
            if (stopped.size() < reported_stops) reported_stops = 0;  // started again
            for (; reported_stops < stopped.size(); ++reported_stops)
                std::cerr << "ksv80-cockpit: stopped "
                          << panel.gauges()[stopped[reported_stops].gauge].name << ": "
                          << stopped[reported_stops].why << "\n";
        });
        if (o.stats_seconds > 0) {
            // The previous totals live behind shared pointers because the callback outlives this
            // block and has to update them from one call to the next.
            auto last = std::make_shared<cockpit::CockpitApi::Traffic>(api.traffic());
            auto last_sent = std::make_shared<uint64_t>(0);
            server.every(std::chrono::seconds(o.stats_seconds), [&api, &server, last, last_sent,
                                                                 &o] {
                const cockpit::CockpitApi::Traffic& t = api.traffic();
                uint64_t sent = server.bytes_sent();
                uint64_t steps = t.steps - last->steps;
                // Averages the step time over the steps since the last report, with 0 when there
                // were none, to avoid dividing by zero. 90 steps taking 180 ms print as 2.00 ms a
                // frame.
                double ms =
                    steps ? std::chrono::duration<double, std::milli>(t.step_time - last->step_time)
                                    .count() /
                                steps
                          : 0.0;
                // The rates divide by the configured period, not by measured time: 50,000 bytes
                // more with --stats 10 print as 5000 bytes/s.
                std::fprintf(stderr,
                             "ksv80-cockpit: %llu frames, %.2f ms a frame; sent %.0f bytes/s "
                             "(%.0f of pixels), %.1f requests/s\n",
                             static_cast<unsigned long long>(steps), ms,
                             double(sent - *last_sent) / o.stats_seconds,
                             double(t.pixel_bytes - last->pixel_bytes) / o.stats_seconds,
                             double(t.requests - last->requests) / o.stats_seconds);
                *last = t;
                *last_sent = sent;
            });
        }
        // Printed once the server is listening, so the port shown is the real one, and before
        // run(), which does not return while serving.
        print_address(o.listen, server.port(), token);
        server.run();
    } catch (const layout::LayoutError& e) {
        // Handled ahead of the general case so that a faulty layout exits with 2, like a wrong
        // command line, while other failures exit with 1.
        std::cerr << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "ksv80-cockpit: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
