/*
 * Runs a scenario text line by line against a host. run_text makes a fresh host, then hands each
 * line to run_line, which splits it into words, looks the command up in the table and calls that
 * Runner method with the remaining words. Some methods drive the gauge or panel, the expect ones
 * compare its state through check, which counts and prints but lets the run go on. A line that
 * can't be carried out throws instead, and that or a host fault ends the scenario. The
 * expectations on events, calls, order and sounds clear the log they read, so the next one sees
 * what came after.
 */
#include "scenario.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "host/guard.h"
#include "base/system.h"
#include "base/numbers.h"

namespace bench {
namespace {

using host::ElementState;
using host::KeyEvent;
using host::kind_name;

std::string a_kind(uint32_t kind) {
    std::string name = kind_name(kind);
    return (kind == ELEMENT_TYPE_ICON ? "an " : "a ") + name + " element";
}

// An empty list reads "none", the word a scenario writes for it, so a message may say "expected
// events none, got 5:1".
std::string join(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string s;
    for (const std::string& item : items) s += (s.empty() ? "" : " ") + item;
    return s;
}

std::string event_text(const KeyEvent& e) {
    return std::to_string(e.id) + ":" + std::to_string(e.value);
}

// The text is split at its first colon and both halves must parse. The value's 32 bits are then
// taken as signed: a parsed 0xFFFFFFFF becomes -1 in the event.
KeyEvent parse_event(const std::string& text) {
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        auto id = parse_word32(std::string_view(text).substr(0, colon));
        auto value = parse_word32(std::string_view(text).substr(colon + 1));
        if (id && value) return KeyEvent{*id, static_cast<int32_t>(*value)};
    }
    throw LineError("a key event is written ID:VALUE, got " + quote(text));
}

// Within TOL of the wanted value; NaN matches only NaN.
bool near(double got, double want, double tol) {
    if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
    // Equality is tested first because infinity minus infinity is NaN, which no tolerance would
    // accept.
    return got == want || std::fabs(got - want) <= tol;
}

// Angles a turn apart are the same direction.
bool near_angle(double got, double want, double tol) {
    if (std::isnan(want) || std::isnan(got)) return std::isnan(want) && std::isnan(got);
    // The difference is folded into 0 up to 360 and the shorter way round is taken: 359.8 against
    // 0.1 differs by 359.7, so the distance is 0.3 and a tolerance of 0.5 holds. An infinite angle
    // makes this NaN and matches nothing.
    double d = std::fmod(std::fabs(got - want), 360.0);
    return std::min(d, 360.0 - d) <= tol;
}

// Takes the next word if there is one, so the caller must have read the wanted values before and
// calls done() after.
double tolerance(Args& a, double fallback) {
    std::optional<double> tol = a.optional_value("tolerance");
    // Written as a negated >= so that NaN is refused along with negative numbers; a plain "< 0"
    // would let NaN through, and then nearly every comparison would fail.
    if (tol && !(*tol >= 0.0)) throw LineError("a tolerance is a number from 0 up");
    return tol.value_or(fallback);
}

// Adds the tolerance to a message when it differs from the command's default. The fallback given
// here must be the one given to tolerance(), or the message would mention a default.
std::string within(double tol, double fallback) {
    return tol == fallback ? "" : " within " + base::format_value(tol);
}

// The services left out of `expect order`.
bool is_quiet_service(std::string_view s) { return s == "lookup_var" || s == "trigger_key_event"; }

// Returns the view out of the host's list, not one into NAME, so the result doesn't depend on how
// long the caller's word lives.
std::string_view known_service(const std::string& name) {
    for (std::string_view s : host::service_names())
        if (s == name) return s;
    throw LineError("unknown service " + quote(name));
}

// WORDS must not be empty. USED receives how many words make up the name and is left alone when
// nothing is found. A quoted word can't be part of a command name.
const Command* find_command(const std::vector<Word>& words, size_t& used) {
    if (words[0].quoted) return nullptr;
    // Two-word names are tried before one-word names. For `window 1 shown` the pair "window 1" is
    // not in the table, so the search falls through to "window" with one word used.
    if (words.size() > 1 && !words[1].quoted) {
        std::string two = words[0].text + " " + words[1].text;
        for (const Command& c : commands())
            if (c.name == two) {
                used = 2;
                return &c;
            }
    }
    for (const Command& c : commands())
        if (c.name == words[0].text) {
            used = 1;
            return &c;
        }
    return nullptr;
}

// A sound-library call as written: load:RES, play:RES or release:RES.
host::SoundCall parse_sound_call(const std::string& text) {
    // The part before the first colon picks the operation, the part after it is the resource id;
    // if either is not understood the whole word is refused.
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        std::string_view op = std::string_view(text).substr(0, colon);
        auto id = parse_word32(std::string_view(text).substr(colon + 1));
        // An unknown operation yields the zero value of the enumeration, which the test below
        // takes as "not found". This works as long as none of the three real operations has the
        // value zero.
        KSV80_SOUND_OPERATION operation = op == "load"      ? KSV80_SOUND_LOAD
                                          : op == "play"    ? KSV80_SOUND_PLAY
                                          : op == "release" ? KSV80_SOUND_RELEASE
                                                            : KSV80_SOUND_OPERATION{};
        if (id && operation != KSV80_SOUND_OPERATION{}) return host::SoundCall{operation, *id};
    }
    throw LineError("a sound call is written load:RES, play:RES or release:RES, got " +
                    quote(text));
}

}  // namespace

