// The service through which the FSSound stand-in reaches the host it runs in:
// the host's executable exports one entry point, KSV80_SOUND_SERVICE_NAME,
// that returns this table. The stand-in logs every call through it, asks it
// for the results a test has forced, and (natively, where the module's
// resource handle is the host's own) for a module's "SOUND" resource.
//
// A plain C table: the stand-in is a separate library and shares nothing else
// with the host.
#ifndef KSV80_HOST_SOUND_SERVICE_H
#define KSV80_HOST_SOUND_SERVICE_H

#include <stdint.h>

extern "C" {

enum KSV80_SOUND_OPERATION : uint32_t {
    KSV80_SOUND_LOAD = 1,
    KSV80_SOUND_PLAY = 2,
    KSV80_SOUND_RELEASE = 3,
};

struct KSV80_SOUND_SERVICE {
    uint32_t version;  // 1
    // One call of the library, with the wave resource it concerns (0 when the
    // call names none the library knows).
    void (*log)(uint32_t operation, uint32_t resource_id);
    // What a load (play) of the resource returns when it would succeed.
    int32_t (*load_result)(uint32_t resource_id);
    int32_t (*play_result)(uint32_t resource_id);
    // The bytes of the "SOUND" resource of the module whose resource handle is
    // MODULE_HANDLE, or null; they stay valid while the module is loaded.
    const uint8_t* (*find_sound)(void* module_handle, uint32_t resource_id, uint32_t* size);
};

typedef const KSV80_SOUND_SERVICE* (*KSV80_SOUND_SERVICE_ENTRY)(void);

}  // extern "C"

#define KSV80_SOUND_SERVICE_NAME "ksv80_sound_service"

#endif  // KSV80_HOST_SOUND_SERVICE_H
