// What a built module file must be: a PE32 DLL for the simulator that exports
// Linkage and ImportTable as data under its own file name, imports only the C
// runtime and the start-up's kernel calls (and what its expect file allows),
// carries the version of the module list and exactly the bitmaps and named
// resources that its expect file gives.
#include "check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "host/host.h"
#include "tools/cpu/pentium_instructions.h"

namespace gaucheck {
namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(field);
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

std::optional<uint32_t> parse_number(const std::string& s) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
    size_t used = 0;
    unsigned long long v = 0;
    try {
        v = std::stoull(s, &used, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != s.size() || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::string version_text(const uint16_t v[4]) {
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
           std::to_string(v[3]);
}

std::string compression_name(uint32_t c) {
    if (c == compression_none) return "none";
    if (c == compression_rle8) return "rle8";
    return std::to_string(c);
}

std::string resource_name(const Resource& r) {
    return "resource " + r.type.text() + " " + r.id.text() + " language " +
           std::to_string(r.language);
}

void check_headers(const PeFile& pe, std::vector<std::string>& problems) {
    if (pe.machine != machine_i386)
        problems.push_back("machine " + hex_id(pe.machine) + ", not i386");
    if (!(pe.characteristics & characteristic_dll)) problems.push_back("not a DLL");
    if (pe.timestamp != 0)
        problems.push_back("file header has a time stamp (" + hex_id(pe.timestamp) + ")");
}

void check_exports(const PeFile& pe, const std::string& file_name,
                   std::vector<std::string>& problems) {
    if (!pe.has_exports) {
        problems.push_back("no export directory");
        return;
    }
    if (pe.export_timestamp != 0)
        problems.push_back("export directory has a time stamp (" + hex_id(pe.export_timestamp) +
                           ")");
    if (pe.export_dll_name != file_name)
        problems.push_back("export directory names the DLL \"" + pe.export_dll_name + "\", not \"" +
                           file_name + "\"");
    std::vector<std::string> names;
    for (const Export& e : pe.exports) {
        if (e.name.empty()) {
            problems.push_back("export by ordinal only: " + std::to_string(e.ordinal));
            continue;
        }
        names.push_back(e.name);
        const Section* s = pe.section_of(e.rva);
        if (!s) problems.push_back("export " + e.name + " points outside every section");
        else if (s->executable())
            problems.push_back("export " + e.name + " is in the executable section " + s->name +
                               " (a function, not data)");
    }
    std::sort(names.begin(), names.end());
    if (names != std::vector<std::string>{"ImportTable", "Linkage"}) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        problems.push_back("exported names are [" + list + "], not [ImportTable, Linkage]");
    }
}

const Export* find_export(const PeFile& pe, const std::string& name) {
    for (const Export& e : pe.exports)
        if (e.name == name) return &e;
    return nullptr;
}

// The exported records as the file holds them, before the loader relocates
// them: pointers are addresses at the preferred image base.
void check_records(const PeFile& pe, const ModuleEntry& entry, std::vector<std::string>& problems) {
    auto rva_of = [&](uint32_t va) -> uint32_t {
        if (va < pe.image_base) throw PeError("pointer " + hex_id(va) + " is below the image");
        return va - pe.image_base;
    };
    try {
        if (const Export* linkage = find_export(pe, "Linkage")) {
            uint32_t module_id = pe.read_u32(linkage->rva);
            if (module_id != 0x13)
                problems.push_back("Linkage module id " + hex_id(module_id) + ", not 0x13");
            uint32_t gauge = pe.read_u32(linkage->rva + 24);
            if (pe.read_u32(linkage->rva + 28) != 0)
                problems.push_back("Linkage gauge list has more than one gauge");
            if (gauge == 0) {
                problems.push_back("Linkage names no gauge");
            } else {
                uint32_t header = rva_of(gauge);
                uint32_t version = pe.read_u32(header);
                if (version != 610)
                    problems.push_back("gauge header version " + std::to_string(version) +
                                       ", not 610");
                std::string name = pe.read_string(rva_of(pe.read_u32(header + 4)));
                if (name != entry.gauge_name)
                    problems.push_back("gauge name \"" + name + "\", the module list says \"" +
                                       entry.gauge_name + "\"");
            }
        }
        if (const Export* imports = find_export(pe, "ImportTable")) {
            uint32_t w[4];
            for (int i = 0; i < 4; ++i) w[i] = pe.read_u32(imports->rva + 4 * i);
            if (w[0] != 0x0F || w[1] != 0 || w[2] != 0 || w[3] != 0)
                problems.push_back("ImportTable holds " + hex_id(w[0]) + " " + hex_id(w[1]) + " " +
                                   hex_id(w[2]) + " " + hex_id(w[3]) + ", not 0xF 0x0 0x0 0x0");
        }
    } catch (const PeError& e) {
        problems.push_back(std::string("exported records cannot be read: ") + e.what());
    }
}

void check_imports(const PeFile& pe, const Expectation& expect,
                   std::vector<std::string>& problems) {
    std::set<std::string> seen;
    for (const ImportedLibrary& lib : pe.imports) {
        std::string key = lower(lib.dll);
        if (!seen.insert(key).second) continue;
        if (key == "msvcrt.dll" || key == "kernel32.dll") continue;
        auto allowed =
            std::find_if(expect.imports_by_ordinal.begin(), expect.imports_by_ordinal.end(),
                         [&](const auto& a) { return lower(a.first) == key; });
        if (allowed == expect.imports_by_ordinal.end()) {
            problems.push_back("imports " + lib.dll);
            continue;
        }
        for (const std::string& n : lib.names)
            problems.push_back("imports " + n + " from " + lib.dll + " by name, not by ordinal");
        std::set<uint32_t> ordinals;
        for (const ImportedLibrary& same : pe.imports)
            if (lower(same.dll) == key) ordinals.insert(same.ordinals.begin(), same.ordinals.end());
        for (uint32_t o : ordinals)
            if (!allowed->second.count(o))
                problems.push_back("imports ordinal " + std::to_string(o) + " of " + lib.dll);
        for (uint32_t o : allowed->second)
            if (!ordinals.count(o))
                problems.push_back("does not import ordinal " + std::to_string(o) + " of " +
                                   lib.dll);
    }
    for (const auto& [library, ordinals] : expect.imports_by_ordinal)
        if (!seen.count(lower(library))) problems.push_back("does not import " + library);
}

void check_version(const PeFile& pe, const ModuleEntry& entry, std::vector<std::string>& problems) {
    std::vector<const Resource*> found;
    for (const Resource& r : pe.resources)
        if (!r.type.name && r.type.number == resource_version) found.push_back(&r);
    if (found.size() != 1) {
        problems.push_back(std::to_string(found.size()) + " version resources, not 1");
        if (found.empty()) return;
    }
    VersionInfo info;
    try {
        info = read_version_info(found[0]->data);
    } catch (const PeError& e) {
        problems.push_back(e.what());
        return;
    }
    uint16_t want[4] = {0, 0, 0, 0};
    std::vector<std::string> parts = split(entry.version, '.');
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
        want[i] = static_cast<uint16_t>(parse_number(parts[i]).value_or(0xFFFF));
    if (!std::equal(want, want + 4, info.file_version))
        problems.push_back("file version " + version_text(info.file_version) +
                           ", the module list says " + version_text(want));
    if (!std::equal(want, want + 4, info.product_version))
        problems.push_back("product version " + version_text(info.product_version) +
                           ", the module list says " + version_text(want));
    auto description = info.strings.find("FileDescription");
    if (description == info.strings.end())
        problems.push_back("version resource has no FileDescription");
    else if (description->second != entry.description)
        problems.push_back("FileDescription \"" + description->second +
                           "\", the module list says \"" + entry.description + "\"");
}

void check_bitmaps(const PeFile& pe, const Expectation& expect,
                   std::vector<std::string>& problems) {
    std::set<uint32_t> seen;
    for (const Resource& r : pe.resources) {
        if (r.type.name || r.type.number != resource_bitmap) continue;
        if (r.id.name) {
            problems.push_back("bitmap with a name (\"" + *r.id.name + "\"), not an id");
            continue;
        }
        uint32_t id = r.id.number;
        if (!seen.insert(id).second) {
            problems.push_back("bitmap " + hex_id(id) + " appears more than once");
            continue;
        }
        auto want = expect.bitmaps.find(id);
        if (want == expect.bitmaps.end()) {
            problems.push_back("bitmap " + hex_id(id) + " is not expected");
            continue;
        }
        DibHeader h;
        try {
            h = read_dib(r.data);
        } catch (const PeError& e) {
            problems.push_back("bitmap " + hex_id(id) + ": " + e.what());
            continue;
        }
        const ExpectedBitmap& w = want->second;
        std::string name = "bitmap " + hex_id(id) + ": ";
        if (h.width != w.width || h.height != w.height)
            problems.push_back(name + std::to_string(h.width) + " x " + std::to_string(h.height) +
                               ", expected " + std::to_string(w.width) + " x " +
                               std::to_string(w.height));
        if (h.bits_per_pixel != w.bits_per_pixel)
            problems.push_back(name + std::to_string(h.bits_per_pixel) +
                               " bits per pixel, expected " + std::to_string(w.bits_per_pixel));
        if (h.compression != w.compression)
            problems.push_back(name + "compression " + compression_name(h.compression) +
                               ", expected " + compression_name(w.compression));
        if (h.bits_per_pixel == 8 && h.palette_colours == 0)
            problems.push_back(name + "8 bits per pixel without a palette");
    }
    for (const auto& [id, w] : expect.bitmaps)
        if (!seen.count(id)) problems.push_back("bitmap " + hex_id(id) + " is missing");
}

// Every resource that is neither a bitmap nor the version resource is one the
// expect file lists, and each it lists is there.
void check_other_resources(const PeFile& pe, const Expectation& expect,
                           std::vector<std::string>& problems) {
    std::vector<bool> found(expect.resources.size(), false);
    for (const Resource& r : pe.resources) {
        if (!r.type.name && (r.type.number == resource_bitmap || r.type.number == resource_version))
            continue;
        bool listed = false;
        for (size_t i = 0; i < expect.resources.size(); ++i) {
            const ExpectedResource& e = expect.resources[i];
            if (e.type.name != r.type.name || (!e.type.name && e.type.number != r.type.number) ||
                r.id.name || r.id.number != e.id || r.language != e.language)
                continue;
            listed = true;
            found[i] = true;
            if (e.size && r.data.size() != *e.size)
                problems.push_back(resource_name(r) + ": " + std::to_string(r.data.size()) +
                                   " bytes, expected " + std::to_string(*e.size));
        }
        if (!listed) problems.push_back(resource_name(r) + " is not expected");
    }
    for (size_t i = 0; i < expect.resources.size(); ++i)
        if (!found[i])
            problems.push_back("resource " + expect.resources[i].type.text() + " " +
                               hex_id(expect.resources[i].id) + " language " +
                               std::to_string(expect.resources[i].language) + " is missing");
}

// The code runs on a Pentium: every executable section, swept from its start
// (the linker's constructor lists at the end of .text are data), holds no
// instruction of a later processor.
void check_instructions(const PeFile& pe, std::vector<std::string>& problems) {
    for (const Section& s : pe.sections) {
        if (!s.executable()) continue;
        std::vector<uint8_t> code;
        try {
            code = pe.read(s.virtual_address, std::min(s.virtual_size, s.raw_size));
        } catch (const PeError& e) {
            problems.push_back("section " + s.name + ": " + e.what());
            continue;
        }
        size_t size = code.size() - cpu::constructor_lists_size(code.data(), code.size());
        for (const cpu::Finding& f :
             cpu::find_post_pentium(code.data(), size, pe.image_base + s.virtual_address))
            problems.push_back("section " + s.name + " at " + hex_id(f.address) + ": " +
                               f.instruction + ", not a Pentium's: " + f.reason);
    }
}

}  // namespace

std::string hex_id(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", id);
    return text;
}

std::vector<ModuleEntry> parse_module_list(const std::string& text, const std::string& origin) {
    std::vector<ModuleEntry> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        std::vector<std::string> f = split(line, '|');
        if (f.size() != 8)
            throw std::runtime_error(origin + ":" + std::to_string(number) + ": " +
                                     std::to_string(f.size()) + " fields, not 8");
        out.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]});
    }
    return out;
}

