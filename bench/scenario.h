// The scenario runner: reads scenario files line by line and carries out each
// command on a fresh host per file, counting the expectations that held and
// those that failed.
#ifndef KSV80_BENCH_SCENARIO_H
#define KSV80_BENCH_SCENARIO_H

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "panel/panel.h"
#include "line.h"

namespace bench {

// Exit statuses, worst last: a file's status is the worst of its lines, a
// run's the worst of its files.
// Status::crash: the module under test crashed (the rest of that file is not run).
enum Status : int { passed = 0, failed = 1, error = 2, crash = 3 };

// Writes PICTURE to the PNG file PATH; throws std::runtime_error naming the
// file and the system's reason when it cannot.
void write_picture(const base::Image& picture, const std::string& path);

class Runner;

// One command of the scenario language.
struct Command {
    std::string_view name;   // "load", "expect value", ...
    std::string_view usage;  // its arguments, for --help
    void (Runner::*run)(Args& args);
};

// Every command, in the order --help lists them.
const std::vector<Command>& commands();

class Runner {
public:
    // Loads module NAME in build BUILD into the host (the default looks it up
    // in the module folders). Throws LineError when it cannot.
    using ModuleLoader = std::function<void(host::Host& host, const std::string& name, int build)>;

    Runner(std::vector<std::string> module_folders, std::ostream& out);
    ~Runner();
    void set_loader(ModuleLoader loader) { loader_ = std::move(loader); }
    // After every line, writes what the selected gauge shows to TRACE (null:
    // no trace): each element's state, the events and sound calls logged, and
    // a digest of the picture drawn. Two runs that agree write the same bytes.
    void set_trace(std::ostream* trace) { trace_ = trace; }

    Status run_file(const std::string& path);
    // Runs the lines of TEXT, naming them FILE in messages.
    Status run_text(const std::string& file, std::string_view text);

    int passed() const { return passed_; }
    int failed() const { return failed_; }
    // "N passed, M failed"
    std::string summary() const;

    // ---- The commands (see commands()).
    void load(Args& a);
    void install(Args& a);
    void initialize(Args& a);
    void query(Args& a);
    void draw(Args& a);
    void kill(Args& a);
    void update(Args& a);
    void generate(Args& a);
    void step(Args& a);
    void unload(Args& a);
    void set(Args& a);
    void click(Args& a);
    void hold(Args& a);
    void drag(Args& a);
    void press(Args& a);
    void move(Args& a);
    void release(Args& a);
    void render(Args& a);
    void expect_tooltip(Args& a);
    void expect_cursor(Args& a);
    void expect_events(Args& a);
    void expect_calls(Args& a);
    void expect_order(Args& a);
    void expect_shown(Args& a);
    void expect_hidden(Args& a);
    void expect_flags(Args& a);
    void expect_value(Args& a);
    void expect_picture(Args& a);
    void expect_text(Args& a);
    void expect_angle(Args& a);
    void expect_position(Args& a);
    void sound_load_result(Args& a);
    void sound_play_result(Args& a);
    void expect_sounds(Args& a);
    // ---- Cockpit commands.
    void panel(Args& a);
    void gauge(Args& a);
    void expect_token(Args& a);
    void expect_window(Args& a);
    void window(Args& a);
    void event(Args& a);

private:
    Status run_line(std::string_view line);
    void write_trace(std::string_view line);
    void report_faults();
    // An expectation: counts it, and prints "expected ..., got ..." if it failed.
    void check(bool held, const std::string& expected, const std::string& got);
    // The one element the selector names, or nothing (then the line has failed).
    const host::ElementState* select(const Selector& s);
    void expect_hidden_bit(Args& a, bool hidden);
    using ForceSoundResult = void (host::SoundLibrary::*)(int32_t, std::optional<uint32_t>);
    void force_sound_result(Args& a, ForceSoundResult force);
    template <typename T>
    void expect_at_point(Args& a, const char* what, const char* value_name,
                         T (host::Gauge::*read)(int, int) const);
    // The host with a module to address: in a panel, the chosen gauge's.
    host::Host& host();
    // The gauge addressed (chosen, or loaded last), or null if none: its
    // module may be unloaded, what it did can still be checked. Its elements
    // and picture (none without a gauge).
    host::Gauge* addressed() const { return host_->selected(); }
    const std::vector<host::ElementState>& elements() const;
    const base::Image& picture() const;
    // Whether the mouse reaches the addressed gauge (in a panel: only in a
    // window now shown).
    bool mouse_reaches();

    std::vector<std::string> folders_;
    std::ostream& out_;
    ModuleLoader loader_;
    std::ostream* trace_ = nullptr;
    // The picture the last trace line's digest was taken of, and the digest:
    // a line whose picture has the same pixels gives it again without the
    // hash, which costs many times a comparison.
    base::Image traced_picture_;
    uint64_t traced_digest_ = 0;
    bool traced_ = false;
    std::unique_ptr<host::Host> host_;
    std::unique_ptr<panels::Panel> panel_;  // while a panel runs
    std::string file_;
    int line_ = 0;
    int commands_ = 0;    // the commands of the file so far
    bool drawn_ = false;  // a draw since the last load
    int passed_ = 0;
    int failed_ = 0;
};

// The default module loader: host::find_module in the folders, then load.
Runner::ModuleLoader folder_loader(std::vector<std::string> folders);

}  // namespace bench

#endif  // KSV80_BENCH_SCENARIO_H
