#include "fixture.h"

#include <map>

// The frame's builders point every element at the module's gauge header.
extern "C" {
GAUGEHDR gauge_header{};
MOUSERECT* const gauge_mouse_list = nullptr;
}

namespace fixture {
namespace {
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void FSAPI nothing() {}
}  // namespace

std::vector<uint8_t> dib8(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    std::map<uint32_t, uint8_t> palette;
    std::vector<uint8_t> order;
    std::vector<uint32_t> colours;
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            auto [it, added] = palette.emplace(c, static_cast<uint8_t>(colours.size()));
            if (added) colours.push_back(c);
            rows[static_cast<size_t>(y)].push_back(it->second);
        }
    std::vector<uint8_t> b;
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));  // bottom-up
    put16(b, 1);
    put16(b, 8);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, static_cast<uint32_t>(colours.size()));
    put32(b, 0);
    for (uint32_t c : colours) {
        b.push_back(c & 0xFF);
        b.push_back(c >> 8 & 0xFF);
        b.push_back(c >> 16 & 0xFF);
        b.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row = rows[static_cast<size_t>(y)];
        while (row.size() % 4) row.push_back(0);
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<uint8_t> solid(int width, int height, uint32_t rgb) {
    return dib8(width, height, [rgb](int, int) { return rgb; });
}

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
    install_records(host.module().resource_handle());
}

host::Gauge& Gauge::add(host::Host& host, const std::string& name) {
    auto resources = std::make_unique<host::ResourceFile>(*resources_);
    host::Gauge& g = host.add(std::make_unique<host::LoadedModule>(
                                  name, &linkage_, &import_table_, std::move(resources)),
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
