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

#include "base/dib.h"
#include "base/system.h"  // read_file

namespace host {

using base::decode_dib;
using base::Picture;
using base::read_file;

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

}  // namespace host

#endif  // KSV80_HOST_RESOURCES_H
