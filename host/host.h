// Our panel host: the stand-in for the simulator's panel system. It holds
// the gauges of a panel (host/gauge.h), serves their modules' calls through
// the service table, routing each to its gauge, and keeps the tokens, the key
// events, the sound library and the faults they share.
#ifndef KSV80_HOST_HOST_H
#define KSV80_HOST_HOST_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/call_log.h"
#include "host/gauge.h"
#include "host/module.h"
#include "host/sound.h"

namespace host {

// The panel system: every gauge of a panel in one process, with one token
// store, one key event stream and one sound library. Each service call a
// module makes is routed to the gauge it belongs to: by the element tree's
// root or the gauge header it names, else to the gauge whose routine, element
// callback or mouse handler is running. A Host with one gauge is the
// single-gauge bench: load() makes it and selects it, and gauge() is it.
//
// One Host is active at a time (the service table has no context argument).
class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    static Host& current();  // the active host (fails loudly if none)
    const PANELS* services() const;

    // ---- The panel. add() loads a gauge beside the others: reads Linkage,
    // calls the init routine and stores the service table in ImportTable;
    // nothing else is called. NAME is how the gauge is addressed (default:
    // its header's gauge name). clear() lets every gauge go without any of its
    // routines being called, and clears tokens and logs.
    Gauge& add(std::unique_ptr<LoadedModule> module, std::string name = "", std::string label = "");
    void clear();
    const std::vector<std::unique_ptr<Gauge>>& gauges() const { return gauges_; }
    Gauge* find(const std::string& name) const;
    void select(Gauge& gauge) { selected_ = &gauge; }
    // The selected gauge (its module may be unloaded: what it did can still
    // be read); std::logic_error when none is. selected() is null then.
    Gauge& gauge();
    const Gauge& gauge() const;
    Gauge* selected() const { return selected_; }

    // ---- A panel of one gauge. load() lets the gauges loaded before go
    // without calling their routines, clears tokens and logs, then adds the
    // module and selects it.
    void load(const std::string& path);
    void load(std::unique_ptr<LoadedModule> module);
    void unload();  // the selected gauge: its deinit routine, then unloads
    bool loaded() const { return selected_ != nullptr && selected_->loaded(); }

    // ---- Tokens. A token never set reads 0.0.
    void set_token(uint32_t id, double value);
    double token(uint32_t id) const;

    // ---- Key events of every gauge, in the order sent (also those the host
    // sends by itself for child areas), since the log was last cleared: the
    // last EventLog::capacity of them (events_dropped() tells how many more
    // were sent). The listener, if set, hears each one as it is sent (the
    // simulator executes them).
    std::vector<KeyEvent> events() const { return events_.recent(); }
    uint64_t events_dropped() const { return events_.dropped(); }
    void clear_events() { events_.clear(); }
    void send_event(KeyEvent event);
    void set_event_listener(std::function<void(const KeyEvent&)> listener) {
        event_listener_ = std::move(listener);
    }

    // The sound library's calls and forced results (the FSSound stand-in):
    // one library for the whole panel.
    SoundLibrary& sound() { return sound_; }

    // ---- Faults: what the host found wrong with a module (a malformed mouse
    // list, a missing bitmap, a write past a text buffer). Each names the
    // module, the record and the problem.
    const std::vector<Fault>& faults() const { return faults_; }
    void clear_faults() { faults_.clear(); }
    // Of the calling (else the selected) gauge.
    void fault(FaultKind kind, const std::string& message);
    void fault(const Gauge* gauge, FaultKind kind, const std::string& message);

    // ---- Service entry points (called through the service table), each
    // routed to its gauge.
#define KSV80_HOST_SERVICE(NAME, PARAMETERS, ARGUMENTS) void NAME PARAMETERS;
    KSV80_PANEL_SERVICES(KSV80_HOST_SERVICE)
#undef KSV80_HOST_SERVICE

    // While alive, GAUGE is the caller (routines, callbacks, handlers).
    class Calling {
    public:
        Calling(Host& host, Gauge* gauge) : host_(host), before_(host.caller_) {
            host.caller_ = gauge;
        }
        ~Calling() { host_.caller_ = before_; }
        Calling(const Calling&) = delete;
        Calling& operator=(const Calling&) = delete;

    private:
        Host& host_;
        Gauge* before_;
    };

private:
    // The gauge a service call belongs to: the one whose tree has ROOT, else
    // whose header is HEADER, else the caller, else the selected gauge.
    Gauge* route(const ELEMENT_HEADER* root, const GAUGEHDR* header);
    Gauge& routed(const ELEMENT_HEADER* root, const GAUGEHDR* header, const char* service);

    std::vector<std::unique_ptr<Gauge>> gauges_;
    Gauge* selected_ = nullptr;
    Gauge* caller_ = nullptr;
    std::map<uint32_t, double> tokens_;
    EventLog events_;
    std::function<void(const KeyEvent&)> event_listener_;
    std::vector<Fault> faults_;
    SoundLibrary sound_;
};

}  // namespace host

#endif  // KSV80_HOST_HOST_H
