// Compiled resource files (.res).
#include "host/resources.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/bytes.h"

namespace host {
namespace {

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t pos;
    const std::string& origin;

    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error(origin + ": " + why + " at byte " + std::to_string(pos));
    }
    void need(size_t n) const {
        if (pos > bytes.size() || bytes.size() - pos < n) fail("truncated resource file");
    }
    uint16_t u16() {
        need(2);
        uint16_t v = le::read16(bytes, pos);
        pos += 2;
        return v;
    }
    uint32_t u32() {
        need(4);
        uint32_t v = le::read32(bytes, pos);
        pos += 4;
        return v;
    }
    // A resource type or name: 0xFFFF and a number, or a zero-terminated
    // UTF-16 string (kept as ASCII, upper case, as Windows compares names).
    ResourceType name_or_id() {
        uint16_t first = u16();
        if (first == 0xFFFF) return ResourceType{u16(), {}};
        std::string name;
        for (uint16_t c = first; c != 0; c = u16())
            name += static_cast<char>(c < 128 ? std::toupper(c) : '?');
        return ResourceType::named(name);
    }
    void align4() { pos = (pos + 3) & ~size_t{3}; }
};

bool same_type(const ResourceType& a, const ResourceType& b) {
    if (a.name.empty() != b.name.empty()) return false;
    if (a.name.empty()) return a.number == b.number;
    if (a.name.size() != b.name.size()) return false;
    for (size_t i = 0; i < a.name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a.name[i])) !=
            std::toupper(static_cast<unsigned char>(b.name[i])))
            return false;
    return true;
}

}  // namespace

std::unique_ptr<ResourceFile> ResourceFile::parse(const std::vector<uint8_t>& bytes,
                                                  const std::string& origin) {
    auto file = std::make_unique<ResourceFile>();
    Reader r{bytes, 0, origin};
    while (r.pos < bytes.size()) {
        size_t start = r.pos;
        uint32_t data_size = r.u32();
        uint32_t header_size = r.u32();
        if (header_size < 24) r.fail("resource header too small");
        ResourceEntry entry;
        entry.type = r.name_or_id();
        ResourceType name = r.name_or_id();
        r.align4();
        r.u32();  // data version
        r.u16();  // memory flags
        entry.language = r.u16();
        r.u32();  // version
        r.u32();  // characteristics
        r.pos = start + header_size;
        r.need(data_size);
        entry.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.pos),
                          bytes.begin() + static_cast<std::ptrdiff_t>(r.pos + data_size));
        r.pos += data_size;
        r.align4();
        // The file opens with an empty entry; named resources other than by
        // number are kept with id 0.
        entry.id = name.name.empty() ? name.number : 0;
        bool empty_marker = data_size == 0 && entry.type.name.empty() && entry.type.number == 0;
        if (!empty_marker) file->entries_.push_back(std::move(entry));
    }
    return file;
}

std::unique_ptr<ResourceFile> ResourceFile::read(const std::string& path) {
    return parse(read_file(path), path);
}

std::optional<std::vector<uint8_t>> ResourceFile::find(const ResourceType& type,
                                                       uint32_t id) const {
    for (const ResourceEntry& e : entries_)
        if (e.id == id && same_type(e.type, type)) return e.data;
    return std::nullopt;
}

}  // namespace host
