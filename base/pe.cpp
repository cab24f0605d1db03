// PE32 reading for the .gau checks. Offsets and counts come from the file and
// are never trusted: every read goes through the bounds-checked helpers.
#include "base/pe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "base/bytes.h"

namespace base {
namespace {

std::string hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
    return text;
}

// Little-endian reads from a byte block, with the block's own name in errors.
class Bytes {
public:
    // Keeps a reference and not a copy, so the block has to outlive this object.
    Bytes(const std::vector<uint8_t>& data, const char* what) : data_(data), what_(what) {}
    size_t size() const { return data_.size(); }
    // Compares by subtraction, since offset + count could wrap around. In a block of 100 bytes, 4
    // bytes at offset 98 fail because only 2 are left; zero bytes at offset 100 pass.
    void need(uint64_t offset, uint64_t count) const {
        if (offset > data_.size() || count > data_.size() - offset)
            throw PeError(std::string(what_) + " is truncated: " + std::to_string(count) +
                          " bytes at offset " + hex(offset) + " are past its end (" +
                          std::to_string(data_.size()) + " bytes)");
    }
    uint16_t u16(uint64_t offset) const {
        need(offset, 2);
        return le::read16(data_, offset);
    }
    uint32_t u32(uint64_t offset) const {
        need(offset, 4);
        return le::read32(data_, offset);
    }
    const uint8_t* at(uint64_t offset, uint64_t count) const {
        need(offset, count);
        return data_.data() + offset;
    }

private:
    const std::vector<uint8_t>& data_;
    const char* what_;
};

constexpr uint32_t directory_export = 0;
constexpr uint32_t directory_import = 1;
constexpr uint32_t directory_resource = 2;

// An rva of zero means that the file has no such directory; the readers then leave their part of
// PeFile as it was.
struct DataDirectory {
    uint32_t rva = 0, size = 0;
};

// Needs pe.bytes and pe.sections filled in, because every address here is resolved through the
// sections.
void read_exports(PeFile& pe, DataDirectory dir) {
    if (dir.rva == 0) return;
    pe.has_exports = true;
    pe.export_timestamp = pe.read_u32(dir.rva + 4);
    pe.export_dll_name = pe.read_string(pe.read_u32(dir.rva + 12));
    uint32_t base = pe.read_u32(dir.rva + 16);
    uint32_t functions = pe.read_u32(dir.rva + 20);
    uint32_t names = pe.read_u32(dir.rva + 24);
    uint32_t function_table = pe.read_u32(dir.rva + 28);
    uint32_t name_table = pe.read_u32(dir.rva + 32);
    uint32_t ordinal_table = pe.read_u32(dir.rva + 36);
    // Checked before the tables are read and allocated. With at most 0x10000 functions, functions
    // * 4 stays far within 32 bits.
    if (functions > 0x10000 || names > functions)
        throw PeError("export directory: " + std::to_string(functions) + " functions and " +
                      std::to_string(names) + " names cannot be right");
    std::vector<uint8_t> rvas = pe.read(function_table, functions * 4);
    std::vector<std::string> slot_names(functions);
    for (uint32_t i = 0; i < names; ++i) {
        uint32_t name_rva = pe.read_u32(name_table + 4 * i);
        std::vector<uint8_t> ordinal = pe.read(ordinal_table + 2 * i, 2);
        // The name and ordinal tables run in parallel: entry i of the second gives the slot that
        // name i belongs to. The slot counts from zero, without the ordinal base, and if two names
        // share a slot the later one is kept.
        uint32_t slot = ordinal[0] | ordinal[1] << 8;
        if (slot >= functions)
            throw PeError("export directory: name " + std::to_string(i) + " points at slot " +
                          std::to_string(slot) + " of " + std::to_string(functions));
        slot_names[slot] = pe.read_string(name_rva);
    }
    Bytes table(rvas, "export address table");
    for (uint32_t slot = 0; slot < functions; ++slot) {
        uint32_t rva = table.u32(4 * slot);
        // A slot with neither address nor name is a gap in the numbering. Skipping it doesn't
        // shift the others, as each ordinal comes from its slot: base 5 and slot 2 give 7.
        if (rva == 0 && slot_names[slot].empty()) continue;
        pe.exports.push_back({slot_names[slot], base + slot, rva});
    }
}

// Walks the 20-byte library entries up to one whose three fields read here are all zero. The caps
// on both loops end the walk when a list has no terminator.
void read_imports(PeFile& pe, DataDirectory dir) {
    if (dir.rva == 0) return;
    for (uint32_t i = 0;; ++i) {
        if (i > 1000) throw PeError("import directory: no end after 1000 libraries");
        uint32_t entry = dir.rva + 20 * i;
        uint32_t lookup = pe.read_u32(entry);
        uint32_t name = pe.read_u32(entry + 12);
        uint32_t thunks = pe.read_u32(entry + 16);
        if (lookup == 0 && name == 0 && thunks == 0) break;
        ImportedLibrary library;
        library.dll = pe.read_string(name);
        // Both tables list the same imports in the file. The lookup table is preferred, and the
        // thunk table serves when an entry has none.
        uint32_t table = lookup ? lookup : thunks;
        for (uint32_t k = 0;; ++k) {
            if (k > 100000) throw PeError("imports of " + library.dll + ": no end of the list");
            uint32_t thunk = pe.read_u32(table + 4 * k);
            if (thunk == 0) break;
            // The top bit marks an import by ordinal, held in the low 16 bits: 0x80000011 is
            // ordinal 17. Otherwise the value is the address of a 2-byte hint followed by the
            // name, hence the + 2.
            if (thunk & 0x80000000u) library.ordinals.push_back(thunk & 0xFFFF);
            else library.names.push_back(pe.read_string(thunk + 2));
        }
        pe.imports.push_back(std::move(library));
    }
}

// The resource tree: type, then id, then language directories.
class ResourceReader {
public:
    ResourceReader(PeFile& pe, DataDirectory dir) : pe_(pe), root_(dir.rva) {}

