// Small gauges of the tests' own, held in this process: records built with
// the frame's builders, pictures made here, loaded into a host.
#ifndef KSV80_TESTS_HOST_FIXTURE_H
#define KSV80_TESTS_HOST_FIXTURE_H

#include <memory>
#include <string>

#include "frame/gauge_frame.h"
#include "host/host.h"
#include "tests/common/dib.h"

namespace fixture {

// Loads a gauge of this process into the host: its background element, its
// bitmaps by id, and its mouse list (or none).
class Gauge {
public:
    explicit Gauge(ELEMENT_HEADER* background, MOUSERECT* mouse = nullptr);
    Gauge& bitmap(uint32_t id, std::vector<uint8_t> dib);
    // Loads, then installs the elements (and the mouse list, registered).
    void install(host::Host& host);
    // The same beside the gauges the host holds already, as NAME.
    host::Gauge& add(host::Host& host, const std::string& name);
    ELEMENT_HEADER* background() const { return elements_[0]; }

private:
    void install_records(void* resource_handle);
    ELEMENT_HEADER* elements_[2];
    MOUSERECT* mouse_;
    GAUGEHDR header_{};
    GAUGESLINKAGE linkage_{};
    IMPORTTABLE import_table_{};
    std::unique_ptr<host::ResourceFile> resources_ = std::make_unique<host::ResourceFile>();
};

}  // namespace fixture

#endif  // KSV80_TESTS_HOST_FIXTURE_H
