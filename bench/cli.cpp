/*
 * Turns a command line into scenario runs, a rendered PNG or a listing, and the outcome into an
 * exit status. bench_main picks the verb; run_verb hands files to a Runner, while render_verb
 * gathers its arguments into a RenderOptions and then drives a host itself. Bad arguments travel
 * as exceptions up to bench_main, which prints the usage after a UsageError but not after an
 * InputError. Trouble while loading or drawing is printed on the spot and returned as a Status,
 * whose values rise with severity, so that std::max keeps the worst.
 */
#include "cli.h"

#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "host/guard.h"
#include "host/host.h"
#include "panel/panel.h"
#include "base/system.h"
#include "line.h"
#include "list.h"
#include "base/numbers.h"
#include "base/raster.h"
#include "scenario.h"

namespace bench {
namespace {

// Goes to the output after help_text when help is asked for, and to the error stream when the
// command line is empty or a UsageError was thrown.
constexpr const char* usage_text =
    "usage: ksv80-bench run [--modules DIR]... [--x87 BITS] FILE.scn [FILE.scn ...]\n"
    "       ksv80-bench render NAME [--modules DIR]... [--build N] [--set TOKEN=VALUE ...]\n"
    "                          [--click X,Y ...] [--frames N] [--scale K] [--background R,G,B]\n"
    "                          [--x87 BITS] -o FILE.png\n"
    "       ksv80-bench render --panel FILE.cfg [--modules DIR]... [--state NAME]\n"
    "                          [--frames N] [--window N] [--scale K] [--x87 BITS] -o FILE.png\n"
    "       ksv80-bench list [--modules DIR]... NAME...\n"
    "       ksv80-bench list modules [--list FILE] [--json]\n"
    "       ksv80-bench list windows --panel FILE.cfg [--list FILE] [--json]\n"
    "       ksv80-bench VERB --help\n"
    "       ksv80-bench --version\n";

// bench_main prints a blank line and usage_text after this, so the exact syntax is left out here.
constexpr const char* help_text =
    "ksv80-bench: the panel bench. It loads a KSV80 gauge module into our panel\n"
    "host and runs scenarios against it, or renders it to a picture.\n"
    "\n"
    "  run      run scenario files and check what the modules do\n"
    "  render   draw one gauge with given token values, or a whole panel layout,\n"
    "           to a PNG\n"
    "  list     print each module's file, gauge name, width in mm and picture size\n"
    "           (of the modules named, or of every file the build makes), or the\n"
    "           windows of a panel layout\n"
    "\n"
    "Modules are looked for in each --modules folder in turn, else in the build's\n"
    "own gauges/ folder beside bin/. --x87 24, 53 or 64 sets the x87 unit's\n"
    "precision control before every call into a module, as a simulator's 3D\n"
    "driver may leave it (the Windows build sets 53 unless told otherwise, as\n"
    "Windows starts every program); a call that leaves another precision is a\n"
    "fault of the module.\n";

// The text stops at the heading for scenario lines on purpose: run_verb prints one line for each
// entry of commands() straight after it, so this must stay the last paragraph and end with a
// newline.
constexpr const char* run_help =
    "usage: ksv80-bench run [--modules DIR]... [--trace FILE] [--x87 BITS] FILE.scn [FILE.scn "
    "...]\n"
    "\n"
    "Runs each scenario file on a fresh host. --x87 24, 53 or 64 sets the x87\n"
    "unit's precision control before every call into a module (a call that leaves\n"
    "another is a fault of the module). --trace FILE writes, after every\n"
    "line, what the gauge shows (elements, events, sounds, a digest of the\n"
    "picture): runs of two builds that agree write the same file. Each failed expectation prints\n"
    "FILE:LINE: expected ..., got ...; the last line is \"N passed, M failed\".\n"
    "Exit status: 0 all held, 1 an expectation failed or the host found a fault\n"
    "in the module, 2 a file or line could not be read or carried out (the rest\n"
    "of that file is not run), 3 the module crashed (the rest of that file is\n"
    "not run). update, frame and hold repeat at most 100000 times.\n"
    "\n"
    "A file may run a whole panel layout instead of one module: panel FILE\n"
    "[STATE] (cold, cruise or none; FILE relative to the scenario) loads every\n"
    "gauge with the systems model; frame then steps the model, updates every\n"
    "gauge and draws those of shown windows; gauge NAME picks the gauge that\n"
    "mouse lines and element expectations address (NAME@2 its second copy).\n"
    "\n"
    "Lines ('#' starts a comment; SEL is one or more of pic=ID at=X,Y token=N\n"
    "kind=static|needle|string|slider|icon index=N, naming exactly one element):\n";

// A colour as --background takes it: red, green and blue, "78,82,88".
std::string rgb_text(uint32_t pixel) {
    // Red sits in the lowest byte, so 0xFF58524E gives 0x4E, 0x52, 0x58, that is "78,82,88"; the
    // top byte, alpha, is not printed.
    return std::to_string(pixel & 0xFF) + "," + std::to_string(pixel >> 8 & 0xFF) + "," +
           std::to_string(pixel >> 16 & 0xFF);
}

// A std::string rather than a constexpr literal because the panel grey is spliced in from
// base::panel_grey, which keeps the help in step with the colour itself.
const std::string render_help =
    "usage: ksv80-bench render NAME [--modules DIR]... [--build N] [--set TOKEN=VALUE ...]\n"
    "                          [--click X,Y ...] [--frames N] [--scale K] [--background R,G,B]\n"
    "                          [--x87 BITS] -o FILE.png\n"
    "       ksv80-bench render --panel FILE.cfg [--modules DIR]... [--state NAME]\n"
    "                          [--frames N] [--window N] [--scale K] [--x87 BITS] -o FILE.png\n"
    "\n"
    "Loads module NAME, installs and initializes it, sets the tokens, clicks at\n"
    "each point given (gauge pixels, in order), runs N frames (update, then\n"
    "draw; default 1) and writes the gauge as drawn to FILE.png, scaled up K\n"
    "times (default 1). --build 2 picks the second build of a module\n"
    "(lamps-only/). Black is transparent in the picture, unless --background\n"
    "lays the gauge over that colour (0 to 255 each; the panel grey is " +
    rgb_text(base::panel_grey) +
    ").\n"
    "TOKEN is 1 to 65535; X and Y are -100000 to 100000; N is 1 to 100000.\n"
    "--x87 24, 53 or 64 sets the x87 precision control before every call into a\n"
    "module.\n"
    "\n"
    "With --panel, loads every gauge of the layout FILE.cfg with the systems model\n"
    "in state NAME (cold, cruise or none; default cold), runs N frames (default\n"
    "1) and draws every visible window side by side: its picture (the layout's\n"
    "file=, beside the layout; plain panel grey with a warning where it is\n"
    "missing) with every gauge at its place. --window N draws window N alone,\n"
    "shown for the run whether or not the layout shows it.\n"
    "Exit status: 0 written, 1 the host found a fault in a module (the\n"
    "picture is still written if the module drew), 2 a bad argument, a layout\n"
    "with an error (FILE:LINE: what is wrong; nothing is drawn) or a module\n"
    "that cannot be loaded, 3 a module crashed.\n";

// A bad command line: the message, then the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// An argument that is well formed but unusable (a folder that is not there):
// the message alone.
struct InputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bound holds on both sides of zero; click_point uses it for the check and for its message,
// and render_help states the same range in words.
constexpr int max_click = 100000;

// Returns the path unchanged so that a caller can check and store it in one expression. A folder
// that fails the check becomes an InputError, since the syntax was right and the usage text would
// not help.
std::string module_folder(const std::string& path) {
    try {
        base::require_folder(path);
    } catch (const std::exception& e) {
        throw InputError(std::string("--modules ") + e.what());
    }
    return path;
}

// Walks the arguments of a verb.
class ArgList {
public:
    // Keeps a reference, not a copy, so the vector must outlive the walker. In return, the strings
    // from take() stay valid after the walk moves on, which the option loops rely on when they use
    // arg after reading its value.
    explicit ArgList(const std::vector<std::string>& args) : args_(args) {}
    bool empty() const { return next_ >= args_.size(); }
    // Neither peek nor take checks the bounds; call empty() first.
    const std::string& peek() const { return args_[next_]; }
    const std::string& take() { return args_[next_++]; }
    // Takes the next argument whatever it looks like, even with a leading dash, so that "--click
    // -5,10" works. Only a missing argument is an error here; the caller judges the content.
    const std::string& value_of(const std::string& option) {
        if (empty()) throw UsageError(option + " wants a value");
        return take();
    }

private:
    const std::vector<std::string>& args_;
    // With the verb alone on the command line, the list has one element and empty() is true from
    // the start.
    size_t next_ = 1;  // past the verb
};

// Both ends of the range are allowed: with 1 to 64, "64" passes and "65" throws. The message names
// the option and the range, so callers need no check of their own.
int integer_option(const std::string& option, const std::string& text, int min, int max) {
    std::optional<int64_t> n = base::parse_integer(text);
    if (!n || *n < min || *n > max)
        throw UsageError(option + " wants an integer from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + quote(text));
    // The range was tested on the 64-bit value, so the narrowing loses nothing.
    return static_cast<int>(*n);
}

// TOKEN=VALUE: a token number and a value as scenarios write them.
std::pair<uint32_t, double> token_setting(const std::string& text) {
    // Splits at the first equals sign: "643=85.2" becomes token 643 and value 85.2. A missing
    // sign, a bad token and a bad value all fall through to the one error at the end.
    size_t eq = text.find('=');
    if (eq != std::string::npos) {
        std::optional<uint32_t> token = parse_token(std::string_view(text).substr(0, eq));
        std::optional<double> value = base::parse_value(std::string_view(text).substr(eq + 1));
        if (token && value) return {*token, *value};
    }
    throw UsageError("--set wants TOKEN=VALUE (a token from 1 to " + std::to_string(max_token) +
                     ", a number), got " + quote(text));
}

// X,Y: a point of the gauge, integers as scenarios write them.
std::pair<int, int> click_point(const std::string& text) {
    // Splits at the first comma, so "120,-45" becomes x 120 and y -45. As with token_setting,
    // every malformed form ends in the throw at the bottom.
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        std::optional<int64_t> x = base::parse_integer(std::string_view(text).substr(0, comma));
        std::optional<int64_t> y = base::parse_integer(std::string_view(text).substr(comma + 1));
        // Tested before the cast to int, while the values are still 64 bits wide; a huge number is
        // refused instead of wrapping into the range.
        auto fits = [](int64_t v) { return v >= -max_click && v <= max_click; };
        if (x && y && fits(*x) && fits(*y)) return {static_cast<int>(*x), static_cast<int>(*y)};
    }
    throw UsageError("--click wants X,Y (two integers from " + std::to_string(-max_click) + " to " +
                     std::to_string(max_click) + "), got " + quote(text));
}

// R,G,B: an opaque colour, each channel 0 to 255.
uint32_t background_colour(const std::string& text) {
    int channel[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two channels end at a comma and the last at the end of the text. For
        // "78,82,88" the pieces start at 0, 3 and 6 and end at 2, 5 and 8.
        size_t end = i < 2 ? text.find(',', start) : text.size();
        std::optional<int64_t> n;
        // Without a comma, n stays empty and the throw below is taken, so "1,2" fails at its
        // second channel and the step past end is never computed from npos.
        if (end != std::string::npos)
            n = base::parse_integer(std::string_view(text).substr(start, end - start));
        if (!n || *n < 0 || *n > 255)
            throw UsageError("--background wants R,G,B (three integers from 0 to 255), got " +
                             quote(text));
        channel[i] = static_cast<int>(*n);
        start = end + 1;
    }
    // The channels go in as red, green, blue, the order in which rgb_text prints them.
    return base::rgba(channel[0], channel[1], channel[2]);
}

// --x87 24|53|64: the precision control every call into a module starts with.
int x87_option(const std::string& value) {
    // Compares the text itself, so forms such as "+53" or "053" are refused, and stoi below only
    // ever sees one of three plain numbers.
    if (value != "24" && value != "53" && value != "64")
        throw UsageError("--x87 wants 24, 53 or 64, got " + quote(value));
    return std::stoi(value);
}

// That precision for as long as a verb runs (0: the host's default).
class X87Setting {
public:
    // The old precision is read before anything is changed, so the destructor can put it back even
    // when the verb leaves by an exception. With 0 nothing is set here.
    explicit X87Setting(int bits) : before_(host::x87_precision()) {
        try {
            if (bits != 0) host::set_x87_precision(bits);
        } catch (const std::invalid_argument& e) {
            // A precision the host refuses is an InputError: the option was well formed, so the
            // usage is not shown. The destructor does not run for an object whose constructor
            // threw.
            throw InputError(std::string("--x87: ") + e.what());
        }
    }
    ~X87Setting() { host::set_x87_precision(before_); }
    // A copy would restore the old precision a second time, at the end of its own life, perhaps
    // while the original is still meant to be in force.
    X87Setting(const X87Setting&) = delete;
    X87Setting& operator=(const X87Setting&) = delete;

private:
    int before_;
};

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }
bool is_version(const std::string& arg) { return arg == "--version"; }

// Everything a run prints goes to OUT, in order, the summary last.
int run_verb(const std::vector<std::string>& args, const std::string& default_modules,
             std::ostream& out) {
    std::vector<std::string> folders, files;
    std::string trace_file;
    int x87 = 0;
    // The arguments are handled strictly from left to right, so --help counts only if nothing
    // before it was refused; render_verb looks for it ahead of all parsing instead.
    for (ArgList a(args); !a.empty();) {
        const std::string& arg = a.take();
        if (is_help(arg)) {
            out << run_help;
            for (const Command& c : commands()) {
                out << "  " << c.name;
                // Lines the usages up in one column: a name of 5 characters gets 11 spaces, and
                // one of 16 or more still gets a single space.
                if (!c.usage.empty())
                    out << std::string(c.name.size() < 16 ? 16 - c.name.size() : 1, ' ') << c.usage;
                out << "\n";
            }
            return Status::passed;
        }
        if (arg == "--modules") {
            folders.push_back(module_folder(a.value_of(arg)));
        } else if (arg == "--trace") {
            trace_file = a.value_of(arg);
        } else if (arg == "--x87") {
            x87 = x87_option(a.value_of(arg));
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + quote(arg));
        } else {
            // A lone "-" also lands here as a file name, because the option test above wants at
            // least two characters.
            files.push_back(arg);
        }
    }
    if (files.empty()) throw UsageError("run wants at least one scenario file");
    if (!trace_file.empty()) {
        try {
            // Checked before any scenario runs, so that a bad path is reported at once and not
            // after the work is done.
            base::require_writable_file(trace_file);
        } catch (const std::exception& e) {
            throw InputError(std::string("--trace ") + e.what());
        }
    }
    // The build's own folder comes after every folder given.
    folders.push_back(default_modules);
    // Declared before the runner and so destroyed after it: the chosen precision still holds while
    // the runner is torn down.
    X87Setting x87_setting(x87);
    Runner runner(folders, out);
    std::ofstream trace;
    if (!trace_file.empty()) {
        // Binary mode keeps line ends the same on every platform, so that traces can be compared
        // byte for byte. The stream is declared outside the if because the runner is given its
        // address and needs it open during run_file.
        trace.open(trace_file, std::ios::binary);
        if (!trace) throw InputError("--trace " + trace_file + ": cannot be written");
        runner.set_trace(&trace);
    }
    Status worst = Status::passed;
    // A bad result does not stop the loop; later files still run. Results of failed, passed and
    // error give error as the exit status.
    for (const std::string& file : files) worst = std::max(worst, runner.run_file(file));
    out << runner.summary() << "\n";
    return worst;
}

