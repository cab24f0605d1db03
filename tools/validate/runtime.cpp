/*
 * Runs one gauge of a module through its whole life and writes what each check found to a result
 * file, line by line. Run checks the records' pointers first, then loads the module, repeats
 * install, frames and kill, and unloads it. Calls into the gauge go through Run::call, which arms
 * the watchdog and compares the floating-point control. After each step the host's logs are
 * harvested and the records are compared with snapshots taken after the first install. Each action
 * is also noted as a scenario line, so a finding can be written out with the steps that led to it.
 */
#include "runtime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

#include "frame/simulator.h"
#include "base/numbers.h"
#include "checks.h"
#include "report.h"
#include "host/guard.h"
#include "host/host.h"
#include "base/system.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>
#include <psapi.h>
#else
#include <dirent.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of the heap in use (its malloc keeps no mallinfo).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#endif

namespace validate {

namespace {

// Uses the steady clock because the watchdog subtracts two readings; a change of the system time
// must not make a call look too long.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The result file separates fields by tabs and records by line ends, so a tab or newline inside a
// message would split it into false fields or records.
std::string one_line(std::string s) {
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// ---- What the process measures of itself -----------------------------------

struct FpState {
    // Both stay 0 on processors other than x86, so there two states compare equal and no change is
    // ever reported.
    uint16_t x87 = 0;
    uint32_t mxcsr = 0;
    bool operator==(const FpState&) const = default;
};

FpState fp_state() {
    FpState s;
#if defined(__i386__) || defined(__x86_64__)
    __asm__ volatile("fnstcw %0" : "=m"(s.x87));
    __asm__ volatile("stmxcsr %0" : "=m"(s.mxcsr));
    // Drops the bits that are not settings, so that only a real change of control compares as
    // different.
    s.x87 &= 0x1F3F;    // precision, rounding and exception masks
    // The low six bits are set by ordinary arithmetic. With them kept, a gauge that merely rounds
    // a result would seem to change the control: 0x1FA0 and 0x1F80 both become 0x1F80 here.
    s.mxcsr &= 0xFFC0;  // not the sticky exception flags
#endif
    return s;
}

std::string fp_text(const FpState& s) {
    char text[64];
    std::snprintf(text, sizeof text, "x87 control 0x%04X, MXCSR 0x%04X", s.x87,
                  static_cast<unsigned>(s.mxcsr));
    return text;
}

// The figure is only good for comparing two readings in one process. It covers the whole process,
// so what the validator itself stores between the readings counts too.
uint64_t memory_in_use() {
#if defined(_WIN32)
    // The blocks in use in every heap of the process (the C runtime's among
    // them), and the private memory beyond the heaps.
    uint64_t total = 0;
    HANDLE heaps[256];
    DWORD n = GetProcessHeaps(256, heaps);
    // GetProcessHeaps returns the number of heaps there are, which can be more than the array
    // holds, hence the second bound.
    for (DWORD i = 0; i < n && i < 256; ++i) {
        // The lock keeps other threads from changing the heap during the walk. A heap that cannot
        // be locked is left out of the total.
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    // The two measures overlap, so the larger one is taken instead of their sum. If the call
    // fails, the heap total stands alone.
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters))
        total = std::max<uint64_t>(total, counters.PrivateUsage);
    return total;
#elif defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    // Blocks handed out from the arenas plus the large blocks that malloc maps on their own;
    // neither number includes the other.
    return m.uordblks + m.hblkhd;
#endif
}

// Only differences between two readings mean anything. Both ways of counting include more than the
// gauge's own handles, but by the same amount each time.
long handles_in_use() {
#if defined(_WIN32)
    // The system's handles, and the C runtime's open files.
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    long files = 0;
    // A file opened through the C runtime counts twice, once as a system handle and once as a
    // descriptor, so leaking one raises the result by two.
    for (int fd = 0; fd < 2048; ++fd) files += _get_osfhandle(fd) != -1;
    return static_cast<long>(n) + files;
#else
    DIR* d = opendir("/proc/self/fd");
    // A failed count gives -1. If both readings fail they are equal, and no growth is reported.
    if (d == nullptr) return -1;
    // The count includes the entries "." and ".." and the descriptor opendir itself holds. These
    // are the same in every reading and cancel out.
    long n = 0;
    while (readdir(d) != nullptr) ++n;
    closedir(d);
    return n;
#endif
}

// ---- The result file ----------------------------------------------------------

class Results {
public:
    // Binary mode keeps line ends as a plain newline on every platform. Throwing here means that a
    // Run never exists without an open result file.
    explicit Results(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (file_ == nullptr) throw std::runtime_error(path + ": " + base::errno_text(errno));
    }
    ~Results() {
        if (file_) std::fclose(file_);
    }
    void line(const std::string& text) {
        std::fputs((text + "\n").c_str(), file_);
        // Flushed after each line because the process may end at any moment, by a crash in the
        // gauge or by the watchdog, which leaves without flushing open files. What was written
        // before then must already be out of the buffer.
        std::fflush(file_);
#if defined(_WIN32)
        FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_))));
#endif
    }
    // Written before a phase starts. If the process dies inside it, the last RUNNING line without
    // a result tells which check was under way.
    void running(Check check) { line(std::string("RUNNING\t") + name(check)); }
    void result(Check check, State state, const std::string& message, const std::string& scenario) {
        // Five fields: the word RESULT, the check, the state, the message and the scenario path.
        // The last two may be empty, but their tabs are still written. The state can contain a
        // space, as in "not run", so the line has to be split at tabs.
        line(std::string("RESULT\t") + name(check) + "\t" + state_name(state) + "\t" +
             one_line(message) + "\t" + scenario);
    }

private:
    std::FILE* file_;
};

// ---- The watchdog -----------------------------------------------------------