// Each row ties a name to its argument form and to the Runner method that run_line calls. A
// two-word name needs exactly one space, since find_command joins the words that way before
// comparing.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"load", "NAME [BUILD]", &Runner::load},
        {"install", "", &Runner::install},
        {"initialize", "", &Runner::initialize},
        {"query", "", &Runner::query},
        {"update", "[N]", &Runner::update},
        {"generate", "PHASE", &Runner::generate},
        {"draw", "", &Runner::draw},
        // "frame" is the scenario files' word for a step: pilots' files and
        // the live cockpit's recordings write it, so it keeps its name.
        {"frame", "[N]", &Runner::step},
        {"kill", "", &Runner::kill},
        {"unload", "", &Runner::unload},
        {"set", "TOKEN VALUE [TOKEN VALUE ...]", &Runner::set},
        {"click", "X Y", &Runner::click},
        {"hold", "X Y N", &Runner::hold},
        {"drag", "X Y [X Y ...]", &Runner::drag},
        {"press", "X Y", &Runner::press},
        {"move", "X Y", &Runner::move},
        {"release", "", &Runner::release},
        {"render", "FILE.png", &Runner::render},
        {"expect tooltip", "X Y HELP", &Runner::expect_tooltip},
        {"expect cursor", "X Y N", &Runner::expect_cursor},
        {"expect events", "ID:VALUE ... | none", &Runner::expect_events},
        {"expect calls", "SERVICE N [SERVICE N ...]", &Runner::expect_calls},
        {"expect order", "SERVICE ... | none", &Runner::expect_order},
        {"expect shown", "SEL", &Runner::expect_shown},
        {"expect hidden", "SEL", &Runner::expect_hidden},
        {"expect flags", "SEL FLAGS", &Runner::expect_flags},
        {"expect value", "SEL VALUE [TOL]", &Runner::expect_value},
        {"expect picture", "SEL ID", &Runner::expect_picture},
        {"expect text", "SEL \"TEXT\"", &Runner::expect_text},
        {"expect angle", "SEL DEG [TOL]", &Runner::expect_angle},
        {"expect position", "SEL X Y [TOL]", &Runner::expect_position},
        {"sound load-result", "R [RES]", &Runner::sound_load_result},
        {"sound play-result", "R [RES]", &Runner::sound_play_result},
        {"expect sounds", "OP:RES ... | none", &Runner::expect_sounds},
        {"panel", "FILE [STATE]", &Runner::panel},
        {"gauge", "NAME | NAME@2", &Runner::gauge},
        {"expect token", "ID OP VALUE", &Runner::expect_token},
        {"expect window", "N shown|hidden", &Runner::expect_window},
        {"window", "N shown|hidden", &Runner::window},
        {"event", "ID [VALUE]", &Runner::event},
    };
    return table;
}

// Builds the function that Runner::load calls to find a module by name and load it into the host.
// What can't be found or loaded becomes a LineError, while a crash keeps its own type so that
// run_line can report Status::crash.
Runner::ModuleLoader folder_loader(std::vector<std::string> folders) {
    // The folders are captured by value, so the returned function stays usable after the argument
    // is gone.
    return [folders](host::Host& h, const std::string& name, int build) {
        std::optional<std::string> path = host::find_module_file(folders, name, build);
        // A name with a slash is taken as a path, so the message doesn't list the folders that
        // were searched.
        if (!path && name.find_first_of("/\\") != std::string::npos)
            throw LineError(name + ": no such module file");
        if (!path) {
            // For build 2 the message shows each folder with "/lamps-only" added: folders a and b
            // read "a/lamps-only, b/lamps-only".
            std::string where;
            for (const std::string& f : folders)
                where += (where.empty() ? "" : ", ") + f + (build == 2 ? "/lamps-only" : "");
            throw LineError("unknown module " + name + " (no " + name + host::module_extension() +
                            " in " + (where.empty() ? "no folder" : where) + ")");
        }
        try {
            h.load(*path);
        } catch (const host::ModuleCrash& e) {
            throw host::ModuleCrash(std::string("cannot load ") + *path + ": " + e.what());
        } catch (const std::exception& e) {
            // The loader's messages name the file already.
            std::string why = e.what();
            // Drops a leading "PATH: " (the path plus two characters), since the new message puts
            // the path in front itself. Asking rfind for position 0 makes it a test of the
            // beginning.
            if (why.rfind(*path + ": ", 0) == 0) why.erase(0, path->size() + 2);
            throw LineError(std::string("cannot load ") + *path + ": " + why);
        }
    };
}

