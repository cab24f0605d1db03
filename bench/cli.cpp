#include "cli.h"

#include <optional>
#include <ostream>

#include "host/host.h"
#include "line.h"
#include "list.h"
#include "numbers.h"
#include "scenario.h"

namespace bench {
namespace {

constexpr const char* kUsage =
    "usage: ksv80-bench run [--modules DIR]... FILE.scn [FILE.scn ...]\n"
    "       ksv80-bench render NAME [--modules DIR]... [--build N] [--set TOKEN=VALUE ...]\n"
    "                          [--click X,Y ...] [--frames N] [--scale K] -o FILE.png\n"
    "       ksv80-bench VERB --help\n";

constexpr const char* kHelp =
    "ksv80-bench: the panel bench. It loads a KSV80 gauge module into our panel\n"
    "host and runs scenarios against it, or renders it to a picture.\n"
    "\n"
    "  run      run scenario files and check what the modules do\n"
    "  render   draw one gauge with given token values to a PNG\n"
    "\n"
    "Modules are looked for in each --modules folder in turn, else in the build's\n"
    "own gauges/ folder beside bin/.\n";

constexpr const char* kRunHelp =
    "usage: ksv80-bench run [--modules DIR]... FILE.scn [FILE.scn ...]\n"
    "\n"
    "Runs each scenario file on a fresh host. Each failed expectation prints\n"
    "FILE:LINE: expected ..., got ...; the last line is \"N passed, M failed\".\n"
    "Exit status: 0 all held, 1 an expectation failed or the host found a fault\n"
    "in the module, 2 a file or line could not be read or carried out (the rest\n"
    "of that file is not run).\n"
    "\n"
    "Lines ('#' starts a comment; SEL is one or more of pic=ID at=X,Y token=N\n"
    "kind=static|needle|string|slider|icon index=N, naming exactly one element):\n";

constexpr const char* kRenderHelp =
    "usage: ksv80-bench render NAME [--modules DIR]... [--build N] [--set TOKEN=VALUE ...]\n"
    "                          [--click X,Y ...] [--frames N] [--scale K] -o FILE.png\n"
    "\n"
    "Loads module NAME, installs and initializes it, sets the tokens, clicks at\n"
    "each point given (gauge pixels, in order), runs N frames (update, then\n"
    "draw; default 1) and writes the gauge as drawn to FILE.png, scaled up K\n"
    "times (default 1). --build 2 picks the second build of a module\n"
    "(lamps-only/). Black is transparent in the picture.\n"
    "Exit status: 0 written, 1 the host found a fault in the module (the\n"
    "picture is still written), 2 a bad argument or a module that cannot be loaded.\n";

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Walks the arguments of a verb.
class ArgList {
public:
    explicit ArgList(const std::vector<std::string>& args) : args_(args) {}
    bool empty() const { return next_ >= args_.size(); }
    const std::string& peek() const { return args_[next_]; }
    const std::string& take() { return args_[next_++]; }
    const std::string& value_of(const std::string& option) {
        if (empty()) throw UsageError(option + " wants a value");
        return take();
    }

private:
    const std::vector<std::string>& args_;
    size_t next_ = 1;  // past the verb
};

int integer_option(const std::string& option, const std::string& text, int min, int max) {
    std::optional<int64_t> n = parse_integer(text);
    if (!n || *n < min || *n > max)
        throw UsageError(option + " wants an integer from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got '" + text + "'");
    return static_cast<int>(*n);
}

// TOKEN=VALUE: a token number and a value as scenarios write them.
std::pair<uint32_t, double> token_setting(const std::string& text) {
    size_t eq = text.find('=');
    if (eq != std::string::npos) {
        std::optional<uint32_t> token = parse_word32(std::string_view(text).substr(0, eq));
        std::optional<double> value = parse_value(std::string_view(text).substr(eq + 1));
        if (token && value) return {*token, *value};
    }
    throw UsageError("--set wants TOKEN=VALUE (an integer token, a number), got '" + text + "'");
}

// X,Y: a point of the gauge, integers as scenarios write them.
std::pair<int, int> click_point(const std::string& text) {
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        std::optional<int64_t> x = parse_integer(std::string_view(text).substr(0, comma));
        std::optional<int64_t> y = parse_integer(std::string_view(text).substr(comma + 1));
        auto fits = [](int64_t v) { return v >= -100000 && v <= 100000; };
        if (x && y && fits(*x) && fits(*y)) return {static_cast<int>(*x), static_cast<int>(*y)};
    }
    throw UsageError("--click wants X,Y (two integers), got '" + text + "'");
}

bool is_help(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// Everything a run prints goes to OUT, in order, the summary last.
int run_verb(const std::vector<std::string>& args, const std::string& default_modules,
             std::ostream& out) {
    std::vector<std::string> folders, files;
    for (ArgList a(args); !a.empty();) {
        const std::string& arg = a.take();
        if (is_help(arg)) {
            out << kRunHelp;
            for (const Command& c : commands()) {
                out << "  " << c.name;
                if (!c.usage.empty())
                    out << std::string(c.name.size() < 16 ? 16 - c.name.size() : 1, ' ') << c.usage;
                out << "\n";
            }
            return kPassed;
        }
        if (arg == "--modules") {
            folders.push_back(a.value_of(arg));
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) throw UsageError("run wants at least one scenario file");
    // The build's own folder comes after every folder given.
    folders.push_back(default_modules);
    Runner runner(folders, out);
    Status worst = kPassed;
    for (const std::string& file : files) worst = std::max(worst, runner.run_file(file));
    out << runner.summary() << "\n";
    return worst;
}

struct RenderOptions {
    std::string name;
    std::vector<std::string> folders;
    int build = 1;
    std::vector<std::pair<uint32_t, double>> tokens;
    std::vector<std::pair<int, int>> clicks;
    int frames = 1;
    int scale = 1;
    std::string output;
};

RenderOptions render_options(const std::vector<std::string>& args) {
    RenderOptions o;
    for (ArgList a(args); !a.empty();) {
        const std::string& arg = a.take();
        if (arg == "--modules") {
            o.folders.push_back(a.value_of(arg));
        } else if (arg == "--build") {
            o.build = integer_option(arg, a.value_of(arg), 1, 2);
        } else if (arg == "--set") {
            o.tokens.push_back(token_setting(a.value_of(arg)));
            // More settings may follow the same --set.
            while (!a.empty() && a.peek().find('=') != std::string::npos && a.peek()[0] != '-')
                o.tokens.push_back(token_setting(a.take()));
        } else if (arg == "--click") {
            o.clicks.push_back(click_point(a.value_of(arg)));
            while (!a.empty() && a.peek().find(',') != std::string::npos && a.peek()[0] != '-')
                o.clicks.push_back(click_point(a.take()));
        } else if (arg == "--frames") {
            o.frames = integer_option(arg, a.value_of(arg), 1, 1000000);
        } else if (arg == "--scale") {
            o.scale = integer_option(arg, a.value_of(arg), 1, 64);
        } else if (arg == "-o") {
            o.output = a.value_of(arg);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else if (o.name.empty()) {
            o.name = arg;
        } else {
            throw UsageError("render draws one module; '" + arg + "' is one too many");
        }
    }
    if (o.name.empty()) throw UsageError("render wants a module NAME");
    if (o.output.empty()) throw UsageError("render wants -o FILE.png");
    return o;
}

int render_verb(const std::vector<std::string>& args, const std::string& default_modules,
                std::ostream& out, std::ostream& err) {
    for (const std::string& arg : args)
        if (is_help(arg)) {
            out << kRenderHelp;
            return kPassed;
        }
    RenderOptions o = render_options(args);
    o.folders.push_back(default_modules);
    std::optional<std::string> path = host::find_module(o.folders, o.name, o.build);
    if (!path) {
        err << "ksv80-bench render: unknown module " << o.name << " (no " << o.name
            << host::module_extension() << " in the module folders)\n";
        return kError;
    }
    host::Host h;
    try {
        h.load(*path);
        h.install();
        h.initialize();
        for (auto [token, value] : o.tokens) h.set_token(token, value);
        for (auto [x, y] : o.clicks) h.click(x, y);
        for (int i = 0; i < o.frames; ++i) {
            h.update();
            h.draw();
        }
        if (h.framebuffer().width == 0) throw std::runtime_error("the module drew nothing");
        host::write_png(host::scale_up(h.framebuffer(), o.scale), o.output);
    } catch (const std::exception& e) {
        err << "ksv80-bench render: " << e.what() << "\n";
        return kError;
    }
    for (const std::string& f : h.faults()) err << "ksv80-bench render: " << f << "\n";
    return h.faults().empty() ? kPassed : kFailed;
}

}  // namespace

int bench_main(const std::vector<std::string>& args, const std::string& default_modules,
               std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kError;
    }
    const std::string& verb = args[0];
    try {
        if (is_help(verb)) {
            out << kHelp << "\n" << kUsage;
            return kPassed;
        }
        if (verb == "run") return run_verb(args, default_modules, out);
        if (verb == "render") return render_verb(args, default_modules, out, err);
        if (verb == "list") return list_verb(args, default_modules, out, err);
        throw UsageError("unknown verb '" + verb + "'");
    } catch (const UsageError& e) {
        err << "ksv80-bench: " << e.what() << "\n" << kUsage;
        return kError;
    }
}

}  // namespace bench
