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

Gauge::Gauge(ELEMENT_HEADER* background, MOUSERECT* mouse) : elements_{background, nullptr}, mouse_(mouse) {
    header_.gauge_header_version = 610;
    header_.gauge_name = "fixture";
    header_.elements_list = elements_;
    linkage_ = GAUGESLINKAGE{0x13, nothing, nothing, {0, 0, 0}, {&header_, nullptr}};
    import_table_ = IMPORTTABLE{0x0F, nullptr, {0, 0}};
}

Gauge& Gauge::bitmap(uint32_t id, std::vector<uint8_t> dib) {
    resources_->add(host::ResourceEntry{host::ResourceType::bitmap(), id, 1033, std::move(dib)});
    return *this;
}

void Gauge::install(host::Host& host) {
    auto resources = std::make_unique<host::ResourceFile>(*resources_);
    host.load(std::make_unique<host::LoadedModule>("fixture", &linkage_, &import_table_,
                                                   std::move(resources)));
    PANELS* panels = import_table_.panels;
    panels->element_list_install(background(), host.module().resource_handle());
    if (mouse_ != nullptr) {
        auto* bg = reinterpret_cast<ELEMENT_STATIC*>(background());
        panels->mouse_list_install(mouse_, &header_, &bg->picture->size);
        panels->mouse_list_register(mouse_, &header_);
    }
}

}  // namespace fixture
