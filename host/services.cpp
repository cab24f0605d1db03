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

}  // namespace

const PANELS* Host::services() const { return &panels; }

}  // namespace host
