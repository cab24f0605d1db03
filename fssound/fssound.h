// FSSound, the simulator's sound library, as the overhead gauge uses it: load
// a wave resource of a module, play it, release it. Under Windows the module
// imports these by ordinal (7, 9 and 14, no names) from FSSound.dll; natively
// it links the same three operations by these names. The caller removes the
// arguments (cdecl).
#ifndef KSV80_FSSOUND_FSSOUND_H
#define KSV80_FSSOUND_FSSOUND_H

#include <stdint.h>

#if defined(_WIN32) && defined(__i386__)
#define FSSOUND_CALL __attribute__((cdecl))
#else
#define FSSOUND_CALL
#endif

extern "C" {

// Ordinal 7: plays a loaded sound. 0 = not played, anything else = played.
int32_t FSSOUND_CALL fssound_play(uint32_t handle, uint32_t flags);

// Ordinal 9: loads the "SOUND" resource RESOURCE_ID of the module whose
// resource handle is MODULE and writes its handle through HANDLE. 1 = loaded
// and playable, 0 = failed (nothing written).
int32_t FSSOUND_CALL fssound_load(uint32_t* handle, uint32_t resource_id, void* module);

// Ordinal 14: releases the sound HANDLE names and clears it.
int32_t FSSOUND_CALL fssound_release(uint32_t* handle);

}  // extern "C"

#endif  // KSV80_FSSOUND_FSSOUND_H
