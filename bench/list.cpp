/*
 * Implements the list verb, which reports on gauge modules or on the windows of a panel layout.
 * list_verb sends "modules" and "windows" to list_build_verb, which works from the build's module
 * list and loads no module; other names are located in the module folders and loaded one by one by
 * gauge_facts. Both routes to a module table fill GaugeFacts records and print them through
 * facts_table, and aligned_table does the column layout for windows as well. Results are built in
 * full before they are written to out, so a module, list or layout that cannot be read leaves just
 * a message on err.
 */
#include "list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <stdexcept>

#include "host/host.h"
#include "host/module.h"
#include "host/module_list.h"
#include "layout/layout.h"
#include "scenario.h"

namespace bench {
namespace {

// Goes to out for --help and to err after a mistake in the arguments. Failures to find or read a
// module, list or layout print their message without it.
constexpr const char* list_help =
    "usage: ksv80-bench list [--modules DIR]... NAME...\n"
    "       ksv80-bench list modules [--list FILE] [--json]\n"
    "       ksv80-bench list windows --panel FILE.cfg [--list FILE] [--json]\n"
    "\n"
    "NAME...: loads each module NAME (lamps-only/KSV80_Annunciator for the second\n"
    "annunciator build) without running it and prints a table: the module file\n"
    "as installed, its gauge name, its default width in millimetres and the size\n"
    "of its background picture in pixels, one line a file, in the order given.\n"
    "\n"
    "modules: the same table for every module file the build makes, sorted by\n"
    "file, from the build's list of them (gauges.txt beside the gauges/ folder,\n"
    "or --list FILE; it is made from each gauge's description): nothing is\n"
    "loaded. --json prints an array instead, an object a file: file, target,\n"
    "gauge_name, width_mm, picture_width, picture_height, version, description.\n"
    "\n"
    "windows: the windows of a panel layout, as the layout reader takes it: one\n"
    "line a window (number, title, ident, picture, size, shown or hidden, the\n"
    "number of gauges). --json prints an object {\"windows\": [...]}, a window\n"
    "being number, title, ident, file, width, height, visible and gauges, each\n"
    "gauge module, gauge, x, y, w and h, its size resolved with the module\n"
    "list's width and picture size (w and h null for a module the list lacks\n"
    "and the entry gives no size).\n"
    "\n"
    "Exit status: 0 listed, 2 a bad argument, or a module, list or layout that\n"
    "cannot be read.\n";

// Returns the text with its surrounding quotes. Bytes from 0x80 up are copied as they are, so the
// output is valid JSON only when the input is UTF-8.
std::string json_string(const std::string& text) {
    std::string out = "\"";
    // Iterating as unsigned char keeps bytes from 0x80 up out of the control character branch; as
    // negative chars they would compare below 0x20.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Zero is a value and prints as 0; only an absent number becomes null.
std::string json_number(const std::optional<int>& n) { return n ? std::to_string(*n) : "null"; }

// The build's module list, sorted by the file as installed.
std::vector<host::ModuleEntry> sorted_module_list(const std::string& path) {
    std::vector<host::ModuleEntry> entries = host::read_module_list(path);
    // std::sort is not stable, so entries with equal labels may come out in either order.
    std::sort(entries.begin(), entries.end(),
              [](const host::ModuleEntry& a, const host::ModuleEntry& b) {
                  return a.label() < b.label();
              });
    return entries;
}

std::string modules_json(const std::vector<host::ModuleEntry>& entries) {
    std::string text = "[";
    for (size_t i = 0; i < entries.size(); ++i) {
        const host::ModuleEntry& e = entries[i];
        // The comma goes in front of each object but the first, which leaves none trailing. An
        // empty list prints just the brackets.
        text += std::string(i ? "," : "") + "\n  {\"file\": " + json_string(e.label() + ".gau") +
                ", \"target\": " + json_string(e.target) +
                ", \"gauge_name\": " + json_string(e.gauge_name) +
                ", \"width_mm\": " + std::to_string(e.width_mm) +
                ", \"picture_width\": " + std::to_string(e.picture_width) +
                ", \"picture_height\": " + std::to_string(e.picture_height) +
                ", \"version\": " + json_string(e.version) +
                ", \"description\": " + json_string(e.description) + "}";
    }
    return text + "\n]\n";
}

std::string windows_table(const layout::Layout& panel) {
    std::vector<std::vector<std::string>> rows = {
        {"Window", "Title", "Ident", "Picture", "Size", "At start", "Gauges"}};
    for (const layout::Window& w : panel.windows) {
        char number[8];
        // Pads to two digits, so window 3 shows as 03 here; windows_json writes the plain 3.
        std::snprintf(number, sizeof number, "%02d", w.number);
        rows.push_back({number, w.title, w.ident, w.file.empty() ? "-" : w.file,
                        std::to_string(w.width) + " x " + std::to_string(w.height),
                        w.visible ? "shown" : "hidden", std::to_string(w.gauges.size())});
    }
    return aligned_table(rows);
}

std::string windows_json(const layout::Layout& panel,
                         const std::vector<host::ModuleEntry>& modules) {
    std::map<std::string, const host::ModuleEntry*> by_file;
    // Maps each label to an entry inside modules, so that vector must stay unchanged while the map
    // is in use. When a label occurs twice, the later entry wins.
    for (const host::ModuleEntry& e : modules) by_file[e.label()] = &e;
    std::string text = "{\"windows\": [";
    for (size_t i = 0; i < panel.windows.size(); ++i) {
        const layout::Window& w = panel.windows[i];
        text += std::string(i ? "," : "") + "\n  {\"number\": " + std::to_string(w.number) +
                ", \"title\": " + json_string(w.title) + ", \"ident\": " + json_string(w.ident) +
                ", \"file\": " + json_string(w.file) + ", \"width\": " + std::to_string(w.width) +
                ", \"height\": " + std::to_string(w.height) +
                ", \"visible\": " + (w.visible ? "true" : "false") + ", \"gauges\": [";
        for (size_t j = 0; j < w.gauges.size(); ++j) {
            const layout::GaugeEntry& g = w.gauges[j];
            // Starts from the size written in the layout, where either number may be absent. If
            // the module is in the list, both are replaced by the resolved size; if not, whatever
            // the layout left out prints as null.
            std::optional<int> width = g.w, height = g.h;
            // The lookup uses the module name exactly as the layout reader gives it. It must equal
            // the label, which carries no .gau ending.
            if (auto found = by_file.find(g.module); found != by_file.end()) {
                const host::ModuleEntry& e = *found->second;
                layout::GaugeSize size =
                    layout::resolve_gauge_size(g, e.width_mm, e.picture_width, e.picture_height);
                width = size.w;
                height = size.h;
            }
            text += std::string(j ? "," : "") + "\n    {\"module\": " + json_string(g.module) +
                    ", \"gauge\": " + json_string(g.gauge) + ", \"x\": " + std::to_string(g.x) +
                    ", \"y\": " + std::to_string(g.y) + ", \"w\": " + json_number(width) +
                    ", \"h\": " + json_number(height) + "}";
        }
        // Puts the closing bracket on its own line after gauges, but keeps an empty array as [].
        text += std::string(w.gauges.empty() ? "" : "\n  ") + "]}";
    }
    return text + "\n]}\n";
}

}  // namespace

GaugeFacts gauge_facts(const std::string& path, const std::string& name) {
    host::LoadedModule module(path);
    const GAUGEHDR* header = module.gauge();
    // The order of these tests matters: each pointer is checked before the next test reads through
    // it.
    if (header == nullptr || header->gauge_name == nullptr || header->elements_list == nullptr ||
        header->elements_list[0] == nullptr)
        throw std::runtime_error(path + ": no gauge header with a background element");
    // Everything is copied into facts, so the result holds no pointer into the module, which goes
    // out of scope on return.
    GaugeFacts facts;
    facts.file = name + ".gau";
    facts.gauge_name = header->gauge_name;
    facts.width_mm = static_cast<int>(header->size_x_mm);
    // The first entry of the element list is taken as the background, and its resource id names
    // the bitmap to look up in the module's own resources.
    uint32_t id = header->elements_list[0]->resource_id;
    std::optional<std::vector<uint8_t>> dib =
        module.resources().find(host::ResourceType::bitmap(), id);
    if (!dib) throw std::runtime_error(path + ": no background picture " + std::to_string(id));
    // The picture is decoded just for its size; the pixels are dropped on return.
    base::Picture picture = base::decode_dib(*dib, id);
    facts.picture_width = picture.width;
    facts.picture_height = picture.height;
    return facts;
}

std::string facts_table(const std::vector<GaugeFacts>& facts) {
    // The cells of each row below must follow the order of these headings.
    std::vector<std::vector<std::string>> rows = {{"File", "Gauge name", "Width (mm)", "Pixels"}};
    for (const GaugeFacts& f : facts)
        rows.push_back(
            {f.file, f.gauge_name, std::to_string(f.width_mm),
             std::to_string(f.picture_width) + " x " + std::to_string(f.picture_height)});
    return aligned_table(rows);
}

std::string aligned_table(const std::vector<std::vector<std::string>>& rows) {
    // The first row fixes the number of columns, so no later row may have more cells than it;
    // shorter rows are fine. No rows at all give an empty text.
    std::vector<size_t> widths(rows.empty() ? 0 : rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Pads to the column width plus two: in a column 8 wide, a cell of 3 gets 7 spaces.
            // The last cell of a row gets none, so lines do not end in blanks.
            if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        text += line + "\n";
    }
    return text;
}

int list_build_verb(const std::vector<std::string>& args, const std::string& default_modules,
                    std::ostream& out, std::ostream& err) {
    // Needs args[1] to exist and to be "modules" or "windows"; list_verb checks this before
    // calling.
    const std::string& what = args[1];
    // The default list lies beside the module folder, not in it: build/gauges leads to
    // build/gauges.txt. A --list option replaces it.
    std::string list_path =
        (std::filesystem::path(default_modules).parent_path() / "gauges.txt").string();
    std::string panel_path;
    bool json = false;
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            // --panel is accepted for windows only; with modules it falls through to the unknown
            // argument error.
            json = true;
        } else if (a == "--list" || (a == "--panel" && what == "windows")) {
            // Takes the next argument as the value whatever it looks like, so --list --json names
            // a file called --json. If an option is repeated, its last value counts.
            if (++i == args.size()) {
                err << "ksv80-bench list: " << a << " wants a value\n" << list_help;
                return Status::error;
            }
            (a == "--list" ? list_path : panel_path) = args[i];
        } else {
            err << "ksv80-bench list: unknown argument '" << a << "' of list " << what << "\n"
                << list_help;
            return Status::error;
        }
    }
    if (what == "windows" && panel_path.empty()) {
        err << "ksv80-bench list: list windows wants --panel FILE.cfg\n" << list_help;
        return Status::error;
    }
    try {
        // Read for both forms, so a list that cannot be read is an error for windows too, even
        // when the plain table is wanted.
        std::vector<host::ModuleEntry> modules = sorted_module_list(list_path);
        if (what == "windows") {
            layout::Layout panel = layout::read_layout(panel_path);
            out << (json ? windows_json(panel, modules) : windows_table(panel));
            return Status::passed;
        }
        if (json) {
            out << modules_json(modules);
            return Status::passed;
        }
        std::vector<GaugeFacts> facts;
        // The braces fill GaugeFacts by position. Reordering its three int members would swap the
        // numbers here without a compile error.
        for (const host::ModuleEntry& e : modules)
            facts.push_back(
                {e.label() + ".gau", e.gauge_name, e.width_mm, e.picture_width, e.picture_height});
        out << facts_table(facts);
    } catch (const std::exception& e) {
        err << "ksv80-bench list: " << e.what() << "\n";
        return Status::error;
    }
    return Status::passed;
}