// loader_ copies folders_, not the parameter, which has been moved from by then. Members are
// initialised in the order of their declaration, so folders_ has to be declared before loader_.
Runner::Runner(std::vector<std::string> module_folders, std::ostream& out)
    : folders_(std::move(module_folders)), out_(out), loader_(folder_loader(folders_)) {}

Runner::~Runner() = default;

// The counts run on over all scenarios given to this Runner, as run_text doesn't reset them.
std::string Runner::summary() const {
    return std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

Status Runner::run_file(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bytes = base::read_file(path);
    } catch (const std::exception& e) {
        // The message names the path and the reason.
        std::string why = e.what();
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
        out_ << path << ":0: the file cannot be read: " << why << "\n";
        return Status::error;
    }
    // The view points into BYTES without a copy, which holds because BYTES lives until run_text
    // has returned.
    return run_text(path,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Status Runner::run_text(const std::string& file, std::string_view text) {
    // The panel was opened on the current host, so it is dropped before that host is.
    panel_.reset();
    host_.reset();  // one host at a time: the old one goes first
    host_ = std::make_unique<host::Host>();
    file_ = file;
    drawn_ = false;
    Status status = Status::passed;
    line_ = 0;
    commands_ = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        // Without a further newline END is npos and substr gives the whole rest, so a last line
        // without a line end still runs. A text that ends in a newline leaves nothing over and
        // counts no extra line.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Accepts files with "\r\n" line ends; the carriage return would otherwise stay on the
        // last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++line_;
        Status s = run_line(line);
        // The trace is written after the command has run, and also when the command failed, so it
        // shows the state the line left behind.
        if (trace_ != nullptr) write_trace(line);
        // Keeps the worst result so far. This and the test below rely on the Status values rising
        // from passed through failed and error to crash.
        status = std::max(status, s);
        // A failed expectation lets the next line run. An error, a crash or a host fault stops
        // here, so later lines don't run on a state that can't be relied on.
        if (s >= Status::error || !host_->faults().empty()) {
            report_faults();
            break;
        }
    }
    if (commands_ == 0) {
        // Nothing checked is no pass.
        out_ << file << ":" << line_ << ": the scenario has no command\n";
        return Status::error;
    }
    return status;
}

// Status::error for a line that cannot be understood or carried out, Status::failed for a
// failed expectation or a host fault.
Status Runner::run_line(std::string_view line) {
    // check() doesn't throw, so a failed expectation is noticed at the end by the count having
    // grown.
    int failed_before = failed_;
    try {
        std::vector<Word> words = split_words(line);
        // A line without words passes and is not counted as a command, so a file of such lines
        // ends as an error in run_text.
        if (words.empty()) return Status::passed;
        size_t used = 0;
        const Command* command = find_command(words, used);
        if (command == nullptr) {
            std::string name = words[0].text;
            if (name == "expect" && words.size() > 1) name += " " + words[1].text;
            throw LineError("unknown command " + quote(name));
        }
        // Counted before the arguments are read, so a known command with bad arguments still
        // counts.
        ++commands_;
        // The arguments begin after the name: for `expect value S 5` USED is 2 and the method sees
        // S and 5.
        Args args(std::vector<Word>(words.begin() + static_cast<ptrdiff_t>(used), words.end()));
        (this->*command->run)(args);
    } catch (const host::ModuleCrash& e) {
        out_ << file_ << ":" << line_ << ": " << e.what() << "\n";
        return Status::crash;
    } catch (const std::exception& e) {
        out_ << file_ << ":" << line_ << ": " << e.what() << "\n";
        return Status::error;
    }
    return failed_ > failed_before || !host_->faults().empty() ? Status::failed : Status::passed;
}

// Writes the line, then each element's state, then the events, sounds and a digest of the picture.
// It reads the logs without clearing them, so tracing doesn't change what a later expectation
// sees. With no gauge loaded it stops after the line itself.
void Runner::write_trace(std::string_view line) {
    std::ostream& t = *trace_;
    t << line_ << ": " << line << "\n";
    if (!host_->loaded()) return;
    const std::vector<ElementState>& elements = host_->gauge().elements();
    for (size_t i = 0; i < elements.size(); ++i) {
        const ElementState& e = elements[i];
        uint32_t picture = e.picture_id();
        t << "  " << i << " " << kind_name(e.element->element_type)
          << ((e.element->image_flags & IMAGE_HIDDEN) ? " hidden" : " shown") << " value "
          << base::format_value(e.value) << " picture " << base::format_hex(picture);
        if (e.element->element_type == ELEMENT_TYPE_STRING) t << " text \"" << e.text << "\"";
        if (e.element->element_type == ELEMENT_TYPE_NEEDLE)
            t << " angle " << base::format_value(e.angle);
        t << " at " << base::format_value(e.x) << " " << base::format_value(e.y) << "\n";
    }
    std::vector<std::string> events, sounds;
    for (const KeyEvent& e : host_->events()) events.push_back(event_text(e));
    for (const host::SoundCall& c : host_->sound().log()) sounds.push_back(c.text());
    // FNV-1a over the picture's size and pixels.
    const base::Image& picture = this->picture();
    // Width and height are compared first, so that both pixel arrays have the same length when
    // memcmp runs. An empty picture skips memcmp, whose pointers might be null.
    const bool same =
        traced_ && picture.width == traced_picture_.width &&
        picture.height == traced_picture_.height &&
        (picture.pixels.empty() || std::memcmp(picture.pixels.data(), traced_picture_.pixels.data(),
                                               picture.pixels.size() * sizeof(uint32_t)) == 0);
    // The digest is worked out again when the picture has changed, else the stored one is used. As
    // the comparison goes by content, the stored picture may stay from one scenario to the next.
    if (!same) {
        uint64_t digest = 0xCBF29CE484222325ull;
        // Feeds a word in byte by byte, lowest first, so the digest is the same whatever the
        // machine's byte order: 258 goes in as 2, 1, 0, 0.
        auto mix = [&](uint32_t word) {
            for (int b = 0; b < 4; ++b)
                digest = (digest ^ ((word >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
        };
        // The size goes in too, so that a 2x3 and a 3x2 picture with the same pixels get different
        // digests.
        mix(static_cast<uint32_t>(picture.width));
        mix(static_cast<uint32_t>(picture.height));
        for (uint32_t p : picture.pixels) mix(p);
        traced_picture_ = picture;
        traced_digest_ = digest;
        traced_ = true;
    }
    const uint64_t digest = traced_digest_;
    // Sixteen digits and the closing zero need 17 characters.
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(digest));
    t << "  events " << join(events) << "\n  sounds " << join(sounds) << "\n  picture "
      << picture.width << "x" << picture.height << " " << hex << "\n";
}

// Prints a line for each fault but counts them as one failure: three faults from one command give
// three messages and raise failed_ by one. They are cleared afterwards so that they aren't
// reported twice.
void Runner::report_faults() {
    if (host_->faults().empty()) return;
    for (const host::Fault& f : host_->faults())
        out_ << file_ << ":" << line_ << ": " << f.text << "\n";
    ++failed_;
    host_->clear_faults();
}

// The one place where expectations are counted. A failure prints and returns normally, so a method
// that must not go on after it has to return by itself.
void Runner::check(bool held, const std::string& expected, const std::string& got) {
    if (held) {
        ++passed_;
        return;
    }
    ++failed_;
    out_ << file_ << ":" << line_ << ": expected " << expected << ", got " << got << "\n";
}

// For commands that need a gauge: throws when there is none, which ends the scenario. Commands
// that can do without one, such as set and event, use host_ directly.
host::Host& Runner::host() {
    if (!host_->loaded())
        throw LineError(panel_ ? "no gauge is chosen (gauge NAME)" : "no module is loaded");
    return *host_;
}

// Without a panel this is true even when nothing is loaded, so callers must test for a gauge too
// or go through host(). With a panel it takes a chosen gauge that the panel shows.
bool Runner::mouse_reaches() {
    if (!panel_) return true;
    return host_->loaded() && panel_->shown(host_->gauge());
}

// Gives an empty list when no gauge is addressed, so that callers need no null test. The list is
// static because a reference to it is returned.
const std::vector<ElementState>& Runner::elements() const {
    static const std::vector<ElementState> none;
    return addressed() ? addressed()->elements() : none;
}

const base::Image& Runner::picture() const {
    static const base::Image none;
    return addressed() ? addressed()->framebuffer() : none;
}

// Wants exactly one match. None or several is recorded as a failed expectation with the number
// found, such as "got 2", and null comes back; the caller then returns without a second check. The
// pointer leads into the gauge's own element list.
const ElementState* Runner::select(const Selector& s) {
    const std::vector<ElementState>& elements = this->elements();
    const ElementState* found = nullptr;
    int matched = 0;
    for (size_t i = 0; i < elements.size(); ++i)
        if (s.matches(elements[i], i)) {
            found = &elements[i];
            ++matched;
        }
    if (matched == 1) return found;
    check(false, "one element matching " + s.text, std::to_string(matched));
    return nullptr;
}

// ---- Module and lifecycle ---------------------------------------------------

void Runner::load(Args& a) {
    // The arguments are read and done() called before anything changes, so a faulty line doesn't
    // touch the loaded module. The other commands keep to the same order.
    std::string name = a.word("the module name");
    int build = a.empty() ? 1 : static_cast<int>(a.integer("the build", 1, 2));
    a.done();
    drawn_ = false;
    // Leaves panel mode: with panel_ empty, frame, the mouse commands and render work on the
    // single module again.
    panel_.reset();
    loader_(*host_, name, build);
}

void Runner::install(Args& a) {
    a.done();
    host().gauge().install();
}
void Runner::initialize(Args& a) {
    a.done();
    host().gauge().initialize();
}
void Runner::query(Args& a) {
    a.done();
    host().gauge().query();
}
void Runner::draw(Args& a) {
    a.done();
    host().gauge().draw();
    // render refuses to write a single module's picture until this is set.
    drawn_ = true;
}
void Runner::kill(Args& a) {
    a.done();
    host().gauge().kill();
}
void Runner::unload(Args& a) {
    a.done();
    host().unload();
}

// Updates without drawing, so the picture stays as the last draw left it.
void Runner::update(Args& a) {
    int n = a.empty() ? 1 : a.repeat("the number of updates");
    a.done();
    for (int i = 0; i < n; ++i) host().gauge().update();
}

void Runner::generate(Args& a) {
    uint32_t phase = a.word32("the phase");
    a.done();
    host().gauge().generate(phase);
}

void Runner::step(Args& a) {
    int n = a.empty() ? 1 : a.repeat("the number of frames");
    a.done();
    if (panel_) {
        // Stops at the first fault: with N 5 and a fault in the second round, the last three are
        // not run.
        for (int i = 0; i < n && host_->faults().empty(); ++i) {
            // A button held down ticks first, as the live cockpit's does.
            for (const panels::Panel::Placed& p : panel_->gauges())
                if (p.gauge->pressed()) p.gauge->tick();
            panel_->step();
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Update comes before draw, so the picture shows the values of the same frame. Unlike the
        // panel loop, this one doesn't look for faults between frames; run_line sees them
        // afterwards.
        host().gauge().update();
        host().gauge().draw();
        drawn_ = true;
    }
}

void Runner::set(Args& a) {
    // All pairs are read before the first is applied, so a mistake in a later pair leaves every
    // token unchanged. They are applied in written order, so for a token named twice the later
    // value is set last.
    std::vector<std::pair<uint32_t, double>> tokens;
    do {
        uint32_t token = a.token("the token");
        tokens.emplace_back(token, a.value("the token's value"));
    } while (!a.empty());
    for (auto [token, value] : tokens) host_->set_token(token, value);
}

// ---- Mouse ------------------------------------------------------------------

void Runner::click(Args& a) {
    int32_t x = a.coordinate("X"), y = a.coordinate("Y");
    a.done();
    // A click that can't arrive, because its gauge is hidden or none is loaded, does nothing and
    // is no error. hold and drag behave the same.
    if (mouse_reaches() && host_->loaded()) host_->gauge().click(x, y);
}

void Runner::hold(Args& a) {
    int32_t x = a.coordinate("X"), y = a.coordinate("Y");
    int ticks = a.repeat("the number of ticks");
    a.done();
    if (mouse_reaches() && host_->loaded()) host_->gauge().hold(x, y, ticks);
}

void Runner::drag(Args& a) {
    std::vector<std::pair<int, int>> points;
    do {
        // X is read in a statement of its own because C++ doesn't fix the order in which a call's
        // arguments are evaluated; reading both inside the call could swap X and Y.
        int32_t x = a.coordinate("X");
        points.emplace_back(x, a.coordinate("Y"));
    } while (!a.empty());
    if (mouse_reaches() && host_->loaded()) host_->gauge().drag(points);
}

// The left button live: pressed, moved while held, let go (what the live
// cockpit records of a page's pointer).
void Runner::press(Args& a) {
    int32_t x = a.coordinate("X"), y = a.coordinate("Y");
    a.done();
    // With a panel, a press on a hidden gauge, or with none chosen, does nothing. Without a panel
    // and without a module, host() throws.
    if (mouse_reaches()) host().gauge().press(x, y);
}

void Runner::move(Args& a) {
    int32_t x = a.coordinate("X"), y = a.coordinate("Y");
    a.done();
    // Unlike press, move and release don't ask whether the gauge is shown, so a button pressed
    // before its window was hidden can still be moved and let go.
    if (host_->loaded()) host().gauge().move(x, y);
}

void Runner::release(Args& a) {
    a.done();
    if (host_->loaded()) host().gauge().release();
}

// What the host shows at a point: WHAT names it, READ reads it there; the
// wanted value is a signed (cursor) or unsigned (help id) 32-bit number.
template <typename T>
void Runner::expect_at_point(Args& a, const char* what, const char* value_name,
                             T (host::Gauge::*read)(int, int) const) {
    int32_t x = a.coordinate("X"), y = a.coordinate("Y");
    T want;
    // The type decides how the wanted value is read: coordinate() gives a signed number, as a
    // cursor of -1 needs, and word32() an unsigned one.
    if constexpr (std::is_signed_v<T>) want = a.coordinate(value_name);
    else want = a.word32(value_name);
    a.done();
    // Nothing shows a cursor or a tooltip without a gauge.
    T got = addressed() ? (addressed()->*read)(x, y) : T(std::is_signed_v<T> ? -1 : 0);
    // With no gauge addressed the value found is -1 for a cursor and 0 for a tooltip, so expecting
    // just that holds.
    check(got == want, std::string(what) + " " + std::to_string(want), std::to_string(got));
}

void Runner::expect_tooltip(Args& a) {
    expect_at_point<uint32_t>(a, "tooltip", "the help id", &host::Gauge::tooltip);
}
void Runner::expect_cursor(Args& a) {
    expect_at_point<int32_t>(a, "cursor", "the cursor", &host::Gauge::cursor);
}

// ---- What the module sent ---------------------------------------------------

void Runner::expect_events(Args& a) {
    std::vector<KeyEvent> want;
    if (!a.none()) do
            want.push_back(parse_event(a.word("a key event ID:VALUE")));
        while (!a.empty());
    // Once the oldest events have been dropped the log can't be compared with the full list, so
    // this is an error and not a failed expectation.
    if (host_->events_dropped() > 0)
        throw LineError("more than " + std::to_string(host::EventLog::capacity) +
                        " key events since the last expect events: the log keeps only the last " +
                        std::to_string(host::EventLog::capacity));
    std::vector<KeyEvent> got = host_->events();
    std::vector<std::string> want_text, got_text;
    for (const KeyEvent& e : want) want_text.push_back(event_text(e));
    for (const KeyEvent& e : got) got_text.push_back(event_text(e));
    // Number, order, ids and values must all agree. The log is cleared whether or not they do, so
    // one mismatch doesn't carry over into the next expectation.
    check(got == want, "events " + join(want_text), join(got_text));
    host_->clear_events();
}

void Runner::expect_calls(Args& a) {
    // Called for its exception alone: with a panel but no chosen gauge the line is an error.
    // Without a panel a missing module counts as zero calls.
    if (panel_) host();  // a panel's calls are those of the gauge chosen
    std::vector<std::pair<std::string_view, int>> want;
    do {
        std::string_view service = known_service(a.word("the service"));
        want.emplace_back(service, a.count("the number of calls"));
    } while (!a.empty());
    bool held = true;
    std::vector<std::string> want_text, got_text;
    host::Gauge* g = addressed();
    // All services on the line make one check: if one of three counts is wrong, one failure is
    // counted and the message lists all three.
    for (auto [service, n] : want) {
        int got = g ? g->call_count(std::string(service)) : 0;
        held = held && got == n;
        want_text.push_back(std::string(service) + " " + std::to_string(n));
        got_text.push_back(std::string(service) + " " + std::to_string(got));
    }
    check(held, "calls " + join(want_text), join(got_text));
    // Drops the counts of services the line didn't name as well, and the log that expect order
    // reads.
    if (g) g->clear_calls();
}

void Runner::expect_order(Args& a) {
    if (panel_) host();
    std::vector<std::string> want;
    if (!a.none()) {
        do {
            std::string_view service = known_service(a.word("the service"));
            // Such a service is filtered out of the calls below, so expecting it could not
            // succeed.
            if (is_quiet_service(service))
                throw LineError("expect order leaves out lookup_var and trigger_key_event");
            want.emplace_back(service);
        } while (!a.empty());
    }
    host::Gauge* g = addressed();
    // This log keeps the first calls and loses later ones, the other way round from the event log,
    // but a partial list is no basis for a comparison here either.
    if (g && g->calls_dropped() > 0)
        throw LineError("more than " + std::to_string(host::Gauge::call_log_capacity) +
                        " calls since the last expect calls or expect order: the log keeps "
                        "only the first " +
                        std::to_string(host::Gauge::call_log_capacity));
    std::vector<std::string> got;
    if (g)
        for (const host::ServiceCall& c : g->calls())
            if (!is_quiet_service(c.name())) got.push_back(c.name());
    check(got == want, "order " + join(want), join(got));
    if (g) g->clear_calls();
}

// ---- The sound library ------------------------------------------------------

void Runner::force_sound_result(Args& a, ForceSoundResult force) {
    // Shared by both sound commands; FORCE says which result is set. The result is read as an
    // unsigned word and its bits taken as signed.
    int32_t result = static_cast<int32_t>(a.word32("the result"));
    // Stays empty when no resource is written, and the library is told so, instead of being given
    // an id that could be a real one.
    std::optional<uint32_t> resource;
    if (!a.empty()) resource = a.word32("the wave resource id");
    a.done();
    (host_->sound().*force)(result, resource);
}

void Runner::sound_load_result(Args& a) {
    force_sound_result(a, &host::SoundLibrary::force_load_result);
}
void Runner::sound_play_result(Args& a) {
    force_sound_result(a, &host::SoundLibrary::force_play_result);
}

// Compares the whole log in order, then clears it. The log belongs to the host, so no gauge has to
// be loaded or chosen.
void Runner::expect_sounds(Args& a) {
    std::vector<host::SoundCall> want;
    if (!a.none()) do
            want.push_back(parse_sound_call(a.word("a sound call OP:RES")));
        while (!a.empty());
    std::vector<std::string> want_text, got_text;
    for (const host::SoundCall& c : want) want_text.push_back(c.text());
    for (const host::SoundCall& c : host_->sound().log()) got_text.push_back(c.text());
    check(host_->sound().log() == want, "sounds " + join(want_text), join(got_text));
    host_->sound().clear_log();
}

// ---- Elements ---------------------------------------------------------------

void Runner::expect_hidden_bit(Args& a, bool hidden) {
    // Serves both expect shown and expect hidden; HIDDEN is the wanted state of the one flag bit
    // tested.
    Selector s = a.selector();
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    bool got = (e->element->image_flags & IMAGE_HIDDEN) != 0;
    check(got == hidden, s.text + (hidden ? " hidden" : " shown"), got ? "hidden" : "shown");
}

void Runner::expect_shown(Args& a) { expect_hidden_bit(a, false); }
void Runner::expect_hidden(Args& a) { expect_hidden_bit(a, true); }

void Runner::expect_flags(Args& a) {
    Selector s = a.selector();
    uint32_t flags = a.word32("the image flags");
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    // The whole word must match, IMAGE_HIDDEN included, so showing or hiding the element changes
    // the result.
    check(e->element->image_flags == flags, s.text + " flags " + base::format_hex(flags),
          base::format_hex(e->element->image_flags));
}

void Runner::expect_value(Args& a) {
    Selector s = a.selector();
    double want = a.value("the value");
    // The same default is given to within() below, so the two have to be changed together.
    double tol = tolerance(a, 1e-9);
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    check(near(e->value, want, tol),
          s.text + " value " + base::format_value(want) + within(tol, 1e-9),
          base::format_value(e->value));
}

void Runner::expect_picture(Args& a) {
    Selector s = a.selector();
    uint32_t want = a.word32("the picture id");
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    uint32_t got = e->picture_id();
    // Written without leading zeros: 418 becomes 0x1A2.
    auto hex = [](uint32_t id) {
        std::ostringstream o;
        o << "0x" << std::hex << std::uppercase << id;
        return o.str();
    };
    check(got == want, s.text + " picture " + hex(want), hex(got));
}

void Runner::expect_text(Args& a) {
    Selector s = a.selector();
    std::string want = a.quoted("the text");
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    // The wrong kind of element is a failed expectation, not an error, so the scenario goes on. It
    // is tested first because the text would mean nothing for other kinds.
    if (e->element->element_type != ELEMENT_TYPE_STRING) {
        check(false, s.text + " a string element", a_kind(e->element->element_type));
        return;
    }
    // The comparison uses the full text; shortening affects the message alone.
    check(e->text == want, s.text + " text \"" + base::shorten(want) + "\"", "\"" + e->text + "\"");
}

void Runner::expect_angle(Args& a) {
    Selector s = a.selector();
    double want = a.value("the angle");
    double tol = tolerance(a, 0.5);
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    if (e->element->element_type != ELEMENT_TYPE_NEEDLE) {
        check(false, s.text + " a needle element", a_kind(e->element->element_type));
        return;
    }
    // Compared as directions, so the wanted angle may be written with or without full turns: 370
    // matches 10.
    check(near_angle(e->angle, want, tol),
          s.text + " angle " + base::format_value(want) + within(tol, 0.5),
          base::format_value(e->angle));
}

void Runner::expect_position(Args& a) {
    Selector s = a.selector();
    double x = a.value("X");
    double y = a.value("Y");
    double tol = tolerance(a, 0.01);
    a.done();
    const ElementState* e = select(s);
    if (e == nullptr) return;
    // Each axis is tested by itself, so being off by the full tolerance in both X and Y still
    // passes.
    check(near(e->x, x, tol) && near(e->y, y, tol),
          s.text + " position " + base::format_value(x) + " " + base::format_value(y) +
              within(tol, 0.01),
          base::format_value(e->x) + " " + base::format_value(e->y));
}

void Runner::render(Args& a) {
    // Used as written, unlike the layout path in panel, which is taken relative to the scenario
    // file.
    std::string path = a.word("the PNG file");
    a.done();
    const base::Image& picture = this->picture();
    // With a panel the chosen gauge knows whether it was drawn; drawn_ covers the single module.
    bool drawn = panel_ ? host_->loaded() && host_->gauge().drawn() : drawn_;
    // The size is tested as well because unload leaves drawn_ set, while a picture without a gauge
    // is empty.
    if (!drawn || picture.width == 0 || picture.height == 0)
        throw LineError("nothing has been drawn yet (render needs a draw or a frame first)");
    write_picture(picture, path);
}

void write_picture(const base::Image& picture, const std::string& path) {
    // Cleared first, so that a value left by some earlier call isn't taken as the reason for this
    // failure.
    errno = 0;
    try {
        base::write_png(picture, path);
    } catch (const std::runtime_error& e) {
        // The writer names the file; the system says why.
        int error = errno;
        // The value was copied before any text is built, as that work may change errno. Zero means
        // the system gave no reason, and the writer's exception passes on unchanged.
        if (error == 0) throw;
        throw std::runtime_error(std::string(e.what()) + ": " + base::errno_text(error));
    }
}

// ---- Cockpit ----------------------------------------------------------------

void Runner::panel(Args& a) {
    std::string file = a.word("the layout file");
    model::State state = model::State::cold;
    if (!a.empty()) {
        std::string name = a.word("the state");
        std::optional<model::State> s = model::parse_state(name);
        if (!s) throw LineError("unknown state " + quote(name) + " (cold, cruise or none)");
        state = *s;
    }
    a.done();
    // A layout named relative to the scenario file.
    std::filesystem::path path(file);
    // For a scenario tests/a.txt, the layout ../p/b becomes tests/../p/b here and p/b once
    // normalised below.
    if (path.is_relative()) path = std::filesystem::path(file_).parent_path() / path;
    // The old panel goes before the new one is opened on the same host. If opening fails, the
    // Runner is left without a panel.
    panel_.reset();
    drawn_ = false;
    try {
        panel_ = panels::open_panel(*host_, path.lexically_normal().string(), folders_, state);
    } catch (const layout::LayoutError& e) {
        throw LineError(e.what());
    }
}

void Runner::gauge(Args& a) {
    std::string name = a.word("the gauge name");
    a.done();
    // Tested before the search, so a gauge can't be chosen in single-module mode.
    if (!panel_) throw LineError("gauge names a gauge of a panel; no panel is loaded");
    host::Gauge* g = host_->find(name);
    if (g == nullptr) {
        std::vector<std::string> names;
        for (const auto& each : host_->gauges()) names.push_back(each->name());
        throw LineError("the panel has no gauge " + name + " (it has " + join(names) + ")");
    }
    // From here on the mouse commands, the element expectations and render work on this gauge.
    host_->select(*g);
}

void Runner::expect_token(Args& a) {
    uint32_t id = a.token("the token");
    std::string op = a.word("the comparison (= != < <= > >=)");
    double want = a.value("the value");
    a.done();
    // Tokens are read from the host, so neither a module nor a panel is needed.
    double got = host_->token(id);
    bool held;
    // = and != allow for rounding, the ordered comparisons don't: 5.0000000001 against 5 satisfies
    // = but not <=. NaN equals NaN here, and fails all four ordered comparisons.
    if (op == "=") held = near(got, want, 1e-9);
    else if (op == "!=") held = !near(got, want, 1e-9);
    else if (op == "<") held = got < want;
    else if (op == "<=") held = got <= want;
    else if (op == ">") held = got > want;
    else if (op == ">=") held = got >= want;
    else throw LineError("unknown comparison " + quote(op) + " (= != < <= > >=)");
    check(held, "token " + std::to_string(id) + " " + op + " " + base::format_value(want),
          base::format_value(got));
}

void Runner::window(Args& a) {
    // The range is a first bound; the layout's own count is tested further down. In a layout of
    // three windows, 12 gets past this line and is refused there.
    int64_t n = a.integer("the window number", 0, 99);
    std::string state = a.word("shown or hidden");
    a.done();
    if (state != "shown" && state != "hidden")
        throw LineError("window N wants shown or hidden, got " + quote(state));
    if (!panel_) throw LineError("window needs a panel; no panel is loaded");
    if (n >= panel_->window_count())
        throw LineError("the layout has no window " + std::to_string(n) + " (it has " +
                        std::to_string(panel_->window_count()) + ")");
    // Hiding a window also decides whether click, hold, drag and press reach the gauges in it,
    // through mouse_reaches().
    panel_->set_visible(static_cast<int>(n), state == "shown");
}

void Runner::event(Args& a) {
    uint32_t id = static_cast<uint32_t>(a.integer("the key event", 1, UINT32_MAX));
    int32_t value = 0;
    if (!a.empty())
        value = static_cast<int32_t>(a.integer("the event's value", INT32_MIN, UINT32_MAX));
    a.done();
    // Goes through the host, not a gauge, so the command works without a chosen gauge.
    host_->send_event(host::KeyEvent{id, value});
}

void Runner::expect_window(Args& a) {
    int64_t n = a.integer("the window number", 0, 99);
    std::string state = a.word("shown or hidden");
    a.done();
    if (state != "shown" && state != "hidden")
        throw LineError("expect window N wants shown or hidden, got " + quote(state));
    // A missing panel or window is an error, not a failed expectation: there is no state to
    // compare.
    if (!panel_) throw LineError("expect window needs a panel; no panel is loaded");
    if (n >= panel_->window_count())
        throw LineError("the layout has no window " + std::to_string(n) + " (it has " +
                        std::to_string(panel_->window_count()) + ")");
    bool shown = panel_->visible(static_cast<int>(n));
    // Both sides are reduced to a bool, which is enough because STATE was held to the two words
    // above.
    check(shown == (state == "shown"), "window " + std::to_string(n) + " " + state,
          shown ? "shown" : "hidden");
}

}  // namespace bench