// Ends the process when one call into the gauge runs past its budget, after
// the finding is written.
class Watchdog {
public:
    using Report = std::function<void(const char* what)>;
    // The thread starts at once but finds started_ at -1 and only polls until start() is called.
    // Report runs on that thread, not on the one that is stuck in the gauge.
    Watchdog(int budget_ms, Report report) : budget_ms_(budget_ms), report_(std::move(report)) {
#if defined(_WIN32)
        CreateThread(nullptr, 0, &Watchdog::thread, this, 0, nullptr);
#else
        pthread_t thread;
        pthread_create(
            &thread, nullptr,
            [](void* self) -> void* {
                static_cast<Watchdog*>(self)->watch();
                return nullptr;
            },
            this);
        pthread_detach(thread);
#endif
    }
    // The text is kept as a pointer and read later by the other thread, so it must outlive the
    // call; callers here pass string literals.
    void start(const char* what) {
        // Stored before the start time, so that a watcher who sees the new time also sees the
        // matching name.
        what_.store(what);
        started_.store(now_ms());
    }
    void stop() { started_.store(-1); }

private:
#if defined(_WIN32)
    static DWORD WINAPI thread(void* self) { static_cast<Watchdog*>(self)->watch(); }
#endif
    // Polls every 10 ms, so a call is stopped a little after its budget: with 500 ms, on the first
    // poll that sees at least 501 ms. A negative start time means no call is running.
    [[noreturn]] void watch() {
        for (;;) {
#if defined(_WIN32)
            Sleep(10);
#else
            usleep(10000);
#endif
            int64_t started = started_.load();
            if (started >= 0 && now_ms() - started > budget_ms_) {
                // The report has to be complete before the next statements, since the process ends
                // there without returning to the stuck call.
                report_(what_.load());
#if defined(_WIN32)
                TerminateProcess(GetCurrentProcess(), 0);
#endif
                // Ends without destructors or exit handlers, which could wait for the thread that
                // hangs. The exit code is 0, so the finding is known only from the result file.
                std::_Exit(0);
            }
        }
    }

    int budget_ms_;
    Report report_;
    std::atomic<int64_t> started_{-1};
    std::atomic<const char*> what_{""};
};

// ---- Seeded hostile inputs -----------------------------------------------------

double hostile_value(std::mt19937_64& rng, int strictness) {
    // The whole numbers lie on and just beyond the limits of signed and unsigned 32-bit integers,
    // where a gauge's conversion to int goes wrong first. 1e-310 is a denormal, and the first
    // three are NaN and both infinities.
    static const double extremes[] = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      1e300,
                                      -1e300,
                                      -0.0,
                                      2147483647.0,
                                      2147483648.0,
                                      2147483649.0,
                                      -2147483648.0,
                                      -2147483649.0,
                                      4294967295.0,
                                      4294967296.0,
                                      1e-310};
    static const double ordinary[] = {0.0, 1.0, -1.0, 0.5, 2.0, 3.0, 10.0, 100.0, 1000.0, 16384.0};
    std::uniform_int_distribution<int> pick(0, 9);
    int kind = pick(rng);
    if (strictness >= 2 && kind < 4) {
        std::uniform_int_distribution<size_t> e(0, std::size(extremes) - 1);
        return extremes[e(rng)];
    }
    if (kind < 7) {
        std::uniform_int_distribution<size_t> o(0, std::size(ordinary) - 1);
        return ordinary[o(rng)];
    }
    std::uniform_real_distribution<double> any(-2000.0, 2000.0);
    // Keeps two decimals, so that the scenario's text stays short: 123.4567 becomes 12345.67, then
    // 12346, then 123.46.
    return std::round(any(rng) * 100.0) / 100.0;
}

// ---- Snapshots of the module's records -------------------------------------------

struct Field {
    std::string name;
    uint64_t value;
    bool operator==(const Field&) const = default;
};

std::string hex_text(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

uint64_t word(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
// Compares doubles by their bits: a NaN then equals itself, and a change from 0.0 to -0.0 is seen.
// Plain comparison gets both the other way round.
uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

// The fields of an element that are the module's; its image flags are
// checked on their own.
std::vector<Field> element_fields(const ELEMENT_HEADER* e) {
    std::vector<Field> f = {{"kind", e->element_type},
                            {"picture", e->resource_id},
                            {"x", static_cast<uint32_t>(e->position.x)},
                            {"y", static_cast<uint32_t>(e->position.y)},
                            {"pivot x", static_cast<uint32_t>(e->pivot.x)},
                            {"pivot y", static_cast<uint32_t>(e->pivot.y)},
                            {"gauge header", word(e->gauge_header)},
                            {"children", word(e->children)},
                            {"failures", word(e->failures)},
                            {"special flags", e->special_flags},
                            {"reserved", e->reserved}};
    // Of a variable only the id is kept; changes to its other members are not looked at.
    auto var = [&](const char* name, const MODULE_VAR& v) { f.push_back({name, v.id}); };
    switch (e->element_type) {
        case ELEMENT_TYPE_NEEDLE: {
            auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
            var("token", n->source);
            f.push_back({"callback", word(reinterpret_cast<const void*>(n->callback))});
            f.push_back({"tip x", static_cast<uint32_t>(n->needle_tip.x)});
            f.push_back({"tip y", static_cast<uint32_t>(n->needle_tip.y)});
            f.push_back({"calibration", word(n->nonlinearity)});
            f.push_back({"calibration entries", n->nonlinearity_entries});
            f.push_back({"max turn", n->max_turn});
            break;
        }
        case ELEMENT_TYPE_STRING: {
            auto* s = reinterpret_cast<const ELEMENT_STRING*>(e);
            for (const MODULE_VAR& v : s->source) var("token", v);
            f.push_back({"callback", word(reinterpret_cast<const void*>(s->callback))});
            f.push_back({"box width", static_cast<uint32_t>(s->box.x)});
            f.push_back({"box height", static_cast<uint32_t>(s->box.y)});
            f.push_back({"text colour", s->text_color});
            f.push_back({"background colour", s->background_color});
            f.push_back({"max chars", s->max_chars});
            break;
        }
        case ELEMENT_TYPE_SLIDER: {
            auto* s = reinterpret_cast<const ELEMENT_SLIDER*>(e);
            var("x token", s->x.source);
            var("y token", s->y.source);
            f.push_back({"x callback", word(reinterpret_cast<const void*>(s->x.callback))});
            f.push_back({"y callback", word(reinterpret_cast<const void*>(s->y.callback))});
            f.push_back({"x scale", bits(s->x.scale)});
            f.push_back({"y scale", bits(s->y.scale)});
            break;
        }
        case ELEMENT_TYPE_ICON: {
            auto* i = reinterpret_cast<const ELEMENT_ICON*>(e);
            var("token", i->source);
            f.push_back({"callback", word(reinterpret_cast<const void*>(i->callback))});
            f.push_back({"switch type", i->switch_type});
            f.push_back({"picture count", i->picture_count});
            break;
        }
    }
    return f;
}

// Two parallel lists: fields[i] belongs to elements[i]. The addresses are kept as well, so that a
// record replaced by an equal one is still noticed.
struct TreeSnapshot {
    std::vector<const ELEMENT_HEADER*> elements;  // walk order
    std::vector<std::vector<Field>> fields;
};

// Walks depth first, a parent before its children, starting at the first entry of the element
// list. It follows pointers without checking them, so it relies on outside_pointers having found
// nothing wrong with the same records.
TreeSnapshot snapshot_tree(GAUGEHDR& gauge) {
    TreeSnapshot t;
    std::set<const ELEMENT_HEADER*> seen;
    std::function<void(const ELEMENT_HEADER*)> walk = [&](const ELEMENT_HEADER* e) {
        // The set of seen elements ends a loop in the tree and lists a shared child only once. The
        // limit of about ten thousand elements stops a list that has no end.
        if (e == nullptr || !seen.insert(e).second || t.elements.size() > 10000) return;
        t.elements.push_back(e);
        t.fields.push_back(element_fields(e));
        if (e->children != nullptr)
            for (ELEMENT_HEADER* const* c = e->children;
                 *c != nullptr && t.elements.size() <= 10000; ++c)
                walk(*c);
    };
    if (gauge.elements_list != nullptr) walk(gauge.elements_list[0]);
    return t;
}

// What differs between two snapshots, or "".
std::string tree_difference(const TreeSnapshot& before, const TreeSnapshot& after) {
    if (before.elements.size() != after.elements.size())
        return "the tree had " + std::to_string(before.elements.size()) + " elements, now " +
               std::to_string(after.elements.size());
    for (size_t i = 0; i < before.elements.size(); ++i) {
        if (before.elements[i] != after.elements[i])
            return "element " + std::to_string(i) + " in walk order is another record";
        // The field lists can differ in length only when the kinds differ, and then the very first
        // field has already ended the comparison.
        for (size_t k = 0; k < before.fields[i].size() && k < after.fields[i].size(); ++k)
            if (!(before.fields[i][k] == after.fields[i][k]))
                return "element " + std::to_string(i) + ": its " + before.fields[i][k].name +
                       " changed from " + std::to_string(before.fields[i][k].value) + " to " +
                       std::to_string(after.fields[i][k].value);
    }
    return "";
}

// The mouse area list the gauge installed, as far as it lies in its image.
std::vector<MOUSERECT> snapshot_mouse(const host::LoadedModule& m, const MOUSERECT* list) {
    std::vector<MOUSERECT> out;
    if (list == nullptr) return out;
    for (int i = 0; i < 4096 && m.in_image(list + i, sizeof *list); ++i) {
        out.push_back(list[i]);
        if (list[i].rect_type == MOUSE_RECT_EOL) break;
    }
    return out;
}

// Compares whole entries byte by byte, so changed pointers in them count as well. Two empty lists
// are equal and skip memcmp, whose arguments might then be null.
bool same_mouse(const std::vector<MOUSERECT>& a, const std::vector<MOUSERECT>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MOUSERECT)) == 0);
}

