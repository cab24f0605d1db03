// KSV80_Overhead: the click and the chime, two wave resources played through
// FSSound. A slot that failed to load stays silent until the next install; a
// play that fails costs one reload and at most one more play.
#include "fssound/fssound.h"
#include "gauges/overhead/overhead.h"

namespace overhead {

constinit SoundSlot click_sound = {
    .loaded = 0, .handle = 0, .resource_id = 0x7000, .module_handle = nullptr};
constinit SoundSlot chime_sound = {
    .loaded = 0, .handle = 0, .resource_id = 0x7100, .module_handle = nullptr};

void load_sound_slot(SoundSlot& slot, void* resource_handle) {
    slot.module_handle = resource_handle;
    slot.loaded = fssound_load(&slot.handle, slot.resource_id, slot.module_handle);
}

void play_sound_slot(SoundSlot& slot) {
    if (slot.loaded == 0) return;
    if (fssound_play(slot.handle, 0) != 0) return;
    slot.loaded = fssound_load(&slot.handle, slot.resource_id, slot.module_handle);
    if (slot.loaded == 1) fssound_play(slot.handle, 0);
}

// Made for both slots, whatever their last load gave.
void release_sound_slot(SoundSlot& slot) { fssound_release(&slot.handle); }

}  // namespace overhead
