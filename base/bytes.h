// Little-endian numbers in byte buffers, the byte order of every Windows
// file we read or write (PE images, compiled resources, BMP and RIFF WAVE
// files). The readers take a pointer to enough bytes: callers check the
// bounds of their own formats first.
#ifndef KSV80_BASE_BYTES_H
#define KSV80_BASE_BYTES_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace le {

inline uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t read16(const std::vector<uint8_t>& b, size_t at) { return read16(b.data() + at); }
inline uint32_t read32(const std::vector<uint8_t>& b, size_t at) { return read32(b.data() + at); }

// Appends the 2 or 4 bytes of v.
inline void append16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void append32(std::vector<uint8_t>& out, uint32_t v) {
    append16(out, v & 0xFFFF);
    append16(out, v >> 16);
}

// Writes v at `at`, growing the buffer with zeros to hold it.
inline void write16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<uint8_t>(v), b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void write32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace le

#endif  // KSV80_BASE_BYTES_H
