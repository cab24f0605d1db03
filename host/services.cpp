// The service table handed to every module: plain functions with the host's
// calling convention, each forwarding to the active host, which routes the
// call to its gauge.
#include "host/host.h"

namespace host {
namespace {

#define KSV80_SERVICE_FUNCTION(NAME, PARAMETERS, ARGUMENTS) \
    void FSAPI NAME PARAMETERS { Host::current().NAME ARGUMENTS; }
KSV80_PANEL_SERVICES(KSV80_SERVICE_FUNCTION)
#undef KSV80_SERVICE_FUNCTION

#define KSV80_SERVICE_ENTRY(NAME, PARAMETERS, ARGUMENTS) NAME,
const PANELS panels = {KSV80_PANEL_SERVICES(KSV80_SERVICE_ENTRY)};
#undef KSV80_SERVICE_ENTRY

#define KSV80_SERVICE_NAME(NAME, PARAMETERS, ARGUMENTS) #NAME,
constexpr const char* service_name_list[] = {KSV80_PANEL_SERVICES(KSV80_SERVICE_NAME)};
#undef KSV80_SERVICE_NAME

}  // namespace

const PANELS* Host::services() const { return &panels; }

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

}  // namespace host
