// The parts of the frame every module shares: the exported records, the
// standard header routines and the small helpers.
#include "gauge_frame.h"

#include <math.h>
#include <string.h>

#include "export.h"
#include "readout_format.h"

namespace {

void FSAPI module_init() {}
void FSAPI module_deinit() {}

ELEMENT_HEADER* background() { return gauge_header.elements_list[0]; }

}  // namespace

extern "C" {

KSV80_EXPORT constinit GAUGESLINKAGE Linkage = {
    linkage_module_id, module_init, module_deinit, {0, 0, 0}, {&gauge_header, nullptr},
};

KSV80_EXPORT constinit IMPORTTABLE ImportTable = {
    import_table_panels_id,
    nullptr,  // the host's service table
    {0, 0},
};

#if defined(_WIN32)
// The linker's list of constructors: -1, the constructors, a null.
extern void (*__CTOR_LIST__[])();

// The file's entry point (the C runtime's start-up is not linked in). The
// records are all constant-initialised, so the list of constructors is
// empty; should one appear, it is run here on attaching, last first, as the
// start-up would. It succeeds for every reason.
__attribute__((stdcall)) int DllMain(void* /*instance*/, unsigned long reason, void* /*reserved*/) {
    if (reason == 1) {  // attaching to the process
        int n = 0;
        while (__CTOR_LIST__[n + 1] != nullptr) ++n;
        for (; n > 0; --n) __CTOR_LIST__[n]();
    }
    return 1;
}
#endif

}  // extern "C"

namespace frame {

PANELS* panels() { return ImportTable.panels; }

void FSAPI standard_query() { panels()->element_list_query(background()); }

void FSAPI standard_install(void* resource_handle) {
    panels()->element_list_install(background(), resource_handle);
    if (gauge_mouse_list != nullptr) {
        // The picture record exists only once the elements are installed.
        auto* bg = reinterpret_cast<ELEMENT_STATIC*>(background());
        panels()->mouse_list_install(gauge_mouse_list, &gauge_header, &bg->picture->size);
        panels()->mouse_list_register(gauge_mouse_list, &gauge_header);
    }
}

void FSAPI standard_initialize() { panels()->element_list_initialize(background()); }

void FSAPI standard_update() { panels()->element_list_update(background()); }

void FSAPI standard_generate(uint32_t phase) {
    panels()->element_list_generate(background(), phase);
}

void FSAPI standard_draw() { panels()->element_list_plot(background()); }

void FSAPI standard_kill() {
    if (gauge_mouse_list != nullptr)
        panels()->mouse_list_unregister(gauge_mouse_list, &gauge_header);
    panels()->element_list_kill(background());
}

double read_token(MODULE_VAR& var) {
    panels()->lookup_var(&var);
    return var.var_value;
}

int32_t to_int32(double value) {
    if (isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void write_text(ELEMENT_STRING& element, const char* format, double value) {
    if (element.text == nullptr || element.text_size == 0) return;
    size_t room = element.text_size - 1;
    if (room > element.max_chars) room = element.max_chars;
    // A value the readout cannot show in full (too many digits, infinite, not
    // a number) shows as a row of dashes across the readout.
    int length = format_readout(element.text, room + 1, format, value);
    if (length < 0 || static_cast<size_t>(length) > room) {
        memset(element.text, '-', room);
        element.text[room] = '\0';
    }
}

}  // namespace frame