Expectation parse_expectation(const std::string& text, const std::string& origin) {
    Expectation out;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(origin + ":" + std::to_string(number) + ": " + why);
        };
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto number_at = [&](size_t i) {
            std::optional<uint32_t> v = parse_number(w[i]);
            if (!v) fail("\"" + w[i] + "\" is not a number");
            return *v;
        };
        if (w[0] == "bitmap") {
            if (w.size() != 6) fail("bitmap ID WIDTH HEIGHT BITS none|rle8");
            uint32_t id = number_at(1);
            ExpectedBitmap b;
            b.width = static_cast<int>(number_at(2));
            b.height = static_cast<int>(number_at(3));
            b.bits_per_pixel = static_cast<int>(number_at(4));
            if (w[5] == "none") b.compression = compression_none;
            else if (w[5] == "rle8") b.compression = compression_rle8;
            else fail("compression \"" + w[5] + "\" is not none or rle8");
            if (!out.bitmaps.emplace(id, b).second) fail("bitmap " + hex_id(id) + " listed twice");
        } else if (w[0] == "import") {
            if (w.size() < 3) fail("import LIBRARY ORDINAL...");
            std::set<uint32_t>& ordinals = out.imports_by_ordinal[w[1]];
            for (size_t i = 2; i < w.size(); ++i) ordinals.insert(number_at(i));
        } else if (w[0] == "resource") {
            if (w.size() != 4 && w.size() != 5) fail("resource TYPE ID LANGUAGE [SIZE]");
            ExpectedResource r;
            if (std::optional<uint32_t> type = parse_number(w[1])) r.type.number = *type;
            else r.type.name = w[1];
            r.id = number_at(2);
            r.language = number_at(3);
            if (w.size() == 5) r.size = number_at(4);
            out.resources.push_back(r);
        } else {
            fail("unknown line \"" + w[0] + "\" (bitmap, import or resource)");
        }
    }
    return out;
}

