// The services by name and the key event ring.
#include "host/call_log.h"

#include <algorithm>

namespace host {
namespace {

// The names and the Service enumerators expand from the same list, so an enumerator's value is its
// index here.
#define KSV80_SERVICE_NAME(NAME, PARAMETERS, ARGUMENTS) #NAME,
constexpr const char* service_name_list[] = {KSV80_PANEL_SERVICES(KSV80_SERVICE_NAME)};
#undef KSV80_SERVICE_NAME

}  // namespace

std::span<const char* const> service_names() { return service_name_list; }

const char* service_name(Service service) {
    size_t i = static_cast<size_t>(service);
    return i < std::size(service_name_list) ? service_name_list[i] : "unknown";
}

std::optional<Service> find_service(std::string_view name) {
    for (size_t i = 0; i < std::size(service_name_list); ++i)
        if (name == service_name_list[i]) return static_cast<Service>(i);
    return std::nullopt;
}

std::vector<KeyEvent> EventLog::since(uint64_t sent) const {
    // Starts at the oldest event still kept: with 5000 sent and a capacity of 4096, since(100)
    // begins at 904. Comparing before subtracting keeps the unsigned difference from wrapping.
    uint64_t first = std::max(sent, sent_ > capacity ? sent_ - capacity : 0);
    std::vector<KeyEvent> out;
    for (uint64_t n = first; n < sent_; ++n)
        out.push_back(ring_[static_cast<size_t>(n % capacity)]);
    return out;
}

uint64_t EventLog::dropped() const {
    // clear() only moves cleared_at_, so this difference counts the events since then; exactly
    // capacity of them still gives 0.
    uint64_t since_clear = sent_ - cleared_at_;
    return since_clear > capacity ? since_clear - capacity : 0;
}

}  // namespace host