int list_verb(const std::vector<std::string>& args, const std::string& default_modules,
              std::ostream& out, std::ostream& err) {
    // args[0] is the verb itself. The two words are special only directly after it: in list
    // --modules DIR modules, the last word is looked up as a module name.
    if (args.size() > 1 && (args[1] == "modules" || args[1] == "windows"))
        return list_build_verb(args, default_modules, out, err);
    std::vector<std::string> folders, names;
    for (size_t i = 1; i < args.size(); ++i) {
        // Arguments are handled from left to right, so a mistake before --help is reported first,
        // and one after it is never reached.
        if (args[i] == "--help" || args[i] == "-h") {
            out << list_help;
            return Status::passed;
        }
        if (args[i] == "--modules") {
            if (++i == args.size()) {
                err << "ksv80-bench list: --modules wants a value\n" << list_help;
                return Status::error;
            }
            // A lone "-" is too short to be an option and counts as a module name.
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
    // Added only after all arguments are read, so the default folder stays last wherever --modules
    // stands on the command line.
    folders.push_back(default_modules);
    std::vector<GaugeFacts> facts;
    for (const std::string& name : names) {
        std::optional<std::string> path = host::find_module(folders, name, 1);
        // A name containing ".." is refused with the same message as one that was not found, even
        // if a file was located for it.
        if (!path || name.find("..") != std::string::npos) {
            err << "ksv80-bench list: unknown module " << name << " (no " << name
                << host::module_extension() << " in the module folders)\n";
            return Status::error;
        }
        try {
            // The first module that fails ends the command. The table is printed after the loop,
            // so modules already read are not shown in that case.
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