// ---- The records as the file's: pointers checked before they are followed ----

// What of a gauge's records points outside the module's image; the walk
// reads nothing that it has not checked first.
std::vector<std::string> outside_pointers(const host::LoadedModule& m, const GAUGEHDR& g) {
    std::vector<std::string> out;
    auto address = [](const void* p) { return hex_text(reinterpret_cast<uintptr_t>(p)); };
    auto code = [&](const char* what, const void* p) {
        if (p != nullptr && !m.in_image(p, 1))
            out.push_back(std::string(what) + " points outside the image (" + address(p) + ")");
    };
    // The gauge list is taken off the size, so only the part of Linkage before it has to lie
    // inside the image.
    if (!m.in_image(m.linkage(), sizeof(GAUGESLINKAGE) - sizeof m.linkage()->gauge_list))
        out.push_back("Linkage lies outside the image");
    else {
        code("the init routine", reinterpret_cast<const void*>(m.linkage()->module_init));
        code("the deinit routine", reinterpret_cast<const void*>(m.linkage()->module_deinit));
    }
    if (const char* name = g.gauge_name) {
        size_t n = 0;
        while (n <= 256 && m.in_image(name + n, 1) && name[n] != '\0') ++n;
        if (!m.in_image(name + n, 1))
            out.push_back("the gauge name runs outside the image (" + address(name) + ")");
        else if (n > 256) out.push_back("the gauge name has no end within 256 bytes");
    }
    code("the query routine", reinterpret_cast<const void*>(g.query_routine));
    code("the install routine", reinterpret_cast<const void*>(g.install_routine));
    code("the initialize routine", reinterpret_cast<const void*>(g.initialize_routine));
    code("the update routine", reinterpret_cast<const void*>(g.update_routine));
    code("the generate routine", reinterpret_cast<const void*>(g.generate_routine));
    code("the draw routine", reinterpret_cast<const void*>(g.draw_routine));
    code("the kill routine", reinterpret_cast<const void*>(g.kill_routine));
    if (g.elements_list == nullptr) return out;
    // Only the first entry is checked because only the first entry is used, as the root of the
    // tree.
    if (!m.in_image(g.elements_list, sizeof(ELEMENT_HEADER*))) {
        out.push_back("the gauge header's element list points outside the image (" +
                      address(g.elements_list) + ")");
        return out;
    }
    std::set<const ELEMENT_HEADER*> seen;
    std::function<void(const ELEMENT_HEADER*, const std::string&)> walk =
        [&](const ELEMENT_HEADER* e, const std::string& what) {
            // No further element is visited once eight findings are in, which keeps the message of
            // a badly broken file readable. An element already seen is skipped, so a loop in the
            // tree ends.
            if (e == nullptr || out.size() >= 8 || seen.size() > 10000 || !seen.insert(e).second)
                return;
            // Two steps are needed: the common header must be readable before its kind can be
            // read, and only the kind tells how long the full record is.
            if (!m.in_image(e, sizeof(ELEMENT_HEADER))) {
                out.push_back(what + " points outside the image (" + address(e) + ")");
                return;
            }
            size_t size = sizeof(ELEMENT_HEADER);
            switch (e->element_type) {
                case ELEMENT_TYPE_STATIC: size = sizeof(ELEMENT_STATIC); break;
                case ELEMENT_TYPE_NEEDLE: size = sizeof(ELEMENT_NEEDLE); break;
                case ELEMENT_TYPE_STRING: size = sizeof(ELEMENT_STRING); break;
                case ELEMENT_TYPE_SLIDER: size = sizeof(ELEMENT_SLIDER); break;
                case ELEMENT_TYPE_ICON: size = sizeof(ELEMENT_ICON); break;
            }
            if (!m.in_image(e, size)) {
                out.push_back(what + " runs past the end of the image (" + address(e) + ")");
                return;
            }
            // The element has just been added to seen, so the root is 0. When all pointers are
            // good, this is the same number that snapshot_tree and the messages of check_state
            // use.
            std::string record = "element " + std::to_string(seen.size() - 1);
            if (e->failures != nullptr && !m.in_image(e->failures, sizeof(FAILURE_RECORD)))
                out.push_back(record + ": its failure list points outside the image (" +
                              address(e->failures) + ")");
            switch (e->element_type) {
                case ELEMENT_TYPE_NEEDLE: {
                    auto* n = reinterpret_cast<const ELEMENT_NEEDLE*>(e);
                    code((record + ": its callback").c_str(),
                         reinterpret_cast<const void*>(n->callback));
                    // More than 4096 entries count as outside too. The limit also keeps the
                    // multiplication small, so that a wild count cannot wrap round to a size that
                    // fits.
                    if (n->nonlinearity != nullptr &&
                        (n->nonlinearity_entries > 4096 ||
                         !m.in_image(n->nonlinearity,
                                     n->nonlinearity_entries * sizeof(NONLINEARITY))))
                        out.push_back(record + ": its calibration points outside the image (" +
                                      address(n->nonlinearity) + ")");
                    break;
                }
                case ELEMENT_TYPE_STRING:
                    code((record + ": its callback").c_str(),
                         reinterpret_cast<const void*>(
                             reinterpret_cast<const ELEMENT_STRING*>(e)->callback));
                    break;
                case ELEMENT_TYPE_SLIDER: {
                    auto* sl = reinterpret_cast<const ELEMENT_SLIDER*>(e);
                    code((record + ": its x callback").c_str(),
                         reinterpret_cast<const void*>(sl->x.callback));
                    code((record + ": its y callback").c_str(),
                         reinterpret_cast<const void*>(sl->y.callback));
                    break;
                }
                case ELEMENT_TYPE_ICON:
                    code((record + ": its callback").c_str(),
                         reinterpret_cast<const void*>(
                             reinterpret_cast<const ELEMENT_ICON*>(e)->callback));
                    break;
            }
            if (e->children == nullptr) return;
            // Each slot is checked before it is read, because a list without its closing null
            // would otherwise lead the loop out of the image.
            for (ELEMENT_HEADER* const* c = e->children;; ++c) {
                if (!m.in_image(c, sizeof *c)) {
                    out.push_back(record + ": its child list runs outside the image (" +
                                  address(c) + ")");
                    return;
                }
                if (*c == nullptr || seen.size() > 10000) return;
                walk(*c, record + ": a child");
            }
        };
    walk(g.elements_list[0], "the background element");
    return out;
}