    // Walks exactly three levels. subdirectory refuses a leaf at the type or id level, and the
    // test below refuses a directory at the language level.
    void read() {
        for (const Entry& type : entries(0))
            for (const Entry& id : subdirectory(type))
                for (const Entry& language : subdirectory(id)) {
                    if (language.directory)
                        throw PeError("resource " + type.key.text() + "/" + id.key.text() +
                                      ": a fourth level in the resource tree");
                    // The leaf's own position counts from the start of the tree, but the data
                    // address stored in it is relative to the image, so root_ isn't added to that
                    // one.
                    uint32_t leaf = root_ + language.offset;
                    uint32_t data_rva = pe_.read_u32(leaf);
                    uint32_t size = pe_.read_u32(leaf + 4);
                    Resource r{type.key, id.key, language.key.number, {}};
                    // Caught and thrown again so that the message names the resource as well as
                    // the address.
                    try {
                        r.data = pe_.read(data_rva, size);
                    } catch (const PeError& e) {
                        throw PeError("resource " + type.key.text() + "/" + id.key.text() +
                                      ": its data is not in the file (" + e.what() + ")");
                    }
                    pe_.resources.push_back(std::move(r));
                }
    }

private:
    struct Entry {
        ResourceKey key;
        bool directory = false;
        uint32_t offset = 0;  // from the start of the tree
    };

    std::vector<Entry> subdirectory(const Entry& e) {
        if (!e.directory)
            throw PeError("resource " + e.key.text() + ": a leaf where a directory belongs");
        return entries(e.offset);
    }

    // Each directory may be entered once. This stops a tree that points back into itself, and it
    // also refuses two parents that share a directory.
    std::vector<Entry> entries(uint32_t offset) {
        if (!visited_.insert(offset).second)
            throw PeError("resource tree: directory at " + hex(offset) + " is reached twice");
        uint32_t dir = root_ + offset;
        // The named entries, then those with numbers.
        uint32_t counts = pe_.read_u32(dir + 12);
        // The two 16-bit counts are added because both kinds of entry have the same 8-byte layout
        // and follow each other after the 16-byte directory header.
        uint32_t count = (counts & 0xFFFF) + (counts >> 16);
        std::vector<Entry> out;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t name = pe_.read_u32(dir + 16 + 8 * i);
            uint32_t target = pe_.read_u32(dir + 20 + 8 * i);
            Entry e;
            // The top bit of the first word says that the rest is the offset of a name, and the
            // top bit of the second that the target is another directory. Both offsets count from
            // the start of the tree.
            if (name & 0x80000000u) e.key.name = read_name(name & 0x7FFFFFFF);
            else e.key.number = name;
            e.directory = (target & 0x80000000u) != 0;
            e.offset = target & 0x7FFFFFFF;
            out.push_back(std::move(e));
        }
        return out;
    }

    // A length-prefixed UTF-16 name; only ASCII is expected in our files.
    std::string read_name(uint32_t offset) {
        // The length counts UTF-16 units and not bytes, so twice as many bytes follow it.
        std::vector<uint8_t> length = pe_.read(root_ + offset, 2);
        uint32_t n = length[0] | length[1] << 8;
        std::vector<uint8_t> chars = pe_.read(root_ + offset + 2, n * 2);
        std::string name;
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t c = chars[2 * i] | chars[2 * i + 1] << 8;
            name += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return name;
    }

    PeFile& pe_;
    uint32_t root_;
    std::set<uint32_t> visited_;
};

}  // namespace

std::string ResourceKey::text() const { return name ? *name : hex(number); }

