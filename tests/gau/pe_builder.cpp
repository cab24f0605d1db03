/*
 * Lays out a small PE32 DLL byte by byte, and makes the bitmap and version resources that can go
 * into it. build_dll appends records, exports and imports to blobs whose addresses are fixed
 * beforehand, so a piece is written before the tables that store its address. The resource tree
 * follows once the size of the data section is known, since it holds addresses of its own. Headers
 * and the section table are then filled in around the finished sections. make_dib and make_version
 * only return bytes, which a caller places in a FixtureResource.
 */
#include "pe_builder.h"

#include <map>

#include "base/bytes.h"
#include "tests/common/dib.h"

namespace gaufixture {

namespace {

// The gauge records hold absolute pointers, image_base plus an RVA, while the PE directories hold
// bare RVAs.
constexpr uint32_t image_base = 0x10000000;
constexpr uint32_t file_align = 0x200, section_align = 0x1000;

// Rounds v up to a multiple of a, which must not be zero: align(0x201, 0x200) gives 0x400, and 0
// or an exact multiple stays as it is.
uint32_t align(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// Section contents being laid out at a known address.
struct Blob {
    // Address of bytes[0]. It must be final before the first append, because the addresses handed
    // out are stored in other pieces at once.
    uint32_t rva;
    std::vector<uint8_t> bytes;
    // Pads with zeros and returns the address of the next byte to be appended. The padding is
    // counted from the start of the blob, which aligns the address as well because sections start
    // on multiples of 0x1000.
    uint32_t here(uint32_t alignment = 4) {
        bytes.resize(align(static_cast<uint32_t>(bytes.size()), alignment));
        return rva + static_cast<uint32_t>(bytes.size());
    }
    uint32_t string(const std::string& s) {
        uint32_t at = here(2);
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return at;
    }
    // Appends the words on a 4-byte boundary and returns the address of the first; writing at the
    // current end relies on write32 to grow the vector.
    uint32_t words(const std::vector<uint32_t>& w) {
        uint32_t at = here();
        for (uint32_t v : w) le::write32(bytes, bytes.size(), v);
        return at;
    }
    // Takes an address, not an offset, so at_rva must not lie below rva: in a blob at 0x2000,
    // address 0x2010 changes the word at offset 0x10.
    void set(uint32_t at_rva, uint32_t v) { le::write32(bytes, at_rva - rva, v); }
};

// Works from the inside out: the name, the header that points at it, then the linkage record that
// points at the header. The two addresses handed back are what add_exports publishes.
void add_records(Blob& b, const FixtureDll& dll, uint32_t& linkage, uint32_t& import_table) {
    uint32_t name = b.string(dll.gauge_name);
    uint32_t header = b.words(std::vector<uint32_t>(22, 0));
    b.set(header, 610);
    b.set(header + 4, image_base + name);
    linkage = b.words({0x13, 0, 0, 0, 0, 0, image_base + header, 0});
    import_table = b.words({0x0F, 0, 0, 0});
}

void add_exports(Blob& b, const FixtureDll& dll, uint32_t linkage, uint32_t import_table,
                 uint32_t& dir) {
    uint32_t name = b.string(dll.dll_name);
    uint32_t import_name = b.string("ImportTable"), linkage_name = b.string("Linkage");
    // The extra function gets no name. With ordinal base 1, its slot 2 can be reached only as
    // ordinal 3.
    uint32_t count = dll.extra_ordinal_export ? 3 : 2;
    std::vector<uint32_t> functions = {import_table, linkage};
    if (dll.extra_ordinal_export) functions.push_back(linkage);
    uint32_t function_table = b.words(functions);
    // Export names must stand in ascending order, because the loader searches them by halving;
    // entry i of the ordinal table belongs to name i.
    uint32_t name_table = b.words({import_name, linkage_name});
    uint32_t ordinal_table = b.words({0x00010000});  // slots 0 and 1
    // These ten words make the 40 bytes that build_dll enters as the size of the export directory.
    dir = b.words(
        {0, dll.export_timestamp, 0, name, 1, count, 2, function_table, name_table, ordinal_table});
}

// Strings and thunk lists of all libraries come first, so that the descriptors can follow one
// another as an unbroken array.
void add_imports(Blob& b, const FixtureDll& dll, uint32_t& dir, uint32_t& size) {
    struct Library {
        uint32_t name;
        std::vector<uint32_t> thunks;
    };
    std::vector<Library> libs;
    for (const auto& [lib, names] : dll.imports_by_name) {
        Library l{b.string(lib), {}};
        for (const std::string& n : names) {
            // A thunk by name points at a two-byte hint with the name directly behind it. The hint
            // starts on an even offset, so the alignment in string adds no gap between them.
            uint32_t hint = b.here(2);
            b.bytes.push_back(0), b.bytes.push_back(0);
            b.string(n);
            l.thunks.push_back(hint);
        }
        libs.push_back(l);
    }
    for (const auto& [lib, ordinals] : dll.imports_by_ordinal) {
        Library l{b.string(lib), {}};
        // The top bit marks an import by ordinal: ordinal 7 becomes 0x80000007.
        for (uint32_t o : ordinals) l.thunks.push_back(0x80000000u | o);
        libs.push_back(l);
    }
    std::vector<uint32_t> lookups;
    for (Library& l : libs) {
        // A zero thunk ends the list of each library.
        l.thunks.push_back(0);
        // Each library adds two addresses here, so library i finds its lists at 2 * i and 2 * i +
        // 1.
        lookups.push_back(b.words(l.thunks));
        lookups.push_back(b.words(l.thunks));  // the address table, as the linker writes it
    }
    dir = b.here();
    for (size_t i = 0; i < libs.size(); ++i)
        b.words({lookups[2 * i], 0, 0, libs[i].name, lookups[2 * i + 1]});
    // An all-zero descriptor ends the array and is counted in the size: the two default libraries
    // give 20 * 3 = 60 bytes.
    b.words({0, 0, 0, 0, 0});
    size = static_cast<uint32_t>(20 * (libs.size() + 1));
}

// The resource tree: types, ids, languages, then the data entries and data.
std::vector<uint8_t> resource_tree(const std::vector<FixtureResource>& resources, uint32_t rva) {
    using Key = base::ResourceKey;
    // The maps put the entries of each level in the sorted order the format asks for. Of two
    // resources with the same type, id and language, the last one wins.
    std::map<Key, std::map<uint32_t, std::map<uint32_t, const FixtureResource*>>> tree;
    for (const FixtureResource& r : resources) tree[r.type][r.id][r.language] = &r;

    std::vector<uint8_t> out;
    // Appends a zeroed directory, a 16-byte header and 8 bytes per entry, and returns its offset;
    // a pointer would not survive the next resize of out.
    auto directory = [&](uint16_t named, uint16_t numbered) {
        size_t at = out.size();
        out.resize(at + 16 + 8 * (named + numbered));
        le::write16(out, at + 12, named);
        le::write16(out, at + 14, numbered);
        return at;
    };
    // A language entry that still lacks the offset of its data entry, which is known only after
    // all directories and names are written.
    struct Pending {
        size_t entry;
        const FixtureResource* r;
    };
    std::vector<Pending> leaves;
    std::vector<std::pair<size_t, std::string>> names;
    uint16_t named = 0, numbered = 0;
    for (const auto& [type, ids] : tree) (type.name ? named : numbered)++;
    size_t root = directory(named, numbered);
    size_t type_entry = root + 16;
    for (const auto& [type, ids] : tree) {  // named types sort first
        if (type.name) names.push_back({type_entry, *type.name});
        else le::write32(out, type_entry, type.number);
        size_t id_dir = directory(0, static_cast<uint16_t>(ids.size()));
        // The top bit says that the offset leads to another directory. Offsets count from the
        // start of the tree, so a directory at 0x30 is stored as 0x80000030.
        le::write32(out, type_entry + 4, 0x80000000u | static_cast<uint32_t>(id_dir));
        size_t id_entry = id_dir + 16;
        for (const auto& [id, languages] : ids) {
            le::write32(out, id_entry, id);
            size_t language_dir = directory(0, static_cast<uint16_t>(languages.size()));
            le::write32(out, id_entry + 4, 0x80000000u | static_cast<uint32_t>(language_dir));
            size_t language_entry = language_dir + 16;
            for (const auto& [language, r] : languages) {
                le::write32(out, language_entry, language);
                leaves.push_back({language_entry, r});
                language_entry += 8;
            }
            id_entry += 8;
        }
        type_entry += 8;
    }
    for (const auto& [entry, name] : names) {
        size_t at = out.size();
        // In the first word of an entry the top bit marks a name instead of a number. The string
        // starts with its length in characters and has no terminating zero.
        le::write32(out, entry, 0x80000000u | static_cast<uint32_t>(at));
        le::write16(out, at, static_cast<uint16_t>(name.size()));
        for (size_t i = 0; i < name.size(); ++i) le::write16(out, at + 2 + 2 * i, name[i]);
    }
    out.resize(align(static_cast<uint32_t>(out.size()), 4));
    std::vector<size_t> data_entries;
    for (const Pending& p : leaves) {
        size_t at = out.size();
        out.resize(at + 16);
        // Without the top bit the offset leads to a data entry, which ends the descent.
        le::write32(out, p.entry + 4, static_cast<uint32_t>(at));
        data_entries.push_back(at);
    }
    for (size_t i = 0; i < leaves.size(); ++i) {
        out.resize(align(static_cast<uint32_t>(out.size()), 8));
        // Unlike the offsets inside the tree, this is an RVA, so the section's address must be
        // settled before the tree is built.
        le::write32(out, data_entries[i], rva + static_cast<uint32_t>(out.size()));
        le::write32(out, data_entries[i] + 4, static_cast<uint32_t>(leaves[i].r->data.size()));
        out.insert(out.end(), leaves[i].r->data.begin(), leaves[i].r->data.end());
    }
    return out;
}

}  // namespace

std::vector<uint8_t> build_dll(const FixtureDll& dll) {
    // The code comes first, so its first byte lies at RVA 0x1000. The whole of .text must fit in
    // 0x1000 bytes, because .data has a fixed address.
    Blob text{0x1000, dll.code};
    Blob data{0x2000, {}};
    uint32_t linkage = 0, import_table = 0, exports = 0, imports = 0, imports_size = 0;
    // Must run before add_exports, which stores the two addresses set here.
    add_records(dll.exports_in_code ? text : data, dll, linkage, import_table);
    add_exports(data, dll, linkage, import_table, exports);
    add_imports(data, dll, imports, imports_size);
    // .rsrc starts on a section boundary past the data: 0x300 bytes of data put it at 0x3000.
    uint32_t rsrc_rva = 0x2000 + align(static_cast<uint32_t>(data.bytes.size()) + 1, section_align);
    std::vector<uint8_t> rsrc = resource_tree(dll.resources, rsrc_rva);

    struct Out {
        const char* name;
        uint32_t rva;
        const std::vector<uint8_t>* bytes;
        uint32_t characteristics;
    };
    // Kept in ascending address order, which the image size below depends on; the tests take the
    // last section to be the resources.
    std::vector<Out> sections = {{".text", 0x1000, &text.bytes, 0x60000020},
                                 {".data", 0x2000, &data.bytes, 0xC0000040},
                                 {".rsrc", rsrc_rva, &rsrc, 0x40000040}};
    std::vector<uint8_t> file(0x400, 0);
    le::write16(file, 0, 0x5A4D);
    le::write32(file, 0x3C, 0x80);
    le::write32(file, 0x80, 0x00004550);
    size_t h = 0x84;
    le::write16(file, h, 0x14C);
    le::write16(file, h + 2, static_cast<uint16_t>(sections.size()));
    le::write32(file, h + 4, dll.timestamp);
    le::write16(file, h + 16, 224);
    le::write16(file, h + 18, 0x2102);  // executable, 32-bit, DLL
    // The optional header starts at 0x98, behind the 4-byte signature at 0x80 and the 20-byte file
    // header.
    size_t o = h + 20;
    le::write16(file, o, 0x10B);
    le::write32(file, o + 28, image_base);
    le::write32(file, o + 32, section_align);
    le::write32(file, o + 36, file_align);
    le::write32(file, o + 60, 0x400);
    // Sixteen directories of 8 bytes behind 96 bytes of fields make up the 224 bytes announced in
    // the file header.
    le::write32(file, o + 92, 16);
    le::write32(file, o + 96, exports), le::write32(file, o + 100, 40);
    le::write32(file, o + 104, imports), le::write32(file, o + 108, imports_size);
    if (!rsrc.empty())
        le::write32(file, o + 112, rsrc_rva),
            le::write32(file, o + 116, static_cast<uint32_t>(rsrc.size()));
    // The table starts at 0x178, and three entries of 40 bytes end at 0x1F0, well within the 0x400
    // bytes kept for headers.
    size_t table = o + 224;
    uint32_t raw = 0x400, end_rva = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const Out& s = sections[i];
        size_t e = table + 40 * i;
        for (size_t k = 0; s.name[k]; ++k) file[e + k] = static_cast<uint8_t>(s.name[k]);
        uint32_t size = static_cast<uint32_t>(s.bytes->size());
        // The file holds whole blocks while the size in memory stays exact: 0x210 bytes take up
        // 0x400 in the file.
        uint32_t raw_size = align(size, file_align);
        le::write32(file, e + 8, size);
        le::write32(file, e + 12, s.rva);
        le::write32(file, e + 16, raw_size);
        le::write32(file, e + 20, raw);
        le::write32(file, e + 36, s.characteristics);
        file.resize(raw + raw_size, 0);
        std::copy(s.bytes->begin(), s.bytes->end(), file.begin() + raw);
        raw += raw_size;
        end_rva = s.rva + align(size, section_align);
    }
    le::write32(file, o + 56, end_rva);  // size of image
    return file;
}

std::vector<uint8_t> make_dib(int width, int height, int bits, uint32_t compression) {
    std::vector<uint8_t> d = testdib::header(width, height, bits, compression, bits == 8 ? 256 : 0);
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            testdib::append_colour(d, static_cast<uint32_t>(i * 0x010101));
    size_t pixels = d.size();
    if (compression == base::compression_rle8) {
        for (int y = 0; y < height; ++y) {
            // The run length is a single byte, so an RLE8 bitmap made here must not be wider than
            // 255.
            d.push_back(static_cast<uint8_t>(width)), d.push_back(7);  // one run over the row
            d.push_back(0), d.push_back(y + 1 < height ? 0 : 1);
        }
    } else {
        // Rows are padded to 4 bytes: 19 pixels at 8 bits are 152 bits, which gives a stride of
        // 20.
        size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
        d.resize(pixels + stride * static_cast<size_t>(height), 0x11);
    }
    le::write32(d, 20, static_cast<uint32_t>(d.size() - pixels));
    return d;
}

namespace {

// wLength, wValueLength, wType, key, padding, value, padding, children.
std::vector<uint8_t> version_node(const std::string& key, uint16_t type,
                                  const std::vector<uint8_t>& value, uint16_t value_length,
                                  const std::vector<std::vector<uint8_t>>& children) {
    // Leaves room for the three leading words; the total length can be filled in only after the
    // children are appended.
    std::vector<uint8_t> n(6, 0);
    le::write16(n, 2, value_length);
    le::write16(n, 4, type);
    // The cast to uint8_t keeps a char above 0x7F from being sign-extended into the upper byte.
    for (char c : key) le::write16(n, n.size(), static_cast<uint8_t>(c));
    le::write16(n, n.size(), 0);
    n.resize(align(static_cast<uint32_t>(n.size()), 4));
    n.insert(n.end(), value.begin(), value.end());
    for (const auto& c : children) {
        // Padding before a child counts towards the parent's length, and each child starts on a
        // multiple of 4, so padding measured inside a child also holds in the whole resource.
        n.resize(align(static_cast<uint32_t>(n.size()), 4));
        n.insert(n.end(), c.begin(), c.end());
    }
    le::write16(n, 0, static_cast<uint16_t>(n.size()));
    return n;
}

std::vector<uint8_t> text_value(const std::string& s) {
    std::vector<uint8_t> v;
    for (char c : s) le::write16(v, v.size(), static_cast<uint8_t>(c));
    le::write16(v, v.size(), 0);
    return v;
}

}  // namespace

std::vector<uint8_t> make_version(uint16_t major, uint16_t minor, uint16_t patch,
                                  const std::string& description) {
    std::vector<uint8_t> fixed(52, 0);
    le::write32(fixed, 0, 0xFEEF04BD);
    le::write32(fixed, 4, 0x10000);
    // Major goes into the upper half and minor into the lower: 2.0 is stored as 0x00020000.
    le::write32(fixed, 8, uint32_t{major} << 16 | minor);
    le::write32(fixed, 12, uint32_t{patch} << 16);
    le::write32(fixed, 16, uint32_t{major} << 16 | minor);
    le::write32(fixed, 20, uint32_t{patch} << 16);
    auto string = [](const std::string& key, const std::string& text) {
        std::vector<uint8_t> v = text_value(text);
        // The value length of a text counts characters with the terminating zero, hence the
        // halving; the binary values below give theirs in bytes.
        return version_node(key, 1, v, static_cast<uint16_t>(v.size() / 2), {});
    };
    // The key spells the pair stored under Translation in hexadecimal: 0409 is the language 0x409
    // and 04B0 is 1200.
    std::vector<uint8_t> table = version_node(
        "040904B0", 1, {}, 0,
        {string("CompanyName", "KSV80 gauge set"), string("FileDescription", description)});
    std::vector<uint8_t> strings = version_node("StringFileInfo", 1, {}, 0, {table});
    std::vector<uint8_t> translation(4, 0);
    le::write16(translation, 0, 0x409), le::write16(translation, 2, 1200);
    std::vector<uint8_t> vars =
        version_node("VarFileInfo", 1, {}, 0, {version_node("Translation", 0, translation, 4, {})});
    return version_node("VS_VERSION_INFO", 0, fixed, 52, {strings, vars});
}

}  // namespace gaufixture