// What render_options read from the command line. The initial values are the defaults that the
// help states, and some of them also serve as the sign that an option was not given.
struct RenderOptions {
    std::string name;
    std::string panel;  // a layout file, for a whole panel
    std::string state = "cold";
    // Optional because 0 is a valid window number and cannot stand for "all visible windows".
    std::optional<int> window;
    std::vector<std::string> folders;
    int build = 1;
    // Kept in the order given, repeats included; render_verb applies them in that order, so a
    // later setting of a token follows an earlier one.
    std::vector<std::pair<uint32_t, double>> tokens;
    std::vector<std::pair<int, int>> clicks;
    int frames = 1;
    int scale = 1;
    std::optional<uint32_t> background;  // an opaque colour under the gauge
    std::string output;
    int x87 = 0;  // the precision control of every call into a module, 0 as it is
};

// Reads all arguments first and checks how they combine only afterwards, because options may come
// in any order: NAME may stand before or after --panel.
RenderOptions render_options(const std::vector<std::string>& args) {
    RenderOptions o;
    for (ArgList a(args); !a.empty();) {
        const std::string& arg = a.take();
        if (arg == "--modules") {
            o.folders.push_back(module_folder(a.value_of(arg)));
        } else if (arg == "--build") {
            o.build = integer_option(arg, a.value_of(arg), 1, 2);
        } else if (arg == "--set") {
            o.tokens.push_back(token_setting(a.value_of(arg)));
            // More settings may follow the same --set.
            while (!a.empty() && a.peek().find('=') != std::string::npos && a.peek()[0] != '-')
                o.tokens.push_back(token_setting(a.take()));
        } else if (arg == "--click") {
            o.clicks.push_back(click_point(a.value_of(arg)));
            // More points may follow the same --click, up to the first argument with no comma or
            // with a leading dash. A point with a negative X therefore needs its own --click: in
            // "--click 10,20 -5,10" the second would be read as an unknown option.
            while (!a.empty() && a.peek().find(',') != std::string::npos && a.peek()[0] != '-')
                o.clicks.push_back(click_point(a.take()));
        } else if (arg == "--panel") {
            o.panel = a.value_of(arg);
        } else if (arg == "--state") {
            o.state = a.value_of(arg);
        } else if (arg == "--window") {
            // Bounds the number only roughly; whether the layout has such a window is known once
            // it is loaded, and render_panel checks it then.
            o.window = integer_option(arg, a.value_of(arg), 0, 99);
        } else if (arg == "--frames") {
            o.frames = integer_option(arg, a.value_of(arg), 1, max_repeat);
        } else if (arg == "--scale") {
            o.scale = integer_option(arg, a.value_of(arg), 1, 64);
        } else if (arg == "--background") {
            o.background = background_colour(a.value_of(arg));
        } else if (arg == "--x87") {
            o.x87 = x87_option(a.value_of(arg));
        } else if (arg == "-o") {
            o.output = a.value_of(arg);
            if (o.output == "-")
                throw UsageError(
                    "-o wants a file name: the picture is not written to standard output");
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + quote(arg));
        } else if (o.name.empty()) {
            o.name = arg;
        } else {
            throw UsageError("render draws one module; " + quote(arg) + " is one too many");
        }
    }
    if (o.output.empty()) throw UsageError("render wants -o FILE.png");
    if (!o.panel.empty()) {
        if (!o.name.empty()) throw UsageError("render draws a module NAME or a --panel, not both");
        if (o.build != 1 || !o.tokens.empty() || !o.clicks.empty() || o.background)
            throw UsageError(
                "--build, --set, --click and --background are for one module, not a --panel");
        // render_panel dereferences the result of parse_state without a test, and relies on this
        // check.
        if (!model::parse_state(o.state))
            throw UsageError("--state wants cold, cruise or none, got " + quote(o.state));
        return o;
    }
    if (o.name.empty()) throw UsageError("render wants a module NAME or a --panel");
    // The state is compared with its default, so an explicit "--state cold" is accepted for a
    // single module and has no effect.
    if (o.window || o.state != "cold") throw UsageError("--state and --window are for a --panel");
    return o;
}

