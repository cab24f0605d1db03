#include "list.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "host/module.h"
#include "scenario.h"

namespace bench {
namespace {

constexpr const char* list_help =
    "usage: ksv80-bench list [--modules DIR]... NAME...\n"
    "\n"
    "Loads each module NAME (lamps-only/KSV80_Annunciator for the second\n"
    "annunciator build) without running it and prints a table: the module file\n"
    "as installed, its gauge name, its default width in millimetres and the size\n"
    "of its background picture in pixels, one line a file, in the order given.\n"
    "Exit status: 0 listed, 2 a bad argument or a module that cannot be read.\n";

}  // namespace

GaugeFacts gauge_facts(const std::string& path, const std::string& name) {
    host::LoadedModule module(path);
    const GAUGEHDR* header = module.gauge();
    if (header == nullptr || header->gauge_name == nullptr || header->elements_list == nullptr ||
        header->elements_list[0] == nullptr)
        throw std::runtime_error(path + ": no gauge header with a background element");
    GaugeFacts facts;
    facts.file = name + ".gau";
    facts.gauge_name = header->gauge_name;
    facts.width_mm = static_cast<int>(header->size_x_mm);
    uint32_t id = header->elements_list[0]->resource_id;
    std::optional<std::vector<uint8_t>> dib =
        module.resources().find(host::ResourceType::bitmap(), id);
    if (!dib) throw std::runtime_error(path + ": no background picture " + std::to_string(id));
    base::Picture picture = base::decode_dib(*dib, id);
    facts.picture_width = picture.width;
    facts.picture_height = picture.height;
    return facts;
}

std::string facts_table(const std::vector<GaugeFacts>& facts) {
    std::vector<std::vector<std::string>> rows = {{"File", "Gauge name", "Width (mm)", "Pixels"}};
    for (const GaugeFacts& f : facts)
        rows.push_back(
            {f.file, f.gauge_name, std::to_string(f.width_mm),
             std::to_string(f.picture_width) + " x " + std::to_string(f.picture_height)});
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

int list_verb(const std::vector<std::string>& args, const std::string& default_modules,
              std::ostream& out, std::ostream& err) {
    std::vector<std::string> folders, names;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            out << list_help;
            return Status::passed;
        }
        if (args[i] == "--modules") {
            if (++i == args.size()) {
                err << "ksv80-bench list: --modules wants a value\n" << list_help;
                return Status::error;
            }
            folders.push_back(args[i]);
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            err << "ksv80-bench list: unknown option '" << args[i] << "'\n" << list_help;
            return Status::error;
        } else {
            names.push_back(args[i]);
        }
    }
    if (names.empty()) {
        err << "ksv80-bench list: no module NAME given\n" << list_help;
        return Status::error;
    }
    folders.push_back(default_modules);
    std::vector<GaugeFacts> facts;
    for (const std::string& name : names) {
        std::optional<std::string> path = host::find_module(folders, name, 1);
        if (!path || name.find("..") != std::string::npos) {
            err << "ksv80-bench list: unknown module " << name << " (no " << name
                << host::module_extension() << " in the module folders)\n";
            return Status::error;
        }
        try {
            facts.push_back(gauge_facts(*path, name));
        } catch (const std::exception& e) {
            err << "ksv80-bench list: " << e.what() << "\n";
            return Status::error;
        }
    }
    out << facts_table(facts);
    return Status::passed;
}

}  // namespace bench
