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
#include "tools/validate/static_checks.h"
#include "host/resources.h"

namespace gaucheck {
namespace {

// Each char goes through unsigned char first, since tolower is undefined for negative values other
// than EOF, which a signed char holds for bytes of 0x80 and up. check_imports compares library
// names in this form, so FSSOUND.DLL and fssound.dll count as one library.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An empty string gives no fields at all, not one empty field.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(field);
    // getline yields no field after a final separator, so the empty last one is added by hand:
    // "1.2." gives "1", "2" and "".
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// Reads one whole unsigned 32-bit number, or gives nullopt. The first character must be a digit,
// because stoull by itself would skip leading blanks and take a sign, turning "-1" into a huge
// value. Base 0 lets the prefix choose the base: "0x1F" is 31, "010" is 8, and "08" is refused
// because reading stops after the 0.
std::optional<uint32_t> parse_number(const std::string& s) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
    size_t used = 0;
    unsigned long long v = 0;
    try {
        v = std::stoull(s, &used, 0);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A shorter used means characters were left over, as in "12px". The value is held in 64 bits
    // so that one too large for 32 is refused here and not cut down by the cast.
    if (used != s.size() || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::string version_text(const uint16_t v[4]) {
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
           std::to_string(v[3]);
}

// Gives the same words that parse_expectation reads, so a message can be compared directly with
// the expect file; other values are shown as plain numbers.
std::string compression_name(uint32_t c) {
    if (c == base::compression_none) return "none";
    if (c == base::compression_rle8) return "rle8";
    return std::to_string(c);
}

std::string resource_name(const base::Resource& r) {
    return "resource " + r.type.text() + " " + r.id.text() + " language " +
           std::to_string(r.language);
}

// What the module list and the build fix beyond the file checks: no time
// stamps (a build gives the same bytes each time), no export by ordinal only.
void check_build(const base::PeFile& pe, std::vector<std::string>& problems) {
    if (pe.timestamp != 0)
        problems.push_back("file header has a time stamp (" + base::hex_id(pe.timestamp) + ")");
    if (pe.has_exports && pe.export_timestamp != 0)
        problems.push_back("export directory has a time stamp (" +
                           base::hex_id(pe.export_timestamp) + ")");
    for (const base::Export& e : pe.exports)
        if (e.name.empty())
            problems.push_back("export by ordinal only: " + std::to_string(e.ordinal));
}

// The pointer leads into pe.exports and is good only as long as that list is unchanged. Null means
// no export has the name; the first of several with the same name is taken.
const base::Export* find_export(const base::PeFile& pe, const std::string& name) {
    for (const base::Export& e : pe.exports)
        if (e.name == name) return &e;
    return nullptr;
}

// The exported records as the file holds them, before the loader relocates
// them: pointers are addresses at the preferred image base, each checked to
// lie within a section before it is followed.
void check_records(const base::PeFile& pe, const ModuleEntry& entry,
                   std::vector<std::string>& problems) {
    // Turns an address at the preferred base into an RVA once SIZE bytes from it are known to fit
    // in one section. The address is compared with the base before subtracting, as the unsigned
    // difference would wrap, and the size is held against what remains of the section, so no sum
    // can overflow. With a section of 0x200 bytes, an address at offset 0x1FC leaves 4 bytes, so a
    // request for 8 throws.
    auto rva_of = [&](uint32_t va, uint32_t size) -> uint32_t {
        const base::Section* s = va >= pe.image_base ? pe.section_of(va - pe.image_base) : nullptr;
        if (s == nullptr || va - pe.image_base - s->virtual_address > s->virtual_size ||
            size > s->virtual_size - (va - pe.image_base - s->virtual_address))
            throw base::PeError("pointer " + base::hex_id(va) +
                                " points outside the image's sections");
        return va - pe.image_base;
    };
    // One try covers both records: the first pointer or read that fails ends the whole check, so
    // ImportTable is not looked at after a failure in Linkage. Problems found up to then stay in
    // the list.
    try {
        // A missing export adds no problem here; the block is just skipped, and the same holds for
        // ImportTable below.
        if (const base::Export* linkage = find_export(pe, "Linkage")) {
            uint32_t module_id = pe.read_u32(linkage->rva);
            if (module_id != linkage_module_id)
                problems.push_back("Linkage module id " + base::hex_id(module_id) + ", not " +
                                   base::hex_id(linkage_module_id));
            // The gauge list starts at offset 24 of the record and ends with a zero word. With a
            // single gauge the word at 28 must therefore be that zero.
            uint32_t gauge = pe.read_u32(linkage->rva + 24);
            if (pe.read_u32(linkage->rva + 28) != 0)
                problems.push_back("Linkage gauge list has more than one gauge");
            if (gauge == 0) {
                problems.push_back("Linkage names no gauge");
            } else {
                // The 8 bytes cover the two words read from the header: the version at offset 0
                // and the pointer to the name at offset 4.
                uint32_t header = rva_of(gauge, 8);
                uint32_t version = pe.read_u32(header);
                if (version != gauge_header_version_number)
                    problems.push_back("gauge header version " + std::to_string(version) +
                                       ", not " + std::to_string(gauge_header_version_number));
                // The name is reached through a second pointer, which is again an address at the
                // preferred base and needs the same conversion. It is asked for with size 1
                // because the length is not known before the string is read.
                std::string name = pe.read_string(rva_of(pe.read_u32(header + 4), 1));
                if (name != entry.gauge_name)
                    problems.push_back("gauge name \"" + base::shorten(name) +
                                       "\", the module list says \"" + entry.gauge_name + "\"");
            }
        }
        if (const base::Export* imports = find_export(pe, "ImportTable")) {
            uint32_t w[4];
            // The table is four 32-bit words at offsets 0, 4, 8 and 12: the id of the panels
            // import, then three zeros.
            for (int i = 0; i < 4; ++i) w[i] = pe.read_u32(imports->rva + 4 * i);
            if (w[0] != import_table_panels_id || w[1] != 0 || w[2] != 0 || w[3] != 0)
                problems.push_back("ImportTable holds " + base::hex_id(w[0]) + " " +
                                   base::hex_id(w[1]) + " " + base::hex_id(w[2]) + " " +
                                   base::hex_id(w[3]) + ", not " +
                                   base::hex_id(import_table_panels_id) + " 0x0 0x0 0x0");
        }
    } catch (const base::PeError& e) {
        problems.push_back(std::string("exported records cannot be read: ") + e.what());
    }
}

// The libraries the expect file binds by ordinal, bound by exactly those
// ordinals; the sound library only where the expect file binds it. (What
// else a file may import is the file checks' "imports".)
void check_imports(const base::PeFile& pe, const Expectation& expect,
                   std::vector<std::string>& problems) {
    // Holds the lower-case names of the libraries met so far. It makes the loop handle each
    // library once, and afterwards shows which libraries of the expect file were not imported at
    // all.
    std::set<std::string> seen;
    for (const base::ImportedLibrary& lib : pe.imports) {
        std::string key = lower(lib.dll);
        if (!seen.insert(key).second) continue;
        // A linear search, not find(), because the map's keys keep the spelling of the expect file
        // and have to be lowered for the comparison.
        auto allowed =
            std::find_if(expect.imports_by_ordinal.begin(), expect.imports_by_ordinal.end(),
                         [&](const auto& a) { return lower(a.first) == key; });
        if (allowed == expect.imports_by_ordinal.end()) {
            if (key == "fssound.dll")
                problems.push_back("imports " + lib.dll + ", which the expect file does not bind");
            continue;
        }
        // A file may list the same library in several import entries, so the ordinals of all of
        // them are merged before comparing. Judging each entry alone would report ordinals as
        // absent that another entry binds.
        std::set<uint32_t> ordinals;
        for (const base::ImportedLibrary& same : pe.imports)
            if (lower(same.dll) == key) ordinals.insert(same.ordinals.begin(), same.ordinals.end());
        // The sets are compared in both directions. If the expect file gives 1 and 4 and the
        // module binds 1 and 5, this loop reports 5 as extra and the next one reports 4 as absent.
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

void check_version(const base::PeFile& pe, const ModuleEntry& entry,
                   std::vector<std::string>& problems) {
    // One version resource that reads is the file checks' "version".
    std::vector<const base::Resource*> found;
    // A type is either a name or a number, so the number counts only when there is no name.
    for (const base::Resource& r : pe.resources)
        if (!r.type.name && r.type.number == base::resource_version) found.push_back(&r);
    if (found.size() != 1) return;
    base::VersionInfo info;
    try {
        info = base::read_version_info(found[0]->data);
    } catch (const base::PeError&) {
        return;
    }
    // Parts the module list leaves out stay 0, so "1.2" is compared as 1,2,0,0. A part that is no
    // number becomes 65535, which then shows in the message; parts after the fourth are not looked
    // at.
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
    // The text is compared only if the string is present; its absence adds no problem here.
    auto description = info.strings.find("FileDescription");
    if (description != info.strings.end() && description->second != entry.description)
        problems.push_back("FileDescription \"" + description->second +
                           "\", the module list says \"" + entry.description + "\"");
}

// Compares the bitmaps with the expect file by numeric id, first from the module's side and then,
// through seen, from the expect file's side.
void check_bitmaps(const base::PeFile& pe, const Expectation& expect,
                   std::vector<std::string>& problems) {
    std::set<uint32_t> seen;
    for (const base::Resource& r : pe.resources) {
        if (r.type.name || r.type.number != base::resource_bitmap) continue;
        if (r.id.name) continue;  // the file checks' "resources"
        uint32_t id = r.id.number;
        // The id is recorded before any other test, so a bitmap that is unexpected or has an
        // unreadable header still counts as present and is not also called missing. The language
        // plays no part: the same id in two languages is a repeat, and only the first copy is
        // compared.
        if (!seen.insert(id).second) {
            problems.push_back("bitmap " + base::hex_id(id) + " appears more than once");
            continue;
        }
        auto want = expect.bitmaps.find(id);
        if (want == expect.bitmaps.end()) {
            problems.push_back("bitmap " + base::hex_id(id) + " is not expected");
            continue;
        }
        base::DibInfo h;
        try {
            h = base::read_dib_info(r.data);
        } catch (const std::exception&) {
            continue;  // the file checks' "resources" says why
        }
        const ExpectedBitmap& w = want->second;
        std::string name = "bitmap " + base::hex_id(id) + ": ";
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
        // Tested whatever the expect file says, as its bitmap lines have no field for the palette.
        if (h.bits_per_pixel == 8 && h.palette_colours == 0)
            problems.push_back(name + "8 bits per pixel without a palette");
    }
    for (const auto& [id, w] : expect.bitmaps)
        if (!seen.count(id)) problems.push_back("bitmap " + base::hex_id(id) + " is missing");
}

// Every resource that is neither a bitmap nor the version resource is one the
// expect file lists, and each it lists is there.
void check_other_resources(const base::PeFile& pe, const Expectation& expect,
                           std::vector<std::string>& problems) {
    // Runs parallel to expect.resources: found[i] is set once some resource of the module matches
    // line i, and the entries still false at the end are the missing ones.
    std::vector<bool> found(expect.resources.size(), false);
    for (const base::Resource& r : pe.resources) {
        if (!r.type.name &&
            (r.type.number == base::resource_bitmap || r.type.number == base::resource_version))
            continue;
        bool listed = false;
        for (size_t i = 0; i < expect.resources.size(); ++i) {
            const ExpectedResource& e = expect.resources[i];
            // Type, id and language together identify a resource. One with a name for its id
            // matches nothing, since the expect file gives ids as numbers.
            if (e.type.name != r.type.name || (!e.type.name && e.type.number != r.type.number) ||
                r.id.name || r.id.number != e.id || r.language != e.language)
                continue;
            listed = true;
            found[i] = true;
            // The size is not part of the match, so a resource of the wrong size gives one message
            // about its size, not a pair saying unexpected and missing. Without a size in the
            // expect file any length passes.
            if (e.size && r.data.size() != *e.size)
                problems.push_back(resource_name(r) + ": " + std::to_string(r.data.size()) +
                                   " bytes, expected " + std::to_string(*e.size));
        }
        if (!listed) problems.push_back(resource_name(r) + " is not expected");
    }
    for (size_t i = 0; i < expect.resources.size(); ++i)
        if (!found[i])
            problems.push_back("resource " + expect.resources[i].type.text() + " " +
                               base::hex_id(expect.resources[i].id) + " language " +
                               std::to_string(expect.resources[i].language) + " is missing");
}

}  // namespace

// Reads one entry per line, its words separated by blanks, for example "bitmap 0x10 64 32 8 rle8".
// The first bad line throws a runtime_error that begins with ORIGIN and the line number, so a
// caller gets a complete expectation or none.
Expectation parse_expectation(const std::string& text, const std::string& origin) {
    Expectation out;
    std::istringstream in(text);
    std::string line;
    // The count is raised in the loop header so that the continue for blank and comment lines
    // still advances it and messages name the right line.
    for (int number = 1; std::getline(in, line); ++number) {
        // Does not return. The code after each call relies on this: number_at dereferences its
        // value, and the branches index w, only because a failed test has already thrown.
        auto fail = [&](const std::string& why) {
            throw std::runtime_error(origin + ":" + std::to_string(number) + ": " + why);
        };
        // The comment is cut off before the words are split, so it may follow an entry on the same
        // line.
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
            if (w[5] == "none") b.compression = base::compression_none;
            else if (w[5] == "rle8") b.compression = base::compression_rle8;
            else fail("compression \"" + w[5] + "\" is not none or rle8");
            // emplace leaves an existing entry alone and reports it through second, so a repeated
            // id is an error and neither line silently wins.
            if (!out.bitmaps.emplace(id, b).second)
                fail("bitmap " + base::hex_id(id) + " listed twice");
        } else if (w[0] == "import") {
            if (w.size() < 3) fail("import LIBRARY ORDINAL...");
            // operator[] gives the library's existing set or a new empty one, so several import
            // lines for one library add up.
            std::set<uint32_t>& ordinals = out.imports_by_ordinal[w[1]];
            for (size_t i = 2; i < w.size(); ++i) ordinals.insert(number_at(i));
        } else if (w[0] == "resource") {
            if (w.size() != 4 && w.size() != 5) fail("resource TYPE ID LANGUAGE [SIZE]");
            ExpectedResource r;
            // A word that does not read as a number is taken as a type name, even when it starts
            // with a digit: "3D" stops after the 3 and so becomes a name.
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

// Gathers all problems instead of stopping at the first; an empty list means the file passed. The
// steps only append to the list and do not depend on each other's results, so their order affects
// just the order of the messages.
std::vector<std::string> check_module_file(const base::PeFile& pe, const std::string& file_name,
                                           const ModuleEntry& entry, const Expectation& expect) {
    std::vector<std::string> problems;
    // The file checks, strictest: what any gauge module file must be.
    for (const validate::Result& r : validate::pe_file_checks(pe, file_name, 10))
        if (r.state != validate::State::pass)
            problems.push_back(std::string(validate::name(r.check)) + ": " + r.message);
    if (file_name != entry.module + ".gau")
        problems.push_back("file name " + file_name + ", the module list says " + entry.module +
                           ".gau");
    check_build(pe, problems);
    check_records(pe, entry, problems);
    check_imports(pe, expect, problems);
    check_version(pe, entry, problems);
    check_bitmaps(pe, expect, problems);
    check_other_resources(pe, expect, problems);
    return problems;
}

// Uses the same filter as check_bitmaps: numeric type and numeric id. The set can serve as the
// BITMAPS argument of check_native_twin.
std::set<uint32_t> bitmap_ids(const base::PeFile& pe) {
    std::set<uint32_t> ids;
    for (const base::Resource& r : pe.resources)
        if (!r.type.name && r.type.number == base::resource_bitmap && !r.id.name)
            ids.insert(r.id.number);
    return ids;
}

// Loads the native build of the gauge, installs it and compares the bitmaps its elements hold with
// those of the module file, in both directions.
std::vector<std::string> check_native_twin(const std::string& so_path, const ModuleEntry& entry,
                                           const std::set<uint32_t>& bitmaps) {
    std::vector<std::string> problems;
    std::set<uint32_t> used;
    try {
        host::Host h;
        h.load(so_path);
        // The null test comes first because comparing a std::string with a null pointer is
        // undefined.
        if (const char* name = h.gauge().header().gauge_name; !name || entry.gauge_name != name)
            problems.push_back("native twin: gauge name \"" + std::string(name ? name : "(null)") +
                               "\", the module list says \"" + entry.gauge_name + "\"");
        h.gauge().install();
        for (const host::Fault& fault : h.faults())
            problems.push_back("native twin: " + fault.text);
        // Runs between install and kill, while the gauge is set up. Ids are copied into used, so
        // the comparison below needs nothing from the host once it is unloaded. Null pictures are
        // skipped.
        for (const host::ElementState& s : h.gauge().elements())
            for (const base::Picture* p : s.pictures)
                if (p) used.insert(p->id);
        h.gauge().kill();
        h.unload();
    } catch (const std::exception& e) {
        problems.push_back("native twin " + so_path + ": " + e.what());
        // Returns at once because used may be incomplete after an exception; going on would report
        // bitmaps as unused merely because the elements were never read.
        return problems;
    }
    for (uint32_t id : bitmaps)
        if (!used.count(id))
            problems.push_back("bitmap " + base::hex_id(id) + " is used by no element");
    for (uint32_t id : used)
        if (!bitmaps.count(id))
            problems.push_back("an element uses bitmap " + base::hex_id(id) +
                               ", which the .gau lacks");
    return problems;
}

}  // namespace gaucheck