std::vector<std::string> check_module_file(const PeFile& pe, const std::string& file_name,
                                           const ModuleEntry& entry, const Expectation& expect) {
    std::vector<std::string> problems;
    if (file_name != entry.module + ".gau")
        problems.push_back("file name " + file_name + ", the module list says " + entry.module +
                           ".gau");
    check_headers(pe, problems);
    check_exports(pe, file_name, problems);
    check_records(pe, entry, problems);
    check_imports(pe, expect, problems);
    check_version(pe, entry, problems);
    check_bitmaps(pe, expect, problems);
    check_other_resources(pe, expect, problems);
    check_instructions(pe, problems);
    return problems;
}

std::set<uint32_t> bitmap_ids(const PeFile& pe) {
    std::set<uint32_t> ids;
    for (const Resource& r : pe.resources)
        if (!r.type.name && r.type.number == resource_bitmap && !r.id.name) ids.insert(r.id.number);
    return ids;
}

std::vector<std::string> check_native_twin(const std::string& so_path, const ModuleEntry& entry,
                                           const std::set<uint32_t>& bitmaps) {
    std::vector<std::string> problems;
    std::set<uint32_t> used;
    try {
        host::Host h;
        h.load(so_path);
        if (const char* name = h.gauge().gauge_name; !name || entry.gauge_name != name)
            problems.push_back("native twin: gauge name \"" + std::string(name ? name : "(null)") +
                               "\", the module list says \"" + entry.gauge_name + "\"");
        h.install();
        for (const std::string& fault : h.faults()) problems.push_back("native twin: " + fault);
        for (const host::ElementState& s : h.elements())
            for (const host::Picture* p : s.pictures)
                if (p) used.insert(p->id);
        h.kill();
        h.unload();
    } catch (const std::exception& e) {
        problems.push_back("native twin " + so_path + ": " + e.what());
        return problems;
    }
    for (uint32_t id : bitmaps)
        if (!used.count(id)) problems.push_back("bitmap " + hex_id(id) + " is used by no element");
    for (uint32_t id : used)
        if (!bitmaps.count(id))
            problems.push_back("an element uses bitmap " + hex_id(id) + ", which the .gau lacks");
    return problems;
}

}  // namespace gaucheck
