// The sound log and forced results, and the service the FSSound stand-in
// finds in the host's executable.
#include "host/sound.h"

#include <cstdio>

#include "frame/export.h"
#include "host/host.h"

namespace host {

std::string SoundCall::text() const {
    const char* name = operation == KSV80_SOUND_LOAD   ? "load"
                       : operation == KSV80_SOUND_PLAY ? "play"
                                                       : "release";
    char id[16];
    std::snprintf(id, sizeof id, "0x%X", resource_id);
    return std::string(name) + ":" + id;
}

void SoundLibrary::Results::force(int32_t result, std::optional<uint32_t> resource) {
    if (resource) {
        single[*resource] = result;
    } else {
        all = result;
        single.clear();
    }
}

int32_t SoundLibrary::Results::of(uint32_t resource) const {
    auto it = single.find(resource);
    return it == single.end() ? all : it->second;
}

void SoundLibrary::force_load_result(int32_t result, std::optional<uint32_t> resource) {
    load_.force(result, resource);
}
void SoundLibrary::force_play_result(int32_t result, std::optional<uint32_t> resource) {
    play_.force(result, resource);
}
int32_t SoundLibrary::load_result(uint32_t resource) const { return load_.of(resource); }
int32_t SoundLibrary::play_result(uint32_t resource) const { return play_.of(resource); }

void SoundLibrary::forget_module() { log_.clear(); }

namespace {

void log_call(uint32_t operation, uint32_t resource_id) {
    Host::current().sound().record(
        SoundCall{static_cast<KSV80_SOUND_OPERATION>(operation), resource_id});
}

int32_t load_result(uint32_t resource_id) {
    return Host::current().sound().load_result(resource_id);
}

int32_t play_result(uint32_t resource_id) {
    return Host::current().sound().play_result(resource_id);
}

// Only a loaded module's own resource handle finds anything: the handle
// names the gauge whose resources are searched.
const uint8_t* find_sound(void* module_handle, uint32_t resource_id, uint32_t* size) {
    for (const auto& gauge : Host::current().gauges()) {
        if (!gauge->loaded() || module_handle != gauge->module().resource_handle()) continue;
        const std::vector<uint8_t>* data = gauge->sound_resource(resource_id);
        if (data == nullptr) return nullptr;
        if (size != nullptr) *size = static_cast<uint32_t>(data->size());
        return data->data();
    }
    return nullptr;
}

const KSV80_SOUND_SERVICE sound_service = {1, log_call, load_result, play_result, find_sound};

}  // namespace
}  // namespace host

// The one entry point the host's executable exports for the stand-in.
extern "C" KSV80_EXPORT const KSV80_SOUND_SERVICE* ksv80_sound_service() {
    return &host::sound_service;
}