// Uses the larger of the two sizes, as either may exceed the other: a section at 0x1000 with
// virtual size 0x234 and raw size 0x400 covers 0x1000 to 0x13FF. Where sections overlap the first
// in the table wins, and an address outside them all gives null.
const Section* PeFile::section_of(uint32_t rva) const {
    for (const Section& s : sections) {
        uint32_t span = std::max(s.virtual_size, s.raw_size);
        if (rva >= s.virtual_address && rva - s.virtual_address < span) return &s;
    }
    return nullptr;
}

// Turns an image address into a file offset and returns a copy of the bytes. With a section at
// address 0x1000 and raw offset 0x400, address 0x1010 is read from offset 0x410. The range has to
// stay within one section.
std::vector<uint8_t> PeFile::read(uint32_t rva, uint32_t size) const {
    const Section* s = section_of(rva);
    if (!s) throw PeError("address " + hex(rva) + " is in no section");
    uint64_t in_section = uint64_t{rva} - s->virtual_address;
    // section_of also accepts addresses in the part of a section that exists only in memory. Those
    // have no bytes in the file and are refused here.
    if (in_section + size > s->raw_size)
        throw PeError(std::to_string(size) + " bytes at address " + hex(rva) +
                      " run past the data of section " + s->name);
    Bytes file(bytes, "the file");
    const uint8_t* p = file.at(uint64_t{s->raw_offset} + in_section, size);
    return {p, p + size};
}

uint32_t PeFile::read_u32(uint32_t rva) const {
    std::vector<uint8_t> b = read(rva, 4);
    return Bytes(b, "word").u32(0);
}

// Reads byte by byte, so a string that ends just before the end of its section is still found. The
// closing zero counts towards max_length, which leaves room for max_length - 1 characters.
std::string PeFile::read_string(uint32_t rva, size_t max_length) const {
    std::string out;
    for (size_t i = 0; i < max_length; ++i) {
        uint8_t c = read(rva + static_cast<uint32_t>(i), 1)[0];
        if (c == 0) return out;
        out += static_cast<char>(c);
    }
    throw PeError("string at address " + hex(rva) + " has no end within " +
                  std::to_string(max_length) + " bytes");
}

// The order matters: the bytes move into pe before anything refers to them, and the section table
// is read before the directories, whose addresses are looked up in it.
PeFile read_pe(std::vector<uint8_t> bytes_in) {
    PeFile pe;
    pe.bytes = std::move(bytes_in);
    Bytes file(pe.bytes, "the file");
    // The size is tested first, so a very short file gets this message and not one about
    // truncation. 64 bytes also cover the header offset at 0x3C.
    if (file.size() < 64 || file.u16(0) != 0x5A4D) throw PeError("not a PE file: no MZ header");
    uint32_t nt = file.u32(0x3C);
    if (file.u32(nt) != 0x00004550) throw PeError("not a PE file: no PE signature at " + hex(nt));
    uint32_t header = nt + 4;
    pe.machine = file.u16(header);
    uint16_t section_count = file.u16(header + 2);
    pe.timestamp = file.u32(header + 4);
    uint16_t optional_size = file.u16(header + 16);
    pe.characteristics = file.u16(header + 18);
    uint32_t optional = header + 20;
    if (file.u16(optional) != optional_magic_pe32)
        throw PeError("not PE32: optional header magic " + hex(file.u16(optional)));
    // The fixed fields take 96 bytes, and the data directories start right after them.
    if (optional_size < 96)
        throw PeError("optional header of " + std::to_string(optional_size) +
                      " bytes is too short");
    pe.image_base = file.u32(optional + 28);
    uint32_t directory_count = file.u32(optional + 92);
    auto directory = [&](uint32_t index) {
        DataDirectory d;
        // A directory exists only if both the stored count and the header's size include it;
        // otherwise it is returned as zeros, which means absent. Index 2 needs an optional header
        // of at least 96 + 8 * 3 = 120 bytes.
        if (index >= directory_count || 96 + 8 * (index + 1) > optional_size) return d;
        d.rva = file.u32(optional + 96 + 8 * index);
        d.size = file.u32(optional + 100 + 8 * index);
        return d;
    };
    // The section table follows the optional header at the size the file states, since that size
    // varies with the number of directories.
    uint32_t table = optional + optional_size;
    for (uint16_t i = 0; i < section_count; ++i) {
        uint32_t s = table + 40 * i;
        Section section;
        const uint8_t* name = file.at(s, 8);
        // A name of exactly 8 characters has no closing zero, so the length is capped at the
        // field's width.
        section.name.assign(reinterpret_cast<const char*>(name),
                            strnlen(reinterpret_cast<const char*>(name), 8));
        section.virtual_size = file.u32(s + 8);
        section.virtual_address = file.u32(s + 12);
        section.raw_size = file.u32(s + 16);
        section.raw_offset = file.u32(s + 20);
        section.characteristics = file.u32(s + 36);
        // A section without data in the file, such as one for zeroed variables, may have any raw
        // offset, so its offset isn't checked.
        if (section.raw_size) file.need(section.raw_offset, section.raw_size);
        pe.sections.push_back(std::move(section));
    }
    read_exports(pe, directory(directory_export));
    read_imports(pe, directory(directory_import));
    DataDirectory resources = directory(directory_resource);
    if (resources.rva) ResourceReader(pe, resources).read();
    return pe;
}