// The records of a module with every pointer into its image written as an
// offset from the image's base: the same for any two loads of one file.
std::vector<Field> record_offsets(const host::LoadedModule& m, const GAUGEHDR& g) {
    std::vector<Field> out;
    const uint64_t base = m.image_base();
    // With the base at 0x10000000, a pointer 0x10002040 is stored as 0x2040. A value that does not
    // point into the image, null among them, is stored unchanged and must match exactly in both
    // loads.
    auto add = [&](std::string name, uint64_t value) {
        if (m.in_image(reinterpret_cast<const void*>(static_cast<uintptr_t>(value)), 1))
            value -= base;
        out.push_back({std::move(name), value});
    };
    add("Linkage", word(m.linkage()));
    add("Linkage init routine", word(reinterpret_cast<const void*>(m.linkage()->module_init)));
    add("Linkage deinit routine", word(reinterpret_cast<const void*>(m.linkage()->module_deinit)));
    add("the gauge header", word(&g));
    add("the gauge name", word(g.gauge_name));
    add("the element list", word(g.elements_list));
    add("the query routine", word(reinterpret_cast<const void*>(g.query_routine)));
    add("the install routine", word(reinterpret_cast<const void*>(g.install_routine)));
    add("the initialize routine", word(reinterpret_cast<const void*>(g.initialize_routine)));
    add("the update routine", word(reinterpret_cast<const void*>(g.update_routine)));
    add("the generate routine", word(reinterpret_cast<const void*>(g.generate_routine)));
    add("the draw routine", word(reinterpret_cast<const void*>(g.draw_routine)));
    add("the kill routine", word(reinterpret_cast<const void*>(g.kill_routine)));
    // The tree walk takes a header that is not const, so it gets a copy. The address of the gauge
    // header was recorded above from the original, as the copy lies on the stack; the copied list
    // pointer still leads to the module's own elements.
    GAUGEHDR copy = g;
    TreeSnapshot tree = snapshot_tree(copy);
    for (size_t i = 0; i < tree.elements.size(); ++i) {
        add("element " + std::to_string(i), word(tree.elements[i]));
        for (const Field& f : tree.fields[i])
            add("element " + std::to_string(i) + ": its " + f.name, f.value);
    }
    return out;
}

// ---- One gauge's run -------------------------------------------------------------

class Run {
public:
    explicit Run(const GaugeRun& o)
        : o_(o),
          results_(o.result_file),
          rng_(o.seed * 1000003u + static_cast<uint64_t>(o.gauge)),
          watchdog_(o.budget_ms, [this](const char* what) { timed_out(what); }) {
        for (const CheckInfo& c : all_checks())
            if (c.runtime() && o.strictness >= c.strictness) enabled_.insert(c.check);
    }

    int run();

private:
    bool on(Check check) const { return enabled_.count(check) != 0; }

    // The first finding of CHECK counts; later ones are dropped.
    void fail(Check check, const std::string& message, const std::string& expectation = "") {
        if (!on(check) || failed_.count(check)) return;
        failed_[check] = message;
        results_.result(check, State::fail, message,
                        write_scenario(name(check), message, expectation));
    }
    // Writes a pass unless the check has failed or was already settled, so it can be called at the
    // end of a phase without asking what happened in it.
    void finish(Check check) {
        if (!on(check) || failed_.count(check) || finished_.count(check)) return;
        finished_.insert(check);
        results_.result(check, State::pass, "", "");
    }
    // Gives every enabled check without a verdict the same reason. A failure must be recorded
    // before this is called, or the failing check would be listed as not run.
    void not_run_rest(const std::string& why) {
        for (Check c : enabled_)
            if (!failed_.count(c) && !finished_.count(c)) {
                finished_.insert(c);
                results_.result(c, State::not_run, why, "");
            }
    }

    std::string write_scenario(const std::string& check, const std::string& message,
                               const std::string& expectation);
    void timed_out(const char* what);

    // Calls into the gauge through the host, timed, with the floating-point
    // state compared across the call.
    void call(const char* what, const std::function<void()>& body) {
        FpState before = fp_state();
        watchdog_.start(what);
        body();
        watchdog_.stop();
        FpState after = fp_state();
        if (!(before == after)) {
            fail(Check::fp_control, std::string(what) +
                                        " changed the floating-point control from " +
                                        fp_text(before) + " to " + fp_text(after));
        }
    }

