// The host's side of the sound library: the log of every call the FSSound
// stand-in makes, and the results a scenario forces for its loads and plays.
#ifndef KSV80_HOST_SOUND_H
#define KSV80_HOST_SOUND_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/sound_service.h"

namespace host {

struct SoundCall {
    KSV80_SOUND_OPERATION operation;
    uint32_t resource_id;
    bool operator==(const SoundCall&) const = default;
    std::string text() const;  // "load:0x7000", "play:0x7100", "release:0x7000"
};

class SoundLibrary {
public:
    const std::vector<SoundCall>& log() const { return log_; }
    void clear_log() { log_.clear(); }
    void record(SoundCall call) { log_.push_back(call); }

    // From now on a load (play) returns RESULT: for RESOURCE only, or, without
    // one, for every resource (dropping the settings for single resources).
    void force_load_result(int32_t result, std::optional<uint32_t> resource = std::nullopt);
    void force_play_result(int32_t result, std::optional<uint32_t> resource = std::nullopt);
    int32_t load_result(uint32_t resource) const;
    int32_t play_result(uint32_t resource) const;

    // New modules: the log goes; forced results stay.
    void forget_module();

private:
    struct Results {
        int32_t all = 1;
        std::map<uint32_t, int32_t> single;
        void force(int32_t result, std::optional<uint32_t> resource);
        int32_t of(uint32_t resource) const;
    };
    std::vector<SoundCall> log_;
    Results load_, play_;
};

}  // namespace host

#endif  // KSV80_HOST_SOUND_H
