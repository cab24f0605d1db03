// What the modules do, as the host logs it: the services by name, each call
// of a module into the host as a fixed record, and the key events sent, kept
// in a ring.
#ifndef KSV80_HOST_CALL_LOG_H
#define KSV80_HOST_CALL_LOG_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "frame/host_interface.h"

namespace host {

// The services' names, in the service table's order.
std::span<const char* const> service_names();

// The services, in the service table's order.
enum class Service : uint8_t {
#define KSV80_SERVICE_ENUMERATOR(NAME, PARAMETERS, ARGUMENTS) NAME,
    KSV80_PANEL_SERVICES(KSV80_SERVICE_ENUMERATOR)
#undef KSV80_SERVICE_ENUMERATOR
};
namespace detail {
// The number of arguments in a written argument list "(a, b)".
constexpr size_t argument_count(const char* list) {
    size_t commas = 0;
    bool any = false;
    for (const char* c = list; *c; ++c) {
        commas += *c == ',';
        any = any || (*c != '(' && *c != ')' && *c != ' ');
    }
    return any ? commas + 1 : 0;
}
constexpr size_t argument_counts[] = {
#define KSV80_SERVICE_ARGUMENTS(NAME, PARAMETERS, ARGUMENTS) argument_count(#ARGUMENTS),
    KSV80_PANEL_SERVICES(KSV80_SERVICE_ARGUMENTS)
#undef KSV80_SERVICE_ARGUMENTS
};
constexpr size_t most_arguments() {
    size_t most = 0;
    for (size_t n : argument_counts) most = n > most ? n : most;
    return most;
}
}  // namespace detail
inline constexpr size_t service_count = std::size(detail::argument_counts);
inline constexpr size_t most_service_arguments = detail::most_arguments();
// "lookup_var", ...
const char* service_name(Service service);
// The service of that name, if there is one.
std::optional<Service> find_service(std::string_view name);

// One call of the module into the host: a fixed record, so that logging a
// call never allocates.
struct ServiceCall {
    Service service;
    uint8_t argument_count = 0;
    std::array<int64_t, most_service_arguments> args{};  // pointers as integers
    const char* name() const { return service_name(service); }
    std::span<const int64_t> arguments() const { return {args.data(), argument_count}; }
};
// A pointer argument as the call log keeps it.
inline int64_t logged_address(const void* p) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}

struct KeyEvent {
    uint32_t id;
    int32_t value;  // the 32-bit value, signed
    bool operator==(const KeyEvent&) const = default;
};

// The key events sent, as a ring: the last capacity since it was cleared,
// oldest first. Sending one never allocates; a log nobody clears stays its
// size.
class EventLog {
public:
    static constexpr size_t capacity = 4096;
    EventLog() : ring_(capacity) {}
    void push(const KeyEvent& event) {
        ring_[static_cast<size_t>(sent_ % capacity)] = event;
        ++sent_;
    }
    void clear() { cleared_at_ = sent_; }
    // Every event sent since the log was made (a reader that keeps this
    // number asks for what came after it with since()).
    uint64_t sent() const { return sent_; }
    // The events kept that were sent after the first SENT ones, oldest first.
    std::vector<KeyEvent> since(uint64_t sent) const;
    // Those sent since the last clear() that are still kept, oldest first.
    std::vector<KeyEvent> recent() const { return since(cleared_at_); }
    // How many sent since the last clear() are no longer kept.
    uint64_t dropped() const;

private:
    std::vector<KeyEvent> ring_;
    uint64_t sent_ = 0, cleared_at_ = 0;
};

}  // namespace host

#endif  // KSV80_HOST_CALL_LOG_H