// Runs what draws a picture in host h; the host's faults come first (they
// often say why nothing was drawn), then what went wrong. Returns the status so
// far: Status::passed, Status::failed for faults, or what stopped the drawing.
template <typename Draw>
Status draw_reporting(host::Host& h, std::ostream& err, Draw draw) {
    // Prints every fault and gives the status they amount to. It is called once on each path out
    // of draw_reporting, so no fault is printed twice.
    auto report_faults = [&] {
        for (const host::Fault& f : h.faults()) err << "ksv80-bench render: " << f.text << "\n";
        return h.faults().empty() ? Status::passed : Status::failed;
    };
    try {
        draw();
    } catch (const host::ModuleCrash& e) {
        // The returned status is dropped: a crash outranks failed, whatever faults came before it.
        report_faults();
        err << "ksv80-bench render: " << e.what() << "\n";
        return Status::crash;
    } catch (const std::exception& e) {
        Status status = report_faults();
        err << "ksv80-bench render: " << e.what() << "\n";
        return std::max(status, Status::error);
    }
    return report_faults();
}

// Writes the picture, or says why it cannot.
Status write_reporting(const base::Image& picture, const RenderOptions& o, std::ostream& err) {
    try {
        // Scaling is inside the try as well, so an exception from either step becomes a message
        // and Status::error.
        write_picture(base::scale_up(picture, o.scale), o.output);
    } catch (const std::exception& e) {
        err << "ksv80-bench render: " << e.what() << "\n";
        return Status::error;
    }
    return Status::passed;
}

