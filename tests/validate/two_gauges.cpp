// A module whose gauge list holds two gauges, without the frame (the frame's
// Linkage holds one): each gauge a background of the brake's pictures with
// routines that call the services directly. The second gauge crashes on its
// fifth update; the first is sound.
#include "frame/gauge_frame.h"

#if defined(_WIN32)
#define FIXTURE_EXPORT
#else
#define FIXTURE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
GAUGEHDR gauge_header;  // the first gauge (the frame's builders name it)
GAUGEHDR second_gauge;
FIXTURE_EXPORT constinit IMPORTTABLE ImportTable = {import_table_panels_id, nullptr, {0, 0}};
}

namespace {

PANELS* panels() { return ImportTable.panels; }

ELEMENT_STATIC backgrounds[2] = {
    {ELEMENT_HEADER{ELEMENT_TYPE_STATIC,
                    0x1000,
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    &gauge_header,
                    nullptr,
                    nullptr,
                    nullptr,
                    0x1,
                    0,
                    0},
     nullptr},
    {ELEMENT_HEADER{ELEMENT_TYPE_STATIC,
                    0x1000,
                    {0, 0},
                    {0, 0},
                    {0, 0},
                    &second_gauge,
                    nullptr,
                    nullptr,
                    nullptr,
                    0x1,
                    0,
                    0},
     nullptr},
};
ELEMENT_HEADER* const first_list[] = {&backgrounds[0].header, nullptr};
ELEMENT_HEADER* const second_list[] = {&backgrounds[1].header, nullptr};

int* volatile nowhere = reinterpret_cast<int*>(0x10);
int second_updates = 0;

template <int G>
struct Routines {
    static ELEMENT_HEADER* root() { return &backgrounds[G].header; }
    static void FSAPI query() { panels()->element_list_query(root()); }
    static void FSAPI install(void* resources) {
        panels()->element_list_install(root(), resources);
    }
    static void FSAPI initialize() { panels()->element_list_initialize(root()); }
    static void FSAPI update() {
        panels()->element_list_update(root());
        if (G == 1 && ++second_updates == 5) *nowhere = 1;
    }
    static void FSAPI generate(uint32_t phase) { panels()->element_list_generate(root(), phase); }
    static void FSAPI draw() { panels()->element_list_plot(root()); }
    static void FSAPI kill() { panels()->element_list_kill(root()); }
    static GAUGEHDR header(const char* name, ELEMENT_HEADER* const* list) {
        return GAUGEHDR{gauge_header_version_number,
                        name,
                        list,
                        query,
                        install,
                        initialize,
                        update,
                        generate,
                        draw,
                        kill,
                        0,
                        90,
                        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    }
};

void FSAPI module_init() {}
void FSAPI module_deinit() {}

// The record as the host reads it, with room for a third slot: the end of
// the list.
struct LinkageOfTwo {
    GAUGESLINKAGE linkage;
    GAUGEHDR* end;
};

}  // namespace

extern "C" {
FIXTURE_EXPORT LinkageOfTwo Linkage = {
    {linkage_module_id, module_init, module_deinit, {0, 0, 0}, {&gauge_header, &second_gauge}},
    nullptr};
}

// The headers are filled in before anything reads them.
static int headers = (gauge_header = Routines<0>::header("validate_first", first_list),
                      second_gauge = Routines<1>::header("validate_second", second_list), 0);
