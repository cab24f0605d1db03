/*
 * Gathers what tests need to run every built module: the files to load, the tokens a loaded gauge
 * reads, and values to feed those tokens. The files come from the build's list, with each path put
 * together from the given folder and the platform's module extension. The tokens come from two
 * places, the gauge's element records and its call log, so the result grows as the gauge makes
 * further lookups.
 */
#include "module_files.h"

#include <set>

#include "host/module_list.h"

namespace module_files {

std::vector<ModuleFile> all(const std::string& list, const std::string& folder) {
    std::vector<ModuleFile> files;
    for (const host::ModuleEntry& e : host::read_module_list(list))
        files.push_back({e.path(folder, host::module_extension()), e.label()});
    return files;
}

std::vector<uint32_t> tokens_read(const host::Gauge& g) {
    // The set drops duplicates and leaves the returned tokens in ascending order. Id 0 counts as
    // no source and is skipped.
    std::set<uint32_t> ids;
    auto add = [&](const MODULE_VAR& v) {
        if (v.id != 0) ids.insert(v.id);
    };
    for (const host::ElementState& s : g.elements()) {
        const ELEMENT_HEADER* e = s.element;
        // The type in the header decides which record the pointer is cast to; an element of
        // another type adds nothing.
        switch (e->element_type) {
            case ELEMENT_TYPE_NEEDLE:
                add(reinterpret_cast<const ELEMENT_NEEDLE*>(e)->source);
                break;
            case ELEMENT_TYPE_ICON: add(reinterpret_cast<const ELEMENT_ICON*>(e)->source); break;
            case ELEMENT_TYPE_STRING:
                for (const MODULE_VAR& v : reinterpret_cast<const ELEMENT_STRING*>(e)->source)
                    add(v);
                break;
            case ELEMENT_TYPE_SLIDER: {
                auto* sl = reinterpret_cast<const ELEMENT_SLIDER*>(e);
                add(sl->x.source);
                add(sl->y.source);
                break;
            }
        }
    }
    for (const host::ServiceCall& c : g.calls())
        if (c.service == host::Service::lookup_var && c.args[1] != 0)
            ids.insert(static_cast<uint32_t>(c.args[1]));
    return {ids.begin(), ids.end()};
}

double random_value(std::mt19937& random) {
    // Each of the eight kinds is equally likely, so exact 0 and 1 together make up at least a
    // quarter of the values.
    switch (std::uniform_int_distribution<int>(0, 7)(random)) {
        case 0: return 0.0;
        case 1: return 1.0;
        case 2: return std::uniform_int_distribution<int>(0, 5)(random);
        case 3: return std::uniform_real_distribution<double>(-20, 120)(random);
        case 4: return std::uniform_real_distribution<double>(0, 2500)(random);
        case 5: return std::uniform_real_distribution<double>(-16384, 16384)(random);
        case 6: return std::uniform_real_distribution<double>(0, 100000)(random);
        default: return std::uniform_real_distribution<double>(-1e7, 1e7)(random);
    }
}

}  // namespace module_files