// A whole panel: nothing is drawn when the layout has an error.
int render_panel(const RenderOptions& o, std::ostream& err) {
    // The host and the picture live outside the lambda and the panel inside it, so the panel is
    // gone before its host, while the picture survives to be written.
    host::Host h;
    base::Image picture;
    const Status status = draw_reporting(h, err, [&] {
        std::unique_ptr<panels::Panel> panel =
            panels::open_panel(h, o.panel, o.folders, *model::parse_state(o.state));
        for (const std::string& w : panel->layout().warnings) err << w << "\n";
        if (o.window) {
            // Windows count from 0: with three windows, 2 is the last and 3 is refused. The
            // exception ends up in draw_reporting, which prints it and returns an error.
            if (*o.window >= panel->window_count())
                throw std::runtime_error("the layout has no window " + std::to_string(*o.window) +
                                         " (it has " + std::to_string(panel->window_count()) + ")");
            panel->set_visible(*o.window, true);
        }
        // Stops at the first fault, even one from loading, but the picture is still drawn and
        // written from what has run so far.
        for (int i = 0; i < o.frames && h.faults().empty(); ++i) panel->step();
        picture = o.window ? panel->draw_window(*o.window) : panel->draw_visible();
        for (const std::string& w : panel->warnings()) err << w << "\n";
    });
    if (status >= Status::error) return status;  // the drawing stopped: nothing is written
    const Status written = write_reporting(picture, o, err);
    // A failed write outranks faults; after a good write the faults still decide the exit status.
    return written == Status::passed ? status : written;
}