// ---- Version resource

namespace {

// One node: wLength, wValueLength, wType, a UTF-16 key, padding, the value,
// padding, the children up to wLength.
VersionNode read_version_node(const Bytes& b, size_t offset, size_t end, int depth) {
    if (depth > 4) throw PeError("version resource: nested too deep");
    size_t length = b.u16(offset);
    size_t value_length = b.u16(offset + 2);
    VersionNode node;
    node.type = b.u16(offset + 4);
    // The minimum of 6 bytes also keeps the parent's loop moving: it steps on by this length, and
    // a zero would hold it in place.
    if (length < 6 || offset + length > end)
        throw PeError("version resource: a block of " + std::to_string(length) + " bytes at " +
                      hex(offset) + " does not fit its parent");
    size_t node_end = offset + length;
    size_t p = offset + 6;
    for (;;) {
        if (p + 2 > node_end) throw PeError("version resource: a key without its end");
        uint16_t c = b.u16(p);
        p += 2;
        if (c == 0) break;
        node.key += c < 0x80 ? static_cast<char>(c) : '?';
    }
    // Rounds up to a multiple of 4. The root's 6-byte header and its key of 15 characters plus a
    // zero end at 38, so its value starts at 40.
    p = (p + 3) & ~size_t{3};
    // A text value gives its length in UTF-16 units, a binary one in bytes.
    size_t value_bytes = node.type == 1 ? value_length * 2 : value_length;
    if (value_bytes) {
        if (p + value_bytes > node_end)
            throw PeError("version resource: the value of \"" + node.key +
                          "\" runs past its block");
        const uint8_t* v = b.at(p, value_bytes);
        node.value.assign(v, v + value_bytes);
        p += value_bytes;
    }
    p = (p + 3) & ~size_t{3};
    // Fewer than 6 bytes can't hold a block header, so such a rest is taken as padding.
    while (p + 6 <= node_end) {
        VersionNode child = read_version_node(b, p, node_end, depth + 1);
        // Steps over the whole child by its own length, which the call above has already checked
        // against this block.
        p += b.u16(p);
        p = (p + 3) & ~size_t{3};
        node.children.push_back(std::move(child));
    }
    return node;
}

// Stops at the first zero unit, so the terminator stored with the value isn't part of the text. An
// odd last byte is ignored.
std::string utf16_text(const std::vector<uint8_t>& v) {
    std::string out;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        uint16_t c = static_cast<uint16_t>(v[i] | v[i + 1] << 8);
        if (c == 0) break;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

VersionInfo read_version_info(const std::vector<uint8_t>& data) {
    Bytes b(data, "the version resource");
    VersionNode root = read_version_node(b, 0, data.size(), 0);
    if (root.key != "VS_VERSION_INFO")
        throw PeError("version resource: the root is \"" + root.key + "\", not VS_VERSION_INFO");
    // The signature and both versions read below lie within these 52 bytes.
    if (root.value.size() < 52) throw PeError("version resource: no fixed file info");
    Bytes fixed(root.value, "the fixed file info");
    if (fixed.u32(0) != 0xFEEF04BD)
        throw PeError("version resource: the fixed file info has signature " + hex(fixed.u32(0)));
    VersionInfo info;
    // Each version is two 32-bit words, the more significant first, with two numbers in each:
    // 0x00010002 and 0x00030004 give 1, 2, 3, 4.
    auto split = [&](size_t at, uint16_t* out) {
        uint32_t ms = fixed.u32(at), ls = fixed.u32(at + 4);
        out[0] = ms >> 16, out[1] = ms & 0xFFFF, out[2] = ls >> 16, out[3] = ls & 0xFFFF;
    };
    split(8, info.file_version);
    split(16, info.product_version);
    // The strings lie two levels down: StringFileInfo holds tables, and the tables hold the
    // strings. All tables go into one collection, so a key found in several keeps the value of the
    // last.
    for (const VersionNode& block : root.children) {
        if (block.key != "StringFileInfo") continue;
        for (const VersionNode& table : block.children)
            for (const VersionNode& s : table.children) info.strings[s.key] = utf16_text(s.value);
    }
    return info;
}

// ---- Bitmap headers

std::string hex_id(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", id);
    return text;
}

}  // namespace base