    // A message without the file's path before it: each line names the file.
    std::string without_path(const std::string& message) const {
        // The search from position 0 with rfind tests for a prefix: for the path "a.dll", the
        // message "a.dll: no gauge" becomes "no gauge". The 2 stands for the colon and the space.
        return message.rfind(o_.path + ": ", 0) == 0 ? message.substr(o_.path.size() + 2) : message;
    }

    void harvest_calls();
    void check_faults(Check phase);
    void check_records();
    void check_record_pointers(const host::LoadedModule& m);
    void check_relocation(const host::LoadedModule& first);
    void frames(int cycle);
    void mouse_action();
    void check_state();

    GaugeRun o_;
    Results results_;
    std::mt19937_64 rng_;
    std::set<Check> enabled_;
    std::map<Check, std::string> failed_;
    std::set<Check> finished_;
    // A step is added before it is carried out, so after a crash the last line is the action that
    // caused it.
    std::vector<std::string> lines_;  // the scenario so far
    std::unique_ptr<host::Host> host_;
    Watchdog watchdog_;
    // Must be set before each phase: the handlers in run() charge an exception to whatever stands
    // here.
    Check current_ = Check::load;  // the check a crash belongs to

    TreeSnapshot tree_;
    std::vector<uint32_t> flags_;  // image flags after install, walk order
    // Points into the gauge's own memory, at the list it installed last; mouse_ is the copy that
    // list is compared with.
    const MOUSERECT* mouse_list_ = nullptr;
    std::vector<MOUSERECT> mouse_;
    // The simulator variables the gauge is known to read. frames() gives each of them a new value
    // before every frame, and variables the gauge looks up later join the set.
    std::set<uint32_t> tokens_;
    // Service calls by name, cleared at the start of each install/kill cycle so that installs and
    // kills can be balanced within one cycle.
    std::map<std::string, int> cycle_calls_;
    std::map<uint32_t, int> sounds_held_;
};

// Returns the path of the file, or "" when no folder is given or the file cannot be opened; the
// finding itself is still reported then. A name looks like STEM-gauge2-frames.scn, so each check
// of each gauge has its own file.
std::string Run::write_scenario(const std::string& check, const std::string& message,
                                const std::string& expectation) {
    const std::string& path = o_.path;
    if (o_.out_dir.empty()) return "";
    std::string file = o_.out_dir + "/" + o_.scenario_stem + "-gauge" + std::to_string(o_.gauge) +
                       "-" + check + ".scn";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return "";
    std::fprintf(f, "# ksv80-validate, seed %llu: %s of gauge %d of %s\n# %s\n",
                 static_cast<unsigned long long>(o_.seed), check.c_str(), o_.gauge, path.c_str(),
                 one_line(message).c_str());
    if (o_.gauge != 0)
        std::fprintf(f, "# (the bench drives the first gauge of a module; this is gauge %d)\n",
                     o_.gauge);
    for (const std::string& l : lines_) std::fprintf(f, "%s\n", l.c_str());
    // Comes last because it states what must hold after all the steps above it.
    if (!expectation.empty()) std::fprintf(f, "%s\n", expectation.c_str());
    std::fclose(f);
    return file;
}

// Runs on the watchdog's thread while the main thread is still inside the gauge. Only the time
// check gets a verdict here; the process ends as soon as this returns, so checks still open get no
// line.
void Run::timed_out(const char* what) {
    std::string message =
        std::string(what) + " ran for more than " + std::to_string(o_.budget_ms) + " ms";
    failed_.erase(Check::time);
    fail(Check::time, message);
}

// Takes over what the host logged since the last call and then clears it. It has to run after each
// step that can add to the logs, or the counts of one cycle would spill into the next.
void Run::harvest_calls() {
    for (const host::ServiceCall& c : host_->gauge().calls()) {
        ++cycle_calls_[c.name()];
        const std::span<const int64_t> args = c.arguments();
        // Tokens past the simulator's numbers are left alone: no scenario sets them.
        if (c.service == host::Service::lookup_var && args.size() > 1 && args[1] != 0 &&
            args[1] <= sim::max_token)
            tokens_.insert(static_cast<uint32_t>(args[1]));
        // If several lists are installed, the last one counts.
        if (c.service == host::Service::mouse_list_install && !args.empty())
            mouse_list_ = reinterpret_cast<const MOUSERECT*>(static_cast<intptr_t>(args[0]));
    }
    host_->gauge().clear_calls();
    host_->clear_events();
    for (const host::SoundCall& s : host_->sound().log()) {
        if (s.operation == KSV80_SOUND_LOAD) ++sounds_held_[s.resource_id];
        // One release clears all loads of a sound: after two loads and one release nothing is
        // held.
        if (s.operation == KSV80_SOUND_RELEASE) sounds_held_[s.resource_id] = 0;
    }
    host_->sound().clear_log();
}

// Most kinds of fault have a check of their own. The last three can happen in any phase and are
// charged to the one the caller names.
void Run::check_faults(Check phase) {
    for (const host::Fault& f : host_->faults()) {
        switch (f.kind) {
            case host::FaultKind::bitmap: fail(Check::bitmaps, f.text); break;
            case host::FaultKind::mouse_list: fail(Check::mouse_grammar, f.text); break;
            case host::FaultKind::text_buffer: fail(Check::text_buffers, f.text); break;
            case host::FaultKind::fp_control: fail(Check::fp_control, f.text); break;
            case host::FaultKind::element_records:
            case host::FaultKind::call_order:
            case host::FaultKind::service_argument: fail(phase, f.text); break;
        }
    }
    // Cleared so that a fault of this phase is not charged again to the next one.
    host_->clear_faults();
}

// Collects all problems before reporting, because fail() keeps only the first message of a check.
// It reads the name and the element list directly, which relies on the pointer check made before
// loading.
void Run::check_records() {
    std::vector<std::string> p;
    host::LoadedModule& m = host_->gauge().module();
    if (m.linkage()->module_id != linkage_module_id)
        p.push_back("Linkage module id " + hex_text(m.linkage()->module_id) + ", not " +
                    hex_text(linkage_module_id));
    if (m.import_table()->panels_id != import_table_panels_id)
        p.push_back("ImportTable id " + hex_text(m.import_table()->panels_id) + ", not " +
                    hex_text(import_table_panels_id));
    if (m.linkage()->module_init == nullptr || m.linkage()->module_deinit == nullptr)
        p.push_back("Linkage lacks its init or deinit routine");
    GAUGEHDR& g = host_->gauge().header();
    if (g.gauge_header_version != gauge_header_version_number)
        p.push_back("gauge header version " + std::to_string(g.gauge_header_version) + ", not " +
                    std::to_string(gauge_header_version_number));
    if (g.gauge_name == nullptr || g.gauge_name[0] == '\0') p.push_back("the gauge has no name");
    if (g.elements_list == nullptr || g.elements_list[0] == nullptr)
        p.push_back("the gauge has no background element");
    if (!g.query_routine || !g.install_routine || !g.initialize_routine || !g.update_routine ||
        !g.generate_routine || !g.draw_routine || !g.kill_routine)
        p.push_back("the gauge header lacks one of its seven routines");
    if (p.empty()) {
        finish(Check::records);
        return;
    }
    std::string all;
    for (const std::string& s : p) all += (all.empty() ? "" : "; ") + s;
    fail(Check::records, all);
}

