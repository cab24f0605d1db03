// The host's panel of gauges, its tokens, key events and faults, and the
// routing of service calls to the gauge they belong to.
#include "host/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "host/guard.h"

namespace host {
namespace {
Host* active_host = nullptr;

// A module's call that left the x87 unit in another precision than the host
// gave it is a fault of the calling gauge.
void report_x87_change(const char* what, int set, int left) {
    if (active_host == nullptr) return;
    active_host->fault(
        FaultKind::fp_control,
        std::string(what) + " left the x87 precision control at " +
            (left ? std::to_string(left) + " bits" : std::string("its reserved value")) +
            "; it was called with " + std::to_string(set) + " bits");
}
}  // namespace

Host::Host() {
    if (active_host != nullptr) throw std::logic_error("only one host may be active at a time");
    active_host = this;
    set_x87_report(report_x87_change);
}

Host::~Host() {
    gauges_.clear();
    active_host = nullptr;
}

Host& Host::current() {
    if (active_host == nullptr) {
        std::fprintf(stderr, "ksv80 host: a module called a service with no host active\n");
        std::abort();
    }
    return *active_host;
}

Gauge& Host::add(std::unique_ptr<LoadedModule> module, std::string name, std::string label) {
    bool named = false;
    // The records are the module's: reading them may fault too.
    guarded("reading Linkage", [&] { named = module->gauge() != nullptr; });
    if (!named) throw std::runtime_error(module->path() + ": Linkage names no gauge");
    auto gauge = std::make_unique<Gauge>(*this, std::move(module), std::move(label));
    const char* header_name = nullptr;
    guarded("reading the gauge header", [&] { header_name = gauge->header_->gauge_name; });
    gauge->name_ = !name.empty() ? std::move(name) : header_name ? header_name : gauge->label_;
    guarded("storing the service table in ImportTable",
            [&] { gauge->module_->import_table()->panels = const_cast<PANELS*>(services()); });
    Gauge& g = *gauges_.emplace_back(std::move(gauge));
    try {
        g.init_module();
    } catch (...) {
        if (selected_ == &g) selected_ = nullptr;
        gauges_.pop_back();
        throw;
    }
    return g;
}

void Host::clear() {
    selected_ = nullptr;
    caller_ = nullptr;
    gauges_.clear();
    tokens_.clear();
    clear_events();
    clear_faults();
    sound_.forget_module();
}

Gauge* Host::find(const std::string& name) const {
    for (const auto& g : gauges_)
        if (g->name() == name) return g.get();
    return nullptr;
}

Gauge& Host::gauge() {
    if (selected_ == nullptr) throw std::logic_error("no module is loaded");
    return *selected_;
}

const Gauge& Host::gauge() const { return const_cast<Host*>(this)->gauge(); }

void Host::load(const std::string& path) {
    clear();
    load(std::make_unique<LoadedModule>(path));
}

void Host::load(std::unique_ptr<LoadedModule> module) {
    clear();
    selected_ = &add(std::move(module));
}

void Host::unload() {
    if (loaded()) selected_->unload();
}

void Host::set_token(uint32_t id, double value) { tokens_[id] = value; }

double Host::token(uint32_t id) const {
    auto it = tokens_.find(id);
    return it == tokens_.end() ? 0.0 : it->second;
}

void Host::send_event(KeyEvent event) {
    events_.push(event);
    if (event_listener_) event_listener_(event);
}

void Host::fault(FaultKind kind, const std::string& message) {
    fault(caller_ ? caller_ : selected_, kind, message);
}

void Host::fault(const Gauge* gauge, FaultKind kind, const std::string& message) {
    faults_.push_back({kind, (gauge ? gauge->label() : std::string("host")) + ": " + message});
}

Gauge* Host::route(const ELEMENT_HEADER* root, const GAUGEHDR* header) {
    if (root != nullptr)
        for (const auto& g : gauges_)
            if (g->loaded() && g->installed(root)) return g.get();
    if (header == nullptr && root != nullptr) header = root->gauge_header;
    if (header != nullptr)
        for (const auto& g : gauges_)
            if (g->loaded() && g->header_ == header) return g.get();
    if (caller_ != nullptr) return caller_;
    return selected_;
}

Gauge& Host::routed(const ELEMENT_HEADER* root, const GAUGEHDR* header, const char* service) {
    Gauge* g = route(root, header);
    if (g == nullptr || !g->loaded()) {
        std::fprintf(stderr, "ksv80 host: %s called with no gauge loaded\n", service);
        std::abort();
    }
    return *g;
}

namespace {

// What a service call names of its gauge: the root of an element tree, or a
// gauge header; token reads and key events name neither.
struct Owner {
    const ELEMENT_HEADER* root = nullptr;
    const GAUGEHDR* header = nullptr;
};
void note(Owner& o, ELEMENT_HEADER* root) { o.root = root; }
void note(Owner& o, GAUGEHDR* header) { o.header = header; }
template <typename T>
void note(Owner&, T) {}
template <typename... A>
Owner owner_of(A... args) {
    Owner o;
    (note(o, args), ...);
    return o;
}

}  // namespace

// Each entry point serves its gauge with that gauge as the caller, so the
// element callbacks it runs reach the same gauge.
#define KSV80_HOST_ENTRY(NAME, PARAMETERS, ARGUMENTS)       \
    void Host::NAME PARAMETERS {                            \
        Owner owner = owner_of ARGUMENTS;                   \
        Gauge& g = routed(owner.root, owner.header, #NAME); \
        Calling calling(*this, &g);                         \
        g.NAME ARGUMENTS;                                   \
    }
KSV80_PANEL_SERVICES(KSV80_HOST_ENTRY)
#undef KSV80_HOST_ENTRY

}  // namespace host
