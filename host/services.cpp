// The service table handed to every module: plain functions with the host's
// calling convention, each forwarding to the active host.
#include "host.h"

namespace host {
namespace {

void FSAPI element_list_query(ELEMENT_HEADER* root) { Host::current().element_list_query(root); }
void FSAPI element_list_install(ELEMENT_HEADER* root, void* resources) {
    Host::current().element_list_install(root, resources);
}
void FSAPI element_list_initialize(ELEMENT_HEADER* root) {
    Host::current().element_list_initialize(root);
}
void FSAPI element_list_update(ELEMENT_HEADER* root) { Host::current().element_list_update(root); }
void FSAPI element_list_generate(ELEMENT_HEADER* root, uint32_t phase) {
    Host::current().element_list_generate(root, phase);
}
void FSAPI element_list_plot(ELEMENT_HEADER* root) { Host::current().element_list_plot(root); }
void FSAPI element_list_kill(ELEMENT_HEADER* root) { Host::current().element_list_kill(root); }
void FSAPI mouse_list_install(MOUSERECT* list, GAUGEHDR* gauge, PIXPOINT* size) {
    Host::current().mouse_list_install(list, gauge, size);
}
void FSAPI mouse_list_register(MOUSERECT* list, GAUGEHDR* gauge) {
    Host::current().mouse_list_register(list, gauge);
}
void FSAPI mouse_list_unregister(MOUSERECT* list, GAUGEHDR* gauge) {
    Host::current().mouse_list_unregister(list, gauge);
}
void FSAPI trigger_key_event(uint32_t id, uint32_t value) {
    Host::current().trigger_key_event(id, value);
}
void FSAPI lookup_var(MODULE_VAR* var) { Host::current().lookup_var(var); }

const PANELS kPanels = {
    element_list_query,  element_list_install,  element_list_initialize,
    element_list_update, element_list_generate, element_list_plot,
    element_list_kill,   mouse_list_install,    mouse_list_register,
    mouse_list_unregister, trigger_key_event,   lookup_var,
};

}  // namespace

const PANELS* Host::services() const { return &kPanels; }

}  // namespace host
