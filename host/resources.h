// Module resources: the bitmaps (and named resources such as "SOUND") a
// module carries. Under Windows they are read from the loaded module itself;
// natively from the compiled .res file that the Windows build links, which
// lies beside the native module.
#ifndef KSV80_HOST_RESOURCES_H
#define KSV80_HOST_RESOURCES_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system.h"  // read_file

namespace host {

constexpr uint32_t bitmap_type = 2;  // RT_BITMAP

// A resource type: a number (RT_BITMAP) or a name ("SOUND").
struct ResourceType {
    uint32_t number = 0;
    std::string name;  // used when not empty
    static ResourceType bitmap() { return {bitmap_type, {}}; }
    static ResourceType named(std::string n) { return {0, std::move(n)}; }
};

struct ResourceEntry {
    ResourceType type;
    uint32_t id = 0;
    uint16_t language = 0;
    std::vector<uint8_t> data;
};

class ResourceSet {
public:
    virtual ~ResourceSet() = default;
    // The data of resource (type, id), or nothing.
    virtual std::optional<std::vector<uint8_t>> find(const ResourceType& type,
                                                     uint32_t id) const = 0;
};

// Resources held in memory, as parsed from a .res file.
class ResourceFile : public ResourceSet {
public:
    // Parses a compiled .res file. Throws std::runtime_error on a malformed file.
    static std::unique_ptr<ResourceFile> parse(const std::vector<uint8_t>& bytes,
                                               const std::string& origin);
    static std::unique_ptr<ResourceFile> read(const std::string& path);
    std::optional<std::vector<uint8_t>> find(const ResourceType& type, uint32_t id) const override;
    const std::vector<ResourceEntry>& entries() const { return entries_; }
    void add(ResourceEntry entry) { entries_.push_back(std::move(entry)); }

private:
    std::vector<ResourceEntry> entries_;
};

// A bitmap resource decoded: its format as stored and its pixels as RGBA,
// with pure black (0, 0, 0) transparent.
struct Picture {
    uint32_t id = 0;
    int width = 0, height = 0;
    int bits_per_pixel = 0;
    uint32_t compression = 0;    // 0 none, 1 RLE8
    std::vector<uint32_t> rgba;  // row-major from the top, 0xAABBGGRR
    // The picture's drawn pixels as runs along its rows (the see-through ones
    // left out), row by row from the top, so that drawing it copies whole
    // runs.
    struct Run {
        int y, x, length;
    };
    std::vector<Run> runs;
    uint32_t at(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};

// The header of a device-independent bitmap, as a resource stores it.
struct DibInfo {
    int width = 0, height = 0;
    int bits_per_pixel = 0;
    uint32_t compression = 0;
    uint32_t palette_colours = 0;
};

// The longest side of a bitmap the host takes.
constexpr int max_dib_side = 8192;

// Reads the header of a bitmap resource and checks that the data behind it
// holds what the header promises (palette, pixel rows, or a run-length stream
// that stays inside the picture and ends); throws std::runtime_error saying
// what is wrong when it is not a bitmap the host can decode. The one reader
// of bitmaps: the host, the checker and the validator use it.
DibInfo read_dib_info(const std::vector<uint8_t>& dib);
// Decodes a bitmap resource (8 bits with palette, RLE8, or 24 bits).
Picture decode_dib(const std::vector<uint8_t>& dib, uint32_t id);

}  // namespace host

#endif  // KSV80_HOST_RESOURCES_H
