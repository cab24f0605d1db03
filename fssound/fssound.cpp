// Our stand-in for FSSound: it finds a module's "SOUND" resource by the
// handle the module passes, checks that it is a RIFF WAVE file, hands out a
// handle, and releases it. It plays nothing: every call is logged with the
// host it runs in, and the host may force what a load or a play returns. In a
// process without our host it works alone, with nothing logged or forced.
//
// Plain C at heart, like the modules: no C++ runtime, no allocation.
#include "fssound/fssound.h"

#include <string.h>

#include "frame/export.h"
#include "base/bytes.h"
#include "host/sound_service.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

struct Sound {
    bool live;
    uint32_t resource_id;
    const uint8_t* data;  // the resource, valid while its module is loaded
    uint32_t size;
};

// Which resource each handle word was last loaded with, so that its release
// names it whatever the word holds by then.
struct Binding {
    const uint32_t* handle;
    uint32_t resource_id;
};

constexpr uint32_t max_sounds = 32;
Sound sounds[max_sounds];
Binding bindings[max_sounds];

const KSV80_SOUND_SERVICE* host_service = nullptr;
bool looked_for_host = false;

const KSV80_SOUND_SERVICE* service() {
    if (!looked_for_host) {
        looked_for_host = true;
#if defined(_WIN32)
        FARPROC entry = GetProcAddress(GetModuleHandleA(nullptr), KSV80_SOUND_SERVICE_NAME);
#else
        void* entry = dlsym(RTLD_DEFAULT, KSV80_SOUND_SERVICE_NAME);
#endif
        if (entry != nullptr) {
            auto get = reinterpret_cast<KSV80_SOUND_SERVICE_ENTRY>(reinterpret_cast<void*>(entry));
            const KSV80_SOUND_SERVICE* found = get();
            if (found != nullptr && found->version >= 1) host_service = found;
        }
    }
    return host_service;
}

void log(KSV80_SOUND_OPERATION operation, uint32_t resource_id) {
    if (const KSV80_SOUND_SERVICE* s = service()) s->log(operation, resource_id);
}

Sound* live_sound(uint32_t handle) {
    if (handle == 0 || handle > max_sounds || !sounds[handle - 1].live) return nullptr;
    return &sounds[handle - 1];
}

void bind(const uint32_t* handle, uint32_t resource_id) {
    Binding* free_binding = nullptr;
    for (Binding& b : bindings) {
        if (b.handle == handle) {
            b.resource_id = resource_id;
            return;
        }
        if (b.handle == nullptr && free_binding == nullptr) free_binding = &b;
    }
    if (free_binding != nullptr) *free_binding = Binding{handle, resource_id};
}

uint32_t bound_resource(const uint32_t* handle) {
    for (const Binding& b : bindings)
        if (b.handle == handle) return b.resource_id;
    return 0;
}

const uint8_t* find_sound(void* module, uint32_t resource_id, uint32_t* size) {
#if defined(_WIN32)
    HMODULE m = static_cast<HMODULE>(module);
    HRSRC found = FindResourceA(m, MAKEINTRESOURCEA(resource_id), "SOUND");
    if (found == nullptr) return nullptr;
    HGLOBAL loaded = LoadResource(m, found);
    if (loaded == nullptr) return nullptr;
    *size = SizeofResource(m, found);
    return static_cast<const uint8_t*>(LockResource(loaded));
#else
    const KSV80_SOUND_SERVICE* s = service();
    return s != nullptr ? s->find_sound(module, resource_id, size) : nullptr;
#endif
}

// A RIFF file of form WAVE whose RIFF chunk fits in the resource.
bool is_wave(const uint8_t* data, uint32_t size) {
    return data != nullptr && size >= 12 && memcmp(data, "RIFF", 4) == 0 &&
           memcmp(data + 8, "WAVE", 4) == 0 && le::read32(data + 4) >= 4 &&
           le::read32(data + 4) <= size - 8;
}

void free_sound(uint32_t handle) {
    if (Sound* s = live_sound(handle)) s->live = false;
}

}  // namespace

extern "C" {

KSV80_EXPORT int32_t FSSOUND_CALL fssound_load(uint32_t* handle, uint32_t resource_id,
                                               void* module) {
    log(KSV80_SOUND_LOAD, resource_id);
    if (handle == nullptr) return 0;
    bind(handle, resource_id);
    uint32_t size = 0;
    const uint8_t* data = find_sound(module, resource_id, &size);
    if (!is_wave(data, size)) return 0;
    const KSV80_SOUND_SERVICE* s = service();
    int32_t result = s != nullptr ? s->load_result(resource_id) : 1;
    if (result == 0) return 0;
    free_sound(*handle);  // a reload replaces the sound the word held
    for (uint32_t i = 0; i < max_sounds; ++i) {
        if (sounds[i].live) continue;
        sounds[i] = Sound{true, resource_id, data, size};
        *handle = i + 1;
        return result;
    }
    return 0;
}

KSV80_EXPORT int32_t FSSOUND_CALL fssound_play(uint32_t handle, uint32_t /*flags*/) {
    Sound* sound = live_sound(handle);
    uint32_t resource_id = sound != nullptr ? sound->resource_id : 0;
    log(KSV80_SOUND_PLAY, resource_id);
    if (sound == nullptr) return 0;
    const KSV80_SOUND_SERVICE* s = service();
    return s != nullptr ? s->play_result(resource_id) : 1;
}

KSV80_EXPORT int32_t FSSOUND_CALL fssound_release(uint32_t* handle) {
    uint32_t resource_id = 0;
    if (handle != nullptr) {
        resource_id = bound_resource(handle);
        if (resource_id == 0)
            if (Sound* sound = live_sound(*handle)) resource_id = sound->resource_id;
    }
    log(KSV80_SOUND_RELEASE, resource_id);
    if (handle == nullptr) return 0;
    free_sound(*handle);
    *handle = 0;
    return 0;
}

}  // extern "C"
