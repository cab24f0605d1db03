// The host's panel of gauges, its lifecycle, tokens and logs, and the routing
// of service calls to the gauge they belong to.
#include "host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "guard.h"

namespace host {
namespace {
// The one live Host, set by its constructor and cleared by its destructor. It is how code that is
// handed no Host, such as current() and the x87 report hook, reaches the panel.
Host* active_host = nullptr;

const std::vector<ServiceCall> no_calls;
const std::vector<ElementState> no_elements;
const std::vector<MouseArea> no_areas;
const Image no_picture;

// A module's call that left the x87 unit in another precision than the host
// gave it is a fault of the calling gauge.
void report_x87_change(const char* what, int set, int left) {
    // The hook stays registered after the host is destroyed, so a guarded call made later can
    // still arrive here.
    if (active_host == nullptr) return;
    // Runs from the guarded call's check after the routine returned, while Gauge::call still has
    // its gauge as the caller, so the fault lands on that gauge. With set 53 and left 64 the text
    // ends "at 64 bits; it was called with 53 bits"; left is 0 for the reserved setting.
    active_host->fault(
        FaultKind::fp_control,
        std::string(what) + " left the x87 precision control at " +
            (left ? std::to_string(left) + " bits" : std::string("its reserved value")) +
            "; it was called with " + std::to_string(set) + " bits");
}
}  // namespace

// ---- Gauge ------------------------------------------------------------------

Gauge::Gauge(Host& host, std::unique_ptr<LoadedModule> module, std::string label)
    : host_(host), module_(std::move(module)), label_(std::move(label)) {
    header_ = module_->gauge();
    if (label_.empty()) label_ = module_->name();
    dirty_.reserve(max_dirty_boxes);
    // log_call stops adding at this capacity, so the log does not reallocate while a module
    // routine runs.
    calls_.reserve(call_log_capacity);
}

Gauge::~Gauge() = default;

LoadedModule& Gauge::module() {
    if (!module_) throw std::logic_error("no module is loaded");
    return *module_;
}

const LoadedModule& Gauge::module() const {
    if (!module_) throw std::logic_error("no module is loaded");
    return *module_;
}

GAUGEHDR& Gauge::header() {
    // Called for its check alone: after unload() header_ is null, and this throws std::logic_error
    // before it is dereferenced.
    module();
    return *header_;
}

// Each routine runs with this gauge as the caller, guarded against a crash.
template <typename Body>
void Gauge::call(const char* what, Body&& body) {
    // Stands outside the guard. A crash jumps back into run_guarded, which throws ModuleCrash from
    // there, so this object is destroyed by ordinary unwinding; objects in the frames the jump
    // skips are not.
    Host::Calling calling(host_, this);
    guarded(what, std::move(body));
}

void Gauge::query() {
    call("the query routine", [&] { header().query_routine(); });
}
void Gauge::install() {
    void* handle = module().resource_handle();
    call("the install routine", [&] { header().install_routine(handle); });
}
void Gauge::initialize() {
    call("the initialize routine", [&] { header().initialize_routine(); });
}
void Gauge::update() {
    call("the update routine", [&] { header().update_routine(); });
}
void Gauge::generate(uint32_t phase) {
    call("the generate routine", [&] { header().generate_routine(phase); });
}
void Gauge::draw() {
    // What the draw's plots redraw is counted once, as one change.
    struct Drawing {
        Gauge& g;
        explicit Drawing(Gauge& gauge) : g(gauge) {
            g.drawing_ = true;
            g.pixels_changed_ = false;
            g.dirty_box_ = Box{};
        }
        // Also runs when the draw routine crashes, because the object lives outside the guarded
        // call. The version goes up by one however many plots changed pixels, and not at all if
        // none did.
        ~Drawing() {
            g.drawing_ = false;
            if (g.pixels_changed_) ++g.pixels_version_;
        }
    } drawing(*this);
    call("the draw routine", [&] { header().draw_routine(); });
}
void Gauge::kill() {
    call("the kill routine", [&] { header().kill_routine(); });
}

void Gauge::unload() {
    // Makes a second unload harmless. The deinit routine is the module's own code, so it has to
    // run before module_ is reset, and header_ is cleared afterwards because it came from that
    // module.
    if (!module_) return;
    call("the deinit routine", [&] { module_->linkage()->module_deinit(); });
    forget_tree();
    module_.reset();
    header_ = nullptr;
}

// What the host kept of the element tree and the mouse list; the records are
// not touched (the module may be gone).
void Gauge::forget_tree() {
    elements_.clear();
    element_index_.clear();
    pictures_.clear();
    areas_.clear();
    mouse_registered_ = false;
    framebuffer_ = Image{};
    drawn_ = false;
    turnables_.clear();
    base_ = Image{};
    base_valid_ = false;
    sounds_.clear();
}

int Gauge::call_count(const std::string& service) const {
    std::optional<Service> s = find_service(service);
    // A name that is no known service counts as 0 and is not reported as an error.
    return s ? call_count(*s) : 0;
}

void Gauge::clear_calls() {
    calls_.clear();
    call_counts_.fill(0);
    calls_dropped_ = 0;
}

void Gauge::fault(FaultKind kind, const std::string& message) { host_.fault(this, kind, message); }

void Gauge::log_call(Service service, std::initializer_list<int64_t> args) {
    // Counted before the capacity check, so the counts stay exact when the log is full. The log
    // keeps the oldest calls and drops the newest, adding to calls_dropped_.
    ++call_counts_[static_cast<size_t>(service)];
    if (calls_.size() == call_log_capacity) {
        ++calls_dropped_;
        return;
    }
    ServiceCall& call = calls_.emplace_back(ServiceCall{service, 0, {}});
    for (int64_t a : args)
        if (call.argument_count < call.args.size()) call.args[call.argument_count++] = a;
}

const std::vector<uint8_t>* Gauge::sound_resource(uint32_t id) {
    if (!module_) return nullptr;
    auto kept = sounds_.find(id);
    if (kept != sounds_.end()) return &kept->second;
    std::optional<std::vector<uint8_t>> data =
        module_->resources().find(ResourceType::named("SOUND"), id);
    // A missing resource is not remembered, so each request for it searches the module again. A
    // found one is kept in sounds_, and the returned pointer is good only until forget_tree()
    // empties that.
    if (!data) return nullptr;
    return &(sounds_[id] = std::move(*data));
}

void Gauge::trigger_key_event(uint32_t id, uint32_t value) {
    // The value arrives unsigned but is logged and sent as signed: 0xFFFFFFFF becomes -1.
    log_call(Service::trigger_key_event, {id, static_cast<int32_t>(value)});
    host_.send_event(KeyEvent{id, static_cast<int32_t>(value)});
}

void Gauge::lookup_var(MODULE_VAR* var) {
    // Logged before the null check, so a faulty call is in the log too, with id 0.
    log_call(Service::lookup_var, {logged_address(var), var ? var->id : 0});
    if (var == nullptr) {
        fault(FaultKind::service_argument, "lookup_var called with a null token variable");
        return;
    }
    // The old value must be saved before the new one overwrites it: a variable holding 3 whose
    // token is now 5 ends with var_old 3 and var_value 5. A token that was never set reads as 0.
    var->var_old = var->var_value;
    var->var_value = host_.token(var->id);
}

// ---- Host -------------------------------------------------------------------

Host::Host() {
    // Thrown before active_host is touched, so a failed second host leaves the first one in place.
    if (active_host != nullptr) throw std::logic_error("only one host may be active at a time");
    active_host = this;
    set_x87_report(report_x87_change);
}

Host::~Host() {
    // The gauges go while active_host is still set, so a service called during their destruction
    // finds a host instead of aborting in current().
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
    // Taken now because module is moved into the gauge below; the move hands over ownership and
    // leaves the pointer valid.
    GAUGESLINKAGE* linkage = module->linkage();
    bool named = false;
    // The records are the module's: reading them may fault too.
    guarded("reading Linkage", [&] { named = module->gauge() != nullptr; });
    if (!named) throw std::runtime_error(module->path() + ": Linkage names no gauge");
    auto gauge = std::make_unique<Gauge>(*this, std::move(module), std::move(label));
    const char* header_name = nullptr;
    guarded("reading the gauge header", [&] { header_name = gauge->header_->gauge_name; });
    // The given name wins, then the header's, then the label, which the Gauge constructor filled
    // from the module's name if it was empty. Only a null header name falls through to the label;
    // an empty one is kept.
    gauge->name_ = !name.empty() ? std::move(name) : header_name ? header_name : gauge->label_;
    // Has to come before the init routine, which may already call services through this table.
    guarded("storing the service table in ImportTable",
            [&] { gauge->module_->import_table()->panels = const_cast<PANELS*>(services()); });
    // Listed before init runs, so that route() can find the gauge by its header; if init throws,
    // the entry is taken out again and the exception passed on.
    Gauge& g = *gauges_.emplace_back(std::move(gauge));
    try {
        g.call("the init routine", [&] { linkage->module_init(); });
    } catch (...) {
        if (selected_ == &g) selected_ = nullptr;
        gauges_.pop_back();
        throw;
    }
    return g;
}

void Host::clear() {
    // Both point at gauges owned by gauges_, so they are cleared before those are destroyed.
    selected_ = nullptr;
    caller_ = nullptr;
    gauges_.clear();
    clear_tokens();
    clear_events();
    clear_faults();
    sound_.forget_module();
}

Gauge* Host::find(const std::string& name) const {
    // With duplicate names the gauge added first is returned, and an unloaded gauge is still
    // found.
    for (const auto& g : gauges_)
        if (g->name() == name) return g.get();
    return nullptr;
}

Gauge& Host::selected() {
    if (selected_ == nullptr || !selected_->loaded()) throw std::logic_error("no module is loaded");
    return *selected_;
}

void Host::load(const std::string& path) {
    // Drops the old gauges before the new module is opened; if opening fails, the host is left
    // empty.
    clear();
    load(std::make_unique<LoadedModule>(path));
}

void Host::load(std::unique_ptr<LoadedModule> module) {
    clear();
    selected_ = &add(std::move(module));
}

void Host::unload() {
    // The gauge stays selected without its module, so its call log can still be read while
    // selected() throws.
    if (loaded()) selected_->unload();
}

void Host::set_token(uint32_t id, double value) { tokens_[id] = value; }

double Host::token(uint32_t id) const {
    auto it = tokens_.find(id);
    return it == tokens_.end() ? 0.0 : it->second;
}

void Host::clear_tokens() { tokens_.clear(); }

std::vector<KeyEvent> EventLog::since(uint64_t sent) const {
    // Events are numbered from 0 and number n sits in slot n % capacity. With capacity 4, sent_ 10
    // and sent 3, the oldest still held is 6, so events 6 to 9 come from slots 2, 3, 0 and 1. The
    // comparison keeps the unsigned subtraction from wrapping while fewer than capacity were sent.
    uint64_t first = std::max(sent, sent_ > capacity ? sent_ - capacity : 0);
    std::vector<KeyEvent> out;
    for (uint64_t n = first; n < sent_; ++n)
        out.push_back(ring_[static_cast<size_t>(n % capacity)]);
    return out;
}

uint64_t EventLog::dropped() const {
    // Counts only from the last clear: with sent_ 10, cleared_at_ 3 and capacity 4, 7 were sent
    // since and 3 are gone.
    uint64_t since_clear = sent_ - cleared_at_;
    return since_clear > capacity ? since_clear - capacity : 0;
}

void Host::send_event(KeyEvent event) {
    // Recorded first, so a listener that reads the log finds the event it is being told about.
    events_.push(event);
    if (event_listener_) event_listener_(event);
}

const std::vector<ServiceCall>& Host::calls() const {
    return selected_ ? selected_->calls() : no_calls;
}

void Host::clear_calls() {
    if (selected_) selected_->clear_calls();
}

int Host::call_count(const std::string& service) const {
    return selected_ ? selected_->call_count(service) : 0;
}

void Host::fault(FaultKind kind, const std::string& message) {
    // Blames the gauge whose routine is running, else the selected one; with neither, the message
    // is prefixed "host".
    fault(caller_ ? caller_ : selected_, kind, message);
}

void Host::fault(const Gauge* gauge, FaultKind kind, const std::string& message) {
    faults_.push_back({kind, (gauge ? gauge->label() : std::string("host")) + ": " + message});
}

const std::vector<ElementState>& Host::elements() const {
    return selected_ ? selected_->elements() : no_elements;
}

const ElementState* Host::element_state(const ELEMENT_HEADER* e) const {
    return selected_ ? selected_->element_state(e) : nullptr;
}

const std::vector<MouseArea>& Host::mouse_areas() const {
    return selected_ ? selected_->mouse_areas() : no_areas;
}

const Image& Host::framebuffer() const { return selected_ ? selected_->framebuffer() : no_picture; }

Gauge* Host::route(const ELEMENT_HEADER* root, const GAUGEHDR* header) {
    // From the surest evidence to the weakest: a gauge that has this root installed, then one with
    // the matching header, then the caller, then the selection.
    if (root != nullptr)
        for (const auto& g : gauges_)
            if (g->loaded() && g->installed(root)) return g.get();
    // A root that no gauge has installed yet can still name its gauge through its own header
    // pointer; a header passed explicitly takes precedence.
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
// Takes every argument that is not exactly one of the two pointer types above, including pointers
// to const, and leaves the owner unchanged.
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
// ARGUMENTS carries its own parentheses, so the same text is the argument list of owner_of and of
// the Gauge method. Each service in the list therefore needs a Gauge method of the same name that
// accepts those arguments.
KSV80_PANEL_SERVICES(KSV80_HOST_ENTRY)
#undef KSV80_HOST_ENTRY

}  // namespace host
