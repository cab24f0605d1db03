// The overhead's two wave resources, synthesised: the switch click 0x7000 and
// the two-tone cabin chime 0x7100, each a whole RIFF WAVE file in the exact
// layout the overhead links as a "SOUND" resource.
#ifndef KSV80_TOOLS_SOUND_SOUNDS_H
#define KSV80_TOOLS_SOUND_SOUNDS_H

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

// 172 bytes: "fmt " (PCM, mono, 22050 Hz, 8 bits), "data" of 127 samples and
// one pad byte.
std::vector<std::uint8_t> click_wav();

// 21304 bytes: "fmt " (PCM, stereo, 11025 Hz, 8 bits), "fact" (10600 frames),
// "data" of 21200 bytes, and a 40-byte "LIST" INFO chunk.
std::vector<std::uint8_t> chime_wav();

struct Sound {
    unsigned id;       // resource id of the "SOUND" resource
    std::string file;  // file name in the overhead's resource folder
    std::vector<std::uint8_t> (*make)();
};

// Both sounds, in resource id order.
const std::vector<Sound>& overhead_sounds();

}  // namespace sound

#endif  // KSV80_TOOLS_SOUND_SOUNDS_H
