// The host's lifecycle, tokens and logs.
#include "host.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "guard.h"

namespace host {
namespace {
Host* active_host = nullptr;
}

Host::Host() {
    if (active_host != nullptr) throw std::logic_error("only one host may be active at a time");
    active_host = this;
}

Host::~Host() {
    module_.reset();
    active_host = nullptr;
}

Host& Host::current() {
    if (active_host == nullptr) {
        std::fprintf(stderr, "ksv80 host: a module called a service with no host active\n");
        std::abort();
    }
    return *active_host;
}

LoadedModule& Host::module() {
    if (!module_) throw std::logic_error("no module is loaded");
    return *module_;
}

GAUGEHDR& Host::gauge() { return *module().gauge(); }

void Host::load(const std::string& path) {
    forget_module();
    load(std::make_unique<LoadedModule>(path));
}

// The module loaded before goes without any of its routines being called,
// and with it everything the host kept of it.
void Host::forget_module() {
    module_.reset();
    elements_.clear();
    element_index_.clear();
    pictures_.clear();
    areas_.clear();
    mouse_registered_ = false;
    framebuffer_ = Image{};
    clear_tokens();
    clear_events();
    clear_calls();
    clear_faults();
}

void Host::load(std::unique_ptr<LoadedModule> module) {
    forget_module();
    sound_.forget_module();
    module_ = std::move(module);
    GAUGESLINKAGE* linkage = module_->linkage();
    bool named = false;
    try {
        // The records are the module's: reading them may fault too.
        guarded("reading Linkage", [&] { named = module_->gauge() != nullptr; });
        if (!named) throw std::runtime_error(module_->path() + ": Linkage names no gauge");
        guarded("storing the service table in ImportTable",
                [&] { module_->import_table()->panels = const_cast<PANELS*>(services()); });
        guarded("the init routine", [&] { linkage->module_init(); });
    } catch (...) {
        module_.reset();
        throw;
    }
}

void Host::unload() {
    if (!module_) return;
    guarded("the deinit routine", [&] { module_->linkage()->module_deinit(); });
    std::vector<KeyEvent> events = std::move(events_);
    std::vector<ServiceCall> calls = std::move(calls_);
    forget_module();
    // What the module did up to its unload can still be checked.
    events_ = std::move(events);
    calls_ = std::move(calls);
}

void Host::query() { guarded("the query routine", [&] { gauge().query_routine(); }); }
void Host::install() {
    void* handle = module().resource_handle();
    guarded("the install routine", [&] { gauge().install_routine(handle); });
}
void Host::initialize() { guarded("the initialize routine", [&] { gauge().initialize_routine(); }); }
void Host::update() { guarded("the update routine", [&] { gauge().update_routine(); }); }
void Host::generate(uint32_t phase) {
    guarded("the generate routine", [&] { gauge().generate_routine(phase); });
}
void Host::draw() { guarded("the draw routine", [&] { gauge().draw_routine(); }); }
void Host::kill() { guarded("the kill routine", [&] { gauge().kill_routine(); }); }

void Host::set_token(uint32_t id, double value) { tokens_[id] = value; }

double Host::token(uint32_t id) const {
    auto it = tokens_.find(id);
    return it == tokens_.end() ? 0.0 : it->second;
}

void Host::clear_tokens() { tokens_.clear(); }

int Host::call_count(const std::string& service) const {
    int n = 0;
    for (const ServiceCall& c : calls_) n += c.service == service;
    return n;
}

void Host::fault(const std::string& message) {
    std::string who = module_ ? module_->name() : std::string("host");
    faults_.push_back(who + ": " + message);
}

void Host::log_call(const char* service, std::vector<int64_t> args) {
    calls_.push_back(ServiceCall{service, std::move(args)});
}

void Host::trigger_key_event(uint32_t id, uint32_t value) {
    log_call("trigger_key_event", {id, static_cast<int32_t>(value)});
    events_.push_back(KeyEvent{id, static_cast<int32_t>(value)});
}

void Host::lookup_var(MODULE_VAR* var) {
    log_call("lookup_var", {static_cast<int64_t>(reinterpret_cast<intptr_t>(var)),
                            var ? var->id : 0});
    if (var == nullptr) {
        fault("lookup_var called with a null token variable");
        return;
    }
    var->var_old = var->var_value;
    var->var_value = token(var->id);
}

}  // namespace host