int render_verb(const std::vector<std::string>& args, const std::string& default_modules,
                std::ostream& out, std::ostream& err) {
    // Looks through all arguments before any is parsed, so that --help works even beside arguments
    // that would be refused.
    for (const std::string& arg : args)
        if (is_help(arg)) {
            out << render_help;
            return Status::passed;
        }
    RenderOptions o = render_options(args);
    // The picture's path is checked before anything is loaded or drawn.
    try {
        base::require_writable_file(o.output);
    } catch (const std::exception& e) {
        throw InputError(std::string("-o ") + e.what());
    }
    o.folders.push_back(default_modules);
    // Set before either kind of host is created, so that loading a module and tearing the host
    // down both happen under the chosen precision.
    X87Setting x87_setting(o.x87);
    if (!o.panel.empty()) return render_panel(o, err);
    std::optional<std::string> path = host::find_module_file(o.folders, o.name, o.build);
    if (!path) {
        // A name with a slash or backslash is reported as a missing file; a bare name gets a
        // message that shows the file name looked for in the folders.
        if (o.name.find_first_of("/\\") != std::string::npos)
            err << "ksv80-bench render: " << base::shorten(o.name) << ": no such module file\n";
        else
            err << "ksv80-bench render: unknown module " << base::shorten(o.name) << " (no "
                << base::shorten(o.name) << host::module_extension() << " in the module folders)\n";
        return Status::error;
    }
    host::Host h;
    const Status status = draw_reporting(h, err, [&] {
        // The order matters: the gauge is installed and initialized before it gets tokens, and the
        // clicks come before the first frame, so even with --frames 1 the picture is drawn after
        // them.
        h.load(*path);
        h.gauge().install();
        h.gauge().initialize();
        for (auto [token, value] : o.tokens) h.set_token(token, value);
        for (auto [x, y] : o.clicks) h.gauge().click(x, y);
        for (int i = 0; i < o.frames; ++i) {
            h.gauge().update();
            h.gauge().draw();
        }
    });
    if (status >= Status::error) return status;  // the drawing stopped: nothing is written
    // Can happen without a recorded fault, and then counts as an error; with faults the status
    // stays failed, as they have already been reported.
    if (h.gauge().framebuffer().width == 0 || h.gauge().framebuffer().height == 0) {
        err << "ksv80-bench render: the module drew nothing; " << o.output << " is not written\n";
        return status == Status::passed ? Status::error : status;
    }
    const base::Image& drawn = h.gauge().framebuffer();
    const Status written =
        write_reporting(o.background ? base::over_colour(drawn, *o.background) : drawn, o, err);
    return written == Status::passed ? status : written;
}

}  // namespace