// Performs at most one random action on the mouse areas. Four of ten are clicks, two holds and
// three drags; the last is a click far away, done from strictness 6 on and otherwise left out. The
// scenario line holds the drawn numbers, so a replay does not need the generator.
void Run::mouse_action() {
    std::vector<const host::MouseArea*> children;
    for (const host::MouseArea& a : host_->gauge().mouse_areas())
        if (!a.parent) children.push_back(&a);
    if (!host_->gauge().mouse_registered() || children.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, children.size() - 1);
    const host::MouseArea& a = *children[pick(rng_)];
    auto inside = [&](int from, int length) {
        // For an area at x 10 with width 20 this gives 10 to 29. A width of 0 or less gives the
        // start itself, where the distribution would otherwise get a reversed range.
        std::uniform_int_distribution<int> d(0, std::max(0, length - 1));
        return from + d(rng_);
    };
    auto far_point = [&]() {
        // The smallest int is written as a difference because 2147483648 on its own does not fit
        // an int.
        static const int far_values[] = {-100000, 100000, -2147483647 - 1, 2147483647, -1, 65536};
        std::uniform_int_distribution<size_t> d(0, std::size(far_values) - 1);
        return far_values[d(rng_)];
    };
    int x = inside(a.x, a.width), y = inside(a.y, a.height);
    std::uniform_int_distribution<int> kind(0, 9);
    int k = kind(rng_);
    if (k < 4) {
        lines_.push_back("click " + std::to_string(x) + " " + std::to_string(y));
        call("a mouse handler", [&] { host_->gauge().click(x, y); });
    } else if (k < 6) {
        std::uniform_int_distribution<int> ticks(1, 8);
        int n = ticks(rng_);
        lines_.push_back("hold " + std::to_string(x) + " " + std::to_string(y) + " " +
                         std::to_string(n));
        call("a mouse handler", [&] { host_->gauge().hold(x, y, n); });
    } else if (k < 9) {
        std::vector<std::pair<int, int>> points = {{x, y}};
        std::uniform_int_distribution<int> count(1, 5);
        for (int i = count(rng_); i > 0; --i) {
            // The strictness is tested first, so below 6 no number is drawn for it. The same seed
            // therefore gives different actions at different strictness.
            bool out = o_.strictness >= 6 && kind(rng_) < 3;
            // The range is three times the area's size, starting one size before it. For x 10 and
            // width 20 that is -10 to 49, so a drag can leave the area on either side and come
            // back.
            points.emplace_back(out ? far_point() : inside(a.x - a.width, 3 * a.width),
                                out ? far_point() : inside(a.y - a.height, 3 * a.height));
        }
        std::string line = "drag";
        for (auto [px, py] : points) line += " " + std::to_string(px) + " " + std::to_string(py);
        lines_.push_back(line);
        call("a mouse handler", [&] { host_->gauge().drag(points); });
    } else if (o_.strictness >= 6) {
        int fx = far_point(), fy = far_point();
        lines_.push_back("click " + std::to_string(fx) + " " + std::to_string(fy));
        call("a mouse handler", [&] { host_->gauge().click(fx, fy); });
    }
}

// Compares the gauge's records with what the first install left. Later cycles use the same
// reference, so a gauge that builds its tree differently the second time is reported.
void Run::check_state() {
    TreeSnapshot now = snapshot_tree(host_->gauge().header());
    if (std::string d = tree_difference(tree_, now); !d.empty()) fail(Check::element_tree, d);
    for (size_t i = 0; i < flags_.size() && i < now.elements.size(); ++i) {
        uint32_t flags = now.elements[i]->image_flags;
        // XOR leaves the bits that changed, and the mask then ignores the hidden bit.
        if ((flags ^ flags_[i]) & ~IMAGE_HIDDEN) {
            // The expected value is the flags after install with the hidden bit as it is now. If A
            // and B were set and now only A and hidden are, the scenario expects A, B and hidden.
            uint32_t want = (flags_[i] & ~IMAGE_HIDDEN) | (flags & IMAGE_HIDDEN);
            fail(Check::image_flags,
                 "element " + std::to_string(i) + ": image flags " + hex_text(flags_[i]) +
                     " became " + hex_text(flags) + " (only the hidden bit may change)",
                 "expect flags index=" + std::to_string(i) + " " + hex_text(want));
        }
    }
    if (!same_mouse(mouse_, snapshot_mouse(host_->gauge().module(), mouse_list_)))
        fail(Check::mouse_list, "the mouse area list changed while the gauge ran");
}

// Each frame sets the variables, may use the mouse, updates and draws, and is then checked. The
// checks follow every frame so that the scenario written for a finding ends at the frame where it
// first showed.
void Run::frames(int cycle) {
    current_ = Check::frames;
    results_.running(Check::frames);
    uint64_t memory_base = 0;
    long handles_base = 0;
    // Memory is first measured after a quarter of the frames, so what a gauge allocates once at
    // the start is not taken for growth. With 100 frames the reading comes after frame 25 and
    // covers the remaining 75; with 2 or 3 it comes after the first.
    int warm = std::max(1, o_.frames / 4);
    for (int f = 0; f < o_.frames; ++f) {
        if (!tokens_.empty()) {
            std::string line = "set";
            for (uint32_t t : tokens_) {
                double v = hostile_value(rng_, o_.strictness);
                host_->set_token(t, v);
                line += " " + std::to_string(t) + " " + base::format_value(v);
            }
            lines_.push_back(line);
        }
        mouse_action();
        lines_.push_back("frame");
        call("the update routine", [&] { host_->gauge().update(); });
        call("the draw routine", [&] { host_->gauge().draw(); });
        harvest_calls();
        check_faults(Check::frames);
        check_state();
        if (cycle == 0 && f + 1 == warm) {
            memory_base = memory_in_use();
            handles_base = handles_in_use();
        }
    }
    // Only the first cycle is measured here, and a single frame leaves nothing to compare. Growth
    // over whole cycles is measured in run().
    if (cycle == 0 && o_.frames > 1) {
        uint64_t memory = memory_in_use();
        long handles = handles_in_use();
        // A page or two of noise is not growth.
        if (memory > memory_base + 256 * 1024)
            fail(Check::memory, "memory in use grew by " +
                                    std::to_string((memory - memory_base) / 1024) + " KB over " +
                                    std::to_string(o_.frames - warm) + " frames");
        // One more handle is tolerated: from 40 to 41 passes, to 42 is reported.
        if (handles > handles_base + 1)
            fail(Check::handles, "handles in use grew from " + std::to_string(handles_base) +
                                     " to " + std::to_string(handles) + " over " +
                                     std::to_string(o_.frames - warm) + " frames");
    }
}

