#include "fixture.h"

// The frame's builders point every element at the module's gauge header.
extern "C" {
GAUGEHDR gauge_header{};
MOUSERECT* const gauge_mouse_list = nullptr;
}

namespace fixture {
namespace {
void FSAPI nothing() {}
}  // namespace

Gauge::Gauge(ELEMENT_HEADER* background, MOUSERECT* mouse)
    : elements_{background, nullptr}, mouse_(mouse) {
    header_.gauge_header_version = gauge_header_version_number;
    header_.gauge_name = "fixture";
    header_.elements_list = elements_;
    linkage_ = GAUGESLINKAGE{linkage_module_id, nothing, nothing, {0, 0, 0}, {&header_, nullptr}};
    import_table_ = IMPORTTABLE{import_table_panels_id, nullptr, {0, 0}};
}

Gauge& Gauge::bitmap(uint32_t id, std::vector<uint8_t> dib) {
    resources_->add(host::ResourceEntry{host::ResourceType::bitmap(), id, 1033, std::move(dib)});
    return *this;
}

void Gauge::install(host::Host& host) {
    auto resources = std::make_unique<host::ResourceFile>(*resources_);
    host.load(std::make_unique<host::LoadedModule>("fixture", &linkage_, &import_table_,
                                                   std::move(resources)));
    install_records(host.gauge().module().resource_handle());
}

host::Gauge& Gauge::add(host::Host& host, const std::string& name) {
    auto resources = std::make_unique<host::ResourceFile>(*resources_);
    host::Gauge& g = host.add(
        std::make_unique<host::LoadedModule>(name, &linkage_, &import_table_, std::move(resources)),
        name);
    // As the gauge's install routine would: the host knows who is calling.
    host::Host::Calling calling(host, &g);
    install_records(g.module().resource_handle());
    return g;
}

// What the standard install routine does: the element tree, then the mouse
// list bound to the background picture's size and registered.
void Gauge::install_records(void* resource_handle) {
    PANELS* panels = import_table_.panels;
    panels->element_list_install(background(), resource_handle);
    if (mouse_ != nullptr) {
        auto* bg = reinterpret_cast<ELEMENT_STATIC*>(background());
        panels->mouse_list_install(mouse_, &header_, &bg->picture->size);
        panels->mouse_list_register(mouse_, &header_);
    }
}

}  // namespace fixture