int bench_main(const std::vector<std::string>& given, const std::string& default_modules,
               std::ostream& out, std::ostream& err) {
    // Names the long options whose values run_verb and render_verb read through value_of, and
    // --list; -o is not among them.
    const std::vector<std::string> args = base::option_values(
        given, {"--modules", "--trace", "--x87", "--build", "--set", "--click", "--panel", "--list",
                "--state", "--window", "--frames", "--scale", "--background"});
    // Must come before args[0] is read. A bare command is treated as a mistake: the usage goes to
    // the error stream and the status is error.
    if (args.empty()) {
        err << usage_text;
        return Status::error;
    }
    const std::string& verb = args[0];
    try {
        if (is_help(verb)) {
            out << help_text << "\n" << usage_text;
            return Status::passed;
        }
        if (is_version(verb)) {
            out << "ksv80-bench " << base::tools_version() << "\n";
            return Status::passed;
        }
        if (verb == "run") return run_verb(args, default_modules, out);
        if (verb == "render") return render_verb(args, default_modules, out, err);
        if (verb == "list") return list_verb(args, default_modules, out, err);
        throw UsageError("unknown verb " + quote(verb));
    } catch (const UsageError& e) {
        // The two error types are siblings under std::runtime_error, so neither handler can catch
        // the other's. Any other exception passes through to the caller.
        err << "ksv80-bench: " << e.what() << "\n" << usage_text;
        return Status::error;
    } catch (const InputError& e) {
        err << "ksv80-bench: " << e.what() << "\n";
        return Status::error;
    }
}

}  // namespace bench