// Called before any code of the module's init routine has run, so it judges the records as the
// file holds them.
void Run::check_record_pointers(const host::LoadedModule& m) {
    std::vector<std::string> p = outside_pointers(m, *m.gauge());
    if (p.empty()) {
        finish(Check::record_pointers);
        return;
    }
    std::string all;
    for (const std::string& s : p) all += (all.empty() ? "" : "; ") + s;
    fail(Check::record_pointers, all);
}

// The file loaded a second time where it cannot have the base it was built
// for, as an old loader that must move it does: a file without base
// relocations cannot be moved; one that can has the same records, as offsets.
void Run::check_relocation(const host::LoadedModule& first) {
    // Read before the init routine runs, since that may change the first copy's records while the
    // second copy stays as loaded.
    std::vector<Field> before = record_offsets(first, *first.gauge());
#if defined(_WIN32)
    auto base = reinterpret_cast<const uint8_t*>(first.image_base());
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& relocations =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    const uintptr_t preferred = nt->OptionalHeader.ImageBase;
    // Either sign is enough: the flag that relocations were stripped, or an empty relocation
    // directory.
    if ((nt->FileHeader.Characteristics & IMAGE_FILE_RELOCS_STRIPPED) ||
        relocations.VirtualAddress == 0 || relocations.Size == 0) {
        fail(Check::relocation,
             "the file has no base relocations: a loader that cannot give it "
             "its base " +
                 hex_text(preferred) + " cannot load it");
        return;
    }
    // The preferred base is taken: by the first load, or by this reservation.
    void* reserved = VirtualAlloc(reinterpret_cast<void*>(preferred),
                                  nt->OptionalHeader.SizeOfImage, MEM_RESERVE, PAGE_NOACCESS);
#endif
    std::unique_ptr<host::LoadedModule> moved;
    try {
        moved = host::LoadedModule::copy_of(o_.path);
    } catch (const host::ModuleCrash& e) {
        fail(Check::relocation, std::string("loaded at another base, it crashed: ") + e.what());
    } catch (const std::exception& e) {
        fail(Check::relocation, std::string("it cannot be loaded at another base: ") + e.what());
    }
#if defined(_WIN32)
    if (reserved) VirtualFree(reserved, 0, MEM_RELEASE);
#endif
    // Loading failed and the finding is already recorded above, so there is nothing to compare.
    if (!moved) return;
    moved->select_gauge(first.gauge_index());
    std::vector<std::string> p;
    if (moved->image_base() == first.image_base()) p.push_back("the second load has the same base");
    host::guarded("reading the moved records", [&] {
        std::vector<std::string> outside = outside_pointers(*moved, *moved->gauge());
        // The moved records must not be followed if a pointer still refers to the old place, so
        // the comparison below is skipped then.
        if (!outside.empty()) {
            p.push_back("moved, " + outside.front());
            return;
        }
        std::vector<Field> after = record_offsets(*moved, *moved->gauge());
        if (after.size() != before.size())
            p.push_back("moved, the records have " + std::to_string(after.size()) +
                        " fields instead of " + std::to_string(before.size()));
        // Stops at the first difference, or at once if the length or the base already gave one.
        // One pointer that was not adjusted tends to upset many fields, and only the first message
        // is reported.
        for (size_t i = 0; i < after.size() && i < before.size() && p.empty(); ++i)
            if (!(after[i] == before[i]))
                p.push_back("moved, " + before[i].name + " is " + hex_text(after[i].value) +
                            " instead of " + hex_text(before[i].value) +
                            " (as an offset from the base)");
    });
    if (p.empty()) finish(Check::relocation);
    else fail(Check::relocation, p.front());
}

