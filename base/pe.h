// A reader of 32-bit Windows DLLs (PE32), enough to check a built .gau: the
// headers, the sections, the export and import directories, the resource
// tree and the version resource (bitmaps are read by the DIB reader, base/dib.h). Every read
// is bounds-checked: a damaged file gives a PeError, never a crash.
#ifndef KSV80_BASE_PE_H
#define KSV80_BASE_PE_H

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace base {

struct PeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr uint16_t machine_i386 = 0x14C;
constexpr uint16_t characteristic_dll = 0x2000;
constexpr uint16_t optional_magic_pe32 = 0x10B;
constexpr uint32_t section_code = 0x00000020;
constexpr uint32_t section_execute = 0x20000000;
constexpr uint32_t resource_bitmap = 2;
constexpr uint32_t resource_version = 16;

struct Section {
    std::string name;
    uint32_t virtual_address = 0, virtual_size = 0;
    uint32_t raw_offset = 0, raw_size = 0;
    uint32_t characteristics = 0;
    bool executable() const { return (characteristics & (section_code | section_execute)) != 0; }
};

struct Export {
    std::string name;  // empty for an export by ordinal only
    uint32_t ordinal = 0;
    uint32_t rva = 0;
};

struct ImportedLibrary {
    std::string dll;
    std::vector<std::string> names;
    std::vector<uint32_t> ordinals;
};

// A resource type or name: a number, or a string when `name` is set.
struct ResourceKey {
    uint32_t number = 0;
    std::optional<std::string> name;
    std::string text() const;  // the name, or the number in hex ("0x7000")
    bool operator<(const ResourceKey& o) const {
        return std::tie(name, number) < std::tie(o.name, o.number);
    }
};

struct Resource {
    ResourceKey type;
    ResourceKey id;
    uint32_t language = 0;
    std::vector<uint8_t> data;
};

struct PeFile {
    uint16_t machine = 0;
    uint16_t characteristics = 0;
    uint32_t timestamp = 0;
    uint32_t image_base = 0;
    std::vector<Section> sections;

    bool has_exports = false;
    std::string export_dll_name;
    uint32_t export_timestamp = 0;
    std::vector<Export> exports;  // every non-empty slot of the address table

    std::vector<ImportedLibrary> imports;
    std::vector<Resource> resources;

    const Section* section_of(uint32_t rva) const;
    // Bytes of the image at rva, from the file; throws PeError when they are
    // not all in the file.
    std::vector<uint8_t> read(uint32_t rva, uint32_t size) const;
    uint32_t read_u32(uint32_t rva) const;
    std::string read_string(uint32_t rva, size_t max_length = 256) const;

    std::vector<uint8_t> bytes;  // the whole file
};

// Parses a PE32 file. Throws PeError with a message that names what is wrong.
PeFile read_pe(std::vector<uint8_t> bytes);

// A node of a version resource: key, value and children.
struct VersionNode {
    std::string key;
    uint16_t type = 0;  // 0 binary, 1 text
    std::vector<uint8_t> value;
    std::vector<VersionNode> children;
};

struct VersionInfo {
    uint16_t file_version[4] = {};
    uint16_t product_version[4] = {};
    std::map<std::string, std::string> strings;  // of every string table
};

// Parses VS_VERSIONINFO. Throws PeError when it is malformed.
VersionInfo read_version_info(const std::vector<uint8_t>& data);

// A number as resource ids and record ids are written: "0x13".
std::string hex_id(uint32_t id);

constexpr uint32_t compression_none = 0;
constexpr uint32_t compression_rle8 = 1;

}  // namespace base

#endif  // KSV80_BASE_PE_H