// Carries out the whole sequence. Each phase sets current_ and writes a RUNNING line before it
// starts, so both an exception and a sudden end of the process can be traced to a check. The
// result is 0 whatever was found; the findings are in the result file.
int Run::run() {
    // The module by its file name, found in the folder the replay names.
    std::string file_name = o_.path.substr(
        o_.path.find_last_of("/\\") == std::string::npos ? 0 : o_.path.find_last_of("/\\") + 1);
    // A path that contains "lamps-only" gets a 2 at the end of its load line, for instance "load
    // panel.dll 2", because the line carries only the file name and not the folder.
    bool second_build = o_.path.find("lamps-only") != std::string::npos;
    lines_.push_back("load " + file_name + (second_build ? " 2" : ""));
    try {
        results_.running(Check::load);
        host_ = std::make_unique<host::Host>();
        auto module = std::make_unique<host::LoadedModule>(o_.path);
        current_ = Check::gauge_list;
        results_.running(Check::gauge_list);
        size_t count = 0;
        host::guarded("reading the gauge list", [&] { count = module->gauge_count(); });
        results_.line("GAUGES\t" + std::to_string(count));
        // Thrown rather than reported here, so that the handler below charges it to the gauge list
        // check and marks the others as not reached.
        if (count == 0) throw std::runtime_error("Linkage names no gauge");
        if (o_.gauge >= static_cast<int>(count))
            throw std::runtime_error("the module has no gauge " + std::to_string(o_.gauge));
        finish(Check::gauge_list);
        module->select_gauge(static_cast<size_t>(o_.gauge));
        current_ = Check::record_pointers;
        results_.running(Check::record_pointers);
        host::guarded("reading the records", [&] { check_record_pointers(*module); });
        // Everything after this follows those pointers, so the run ends here and the remaining
        // checks are given the reason.
        if (failed_.count(Check::record_pointers)) {
            not_run_rest("not run: the records point outside the image");
            return 0;
        }
        if (on(Check::relocation)) {
            current_ = Check::relocation;
            results_.running(Check::relocation);
            check_relocation(*module);
        }
        // Set back from the relocation check, because a crash in the init routine belongs to
        // loading.
        current_ = Check::load;
        results_.running(Check::load);
        // The host takes over the module here and the local pointer is empty afterwards; from now
        // on the module is reached through host_->gauge().
        call("the init routine", [&] { host_->load(std::move(module)); });
        finish(Check::load);
        current_ = Check::records;
        host::guarded("reading the records", [&] { check_records(); });

        uint64_t memory_base = 0;
        long handles_base = 0;
        for (int cycle = 0; cycle < o_.repeat; ++cycle) {
            current_ = Check::install;
            results_.running(Check::install);
            cycle_calls_.clear();
            lines_.push_back("install");
            call("the install routine", [&] { host_->gauge().install(); });
            lines_.push_back("initialize");
            call("the initialize routine", [&] { host_->gauge().initialize(); });
            harvest_calls();
            check_faults(Check::install);
            // Only the first install sets the reference for check_state; later installs are
            // measured against it.
            if (cycle == 0) {
                finish(Check::install);
                finish(Check::bitmaps);
                finish(Check::mouse_grammar);
                tree_ = snapshot_tree(host_->gauge().header());
                // Same order as tree_.elements, since check_state pairs the two by index.
                for (const ELEMENT_HEADER* e : tree_.elements) flags_.push_back(e->image_flags);
                for (const host::ElementState& s : host_->gauge().elements()) {
                    // Adds the variables named in the elements themselves, which the gauge need
                    // not look up through a service call. Otherwise frames() would never change
                    // them.
                    auto add = [&](const MODULE_VAR& v) {
                        if (v.id && v.id <= sim::max_token) tokens_.insert(v.id);
                    };
                    const ELEMENT_HEADER* e = s.element;
                    switch (e->element_type) {
                        case ELEMENT_TYPE_NEEDLE:
                            add(reinterpret_cast<const ELEMENT_NEEDLE*>(e)->source);
                            break;
                        case ELEMENT_TYPE_ICON:
                            add(reinterpret_cast<const ELEMENT_ICON*>(e)->source);
                            break;
                        case ELEMENT_TYPE_STRING:
                            for (const MODULE_VAR& v :
                                 reinterpret_cast<const ELEMENT_STRING*>(e)->source)
                                add(v);
                            break;
                        case ELEMENT_TYPE_SLIDER: {
                            auto* sl = reinterpret_cast<const ELEMENT_SLIDER*>(e);
                            add(sl->x.source);
                            add(sl->y.source);
                            break;
                        }
                    }
                }
                // Needs the harvest above, which sets mouse_list_ from the logged install call.
                mouse_ = snapshot_mouse(host_->gauge().module(), mouse_list_);
            }
            frames(cycle);
            current_ = Check::registrations;
            results_.running(Check::registrations);
            lines_.push_back("kill");
            call("the kill routine", [&] { host_->gauge().kill(); });
            // The calls made by the kill routine have to be in the counts before they are compared
            // below.
            harvest_calls();
            check_faults(Check::registrations);
            check_state();
            // A service that was never called is added with a count of 0, so a missing kill
            // compares as 1 against 0 and is reported.
            auto count_of = [&](const char* s) { return cycle_calls_[s]; };
            if (host_->gauge().mouse_registered())
                fail(Check::registrations, "the mouse areas are still registered after kill");
            if (count_of("element_list_install") != count_of("element_list_kill"))
                fail(Check::registrations, std::to_string(count_of("element_list_install")) +
                                               " element_list_install but " +
                                               std::to_string(count_of("element_list_kill")) +
                                               " element_list_kill in one install/kill cycle");
            if (count_of("mouse_list_register") != count_of("mouse_list_unregister"))
                fail(Check::registrations, std::to_string(count_of("mouse_list_register")) +
                                               " mouse_list_register but " +
                                               std::to_string(count_of("mouse_list_unregister")) +
                                               " mouse_list_unregister in one install/kill cycle");
            for (auto [resource, held] : sounds_held_)
                if (held > 0)
                    fail(Check::registrations,
                         "sound " + std::to_string(resource) + " is still loaded after kill");
            if (cycle == 0) {
                // Taken after the first kill, so that both readings see the gauge in the same
                // state, and what the first cycle sets up once is not counted. With five cycles
                // the growth is that of the last four.
                memory_base = memory_in_use();
                handles_base = handles_in_use();
            }
        }
        if (o_.repeat > 1) {
            uint64_t memory = memory_in_use();
            long handles = handles_in_use();
            if (memory > memory_base + 256 * 1024)
                fail(Check::memory,
                     "memory in use grew by " + std::to_string((memory - memory_base) / 1024) +
                         " KB over " + std::to_string(o_.repeat - 1) + " install/kill cycles");
            if (handles > handles_base + 1)
                fail(Check::handles, "handles in use grew from " + std::to_string(handles_base) +
                                         " to " + std::to_string(handles) +
                                         " over install/kill cycles");
        }
        // These checks can still fail in any frame or kill of any cycle, so they may pass only
        // once the loop is over.
        finish(Check::frames);
        finish(Check::text_buffers);
        finish(Check::image_flags);
        finish(Check::element_tree);
        finish(Check::mouse_list);
        finish(Check::registrations);
        current_ = Check::after_kill;
        results_.running(Check::after_kill);
        // Empties the log so that whatever it holds after the unload was called by the deinit
        // routine.
        host_->gauge().clear_calls();
        lines_.push_back("unload");
        call("the deinit routine", [&] { host_->unload(); });
        if (!host_->gauge().calls().empty())
            fail(Check::after_kill, "the deinit routine called " +
                                        std::string(host_->gauge().calls().front().name()) +
                                        " after kill");
        finish(Check::after_kill);
        // The deinit call is timed and its floating-point state compared like any other, so these
        // verdicts wait until it has returned.
        finish(Check::fp_control);
        finish(Check::memory);
        finish(Check::handles);
        finish(Check::time);
        if (o_.keep_scenario) write_scenario("run", "every step of the run", "");
    } catch (const host::ModuleCrash& e) {
        // The exception skipped the stop in call(). Without this one the watchdog would still
        // count and could end the process while the verdicts are being written.
        watchdog_.stop();
        // Must come before not_run_rest, which would otherwise mark the failing check as not run.
        fail(current_, without_path(e.what()));
        not_run_rest("not reached: the gauge crashed");
    } catch (const std::exception& e) {
        watchdog_.stop();
        fail(current_, without_path(e.what()));
        not_run_rest("not reached");
    }
    return 0;
}

}  // namespace

// Call this in a process of its own: a call that runs too long ends the whole process. A result
// file that cannot be opened throws from the constructor, outside the handlers of run(), and so
// reaches the caller.
int run_gauge(const GaugeRun& run) {
    Run r(run);
    return r.run();
}

}  // namespace validate
