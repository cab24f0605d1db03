// The FSSound stand-in against a host of our own: it loads only a RIFF WAVE
// "SOUND" resource, writes a handle only for a load that succeeds, returns
// the results the host forces, logs every call with the resource it concerns,
// and clears the handle word on release.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "frame/export.h"
#include "fssound/fssound.h"
#include "host/sound_service.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The host: resources by id, results to force, and the log.
std::map<std::uint32_t, Bytes> resources;
std::int32_t load_result = 1, play_result = 1;
std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;  // operation, resource
int module_handle_object;
void* const module_handle = &module_handle_object;

void log_call(std::uint32_t operation, std::uint32_t resource_id) {
    calls.emplace_back(operation, resource_id);
}
std::int32_t forced_load(std::uint32_t) { return load_result; }
std::int32_t forced_play(std::uint32_t) { return play_result; }
const std::uint8_t* find_sound(void* module, std::uint32_t resource_id, std::uint32_t* size) {
    auto it = resources.find(resource_id);
    if (module != module_handle || it == resources.end()) return nullptr;
    *size = static_cast<std::uint32_t>(it->second.size());
    return it->second.data();
}
const KSV80_SOUND_SERVICE service = {1, log_call, forced_load, forced_play, find_sound};

// A RIFF file: tag, size word, form, and then BODY.
Bytes riff(const char* tag, std::uint32_t size, const char* form, std::size_t body) {
    Bytes b(12 + body, 0x80);
    std::memcpy(b.data(), tag, 4);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::memcpy(b.data() + 8, form, 4);
    return b;
}

class FSSound : public ::testing::Test {
protected:
    void SetUp() override {
        resources.clear();
        calls.clear();
        load_result = play_result = 1;
    }
};

}  // namespace

extern "C" KSV80_EXPORT const KSV80_SOUND_SERVICE* ksv80_sound_service() { return &service; }

namespace {

TEST_F(FSSound, LoadsOnlyARiffWaveThatFitsItsResource) {
    struct Case {
        const char* what;
        Bytes data;
        bool loads;
    };
    const Case cases[] = {
        {"a WAVE whose RIFF chunk fills the resource", riff("RIFF", 4 + 20, "WAVE", 20), true},
        {"a WAVE with bytes to spare after it", riff("RIFF", 4 + 10, "WAVE", 20), true},
        {"a RIFF chunk longer than the resource", riff("RIFF", 4 + 21, "WAVE", 20), false},
        {"a RIFF size that wraps past the end", riff("RIFF", 0xFFFFFFFF, "WAVE", 20), false},
        {"another RIFF form", riff("RIFF", 4 + 20, "AVI ", 20), false},
        {"no RIFF at all", riff("RIFX", 4 + 20, "WAVE", 20), false},
        {"a resource shorter than a RIFF header",
         Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}, false},
    };
    for (const Case& c : cases) {
        resources[0x7000] = c.data;
        std::uint32_t handle = 0xABCD;
        const std::int32_t loaded = fssound_load(&handle, 0x7000, module_handle);
        if (c.loads) {
            EXPECT_EQ(loaded, 1) << c.what;
            EXPECT_NE(handle, 0xABCDu) << c.what;
            EXPECT_NE(fssound_play(handle, 0), 0) << c.what;
        } else {
            EXPECT_EQ(loaded, 0) << c.what;
            EXPECT_EQ(handle, 0xABCDu) << c.what << ": a failed load writes no handle";
        }
        fssound_release(&handle);
    }
}

TEST_F(FSSound, FindsNothingThatIsNotTheModulesSoundResource) {
    resources[0x7000] = riff("RIFF", 4 + 20, "WAVE", 20);
    std::uint32_t handle = 0;
    int other_module;
    EXPECT_EQ(fssound_load(&handle, 0x7100, module_handle), 0);
    EXPECT_EQ(fssound_load(&handle, 0x7000, &other_module), 0);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(fssound_load(nullptr, 0x7000, module_handle), 0);
}

TEST_F(FSSound, ReturnsForcedResultsAndLogsEveryCall) {
    resources[0x7000] = riff("RIFF", 4 + 20, "WAVE", 20);
    resources[0x7100] = riff("RIFF", 4 + 40, "WAVE", 40);
    std::uint32_t click = 0, chime = 0;
    ASSERT_EQ(fssound_load(&click, 0x7000, module_handle), 1);
    ASSERT_EQ(fssound_load(&chime, 0x7100, module_handle), 1);
    EXPECT_NE(click, chime);

    play_result = 0;
    EXPECT_EQ(fssound_play(click, 0), 0);
    play_result = 5;
    EXPECT_EQ(fssound_play(chime, 0), 5);
    load_result = 2;
    EXPECT_EQ(fssound_load(&click, 0x7000, module_handle), 2);  // a reload into the same word
    load_result = 0;
    const std::uint32_t before = click;
    EXPECT_EQ(fssound_load(&click, 0x7000, module_handle), 0);
    EXPECT_EQ(click, before);

    // Release clears the word; a play of a handle that is gone plays nothing,
    // whatever the host would let a play return.
    play_result = 1;
    fssound_release(&click);
    EXPECT_EQ(click, 0u);
    EXPECT_EQ(fssound_play(before, 0), 0);
    fssound_release(&chime);
    fssound_release(&chime);  // released again: logged, nothing to free

    const std::vector<std::pair<std::uint32_t, std::uint32_t>> want = {
        {KSV80_SOUND_LOAD, 0x7000},    {KSV80_SOUND_LOAD, 0x7100}, {KSV80_SOUND_PLAY, 0x7000},
        {KSV80_SOUND_PLAY, 0x7100},    {KSV80_SOUND_LOAD, 0x7000}, {KSV80_SOUND_LOAD, 0x7000},
        {KSV80_SOUND_RELEASE, 0x7000}, {KSV80_SOUND_PLAY, 0},      {KSV80_SOUND_RELEASE, 0x7100},
        {KSV80_SOUND_RELEASE, 0x7100},
    };
    EXPECT_EQ(calls, want);
}

TEST_F(FSSound, HandsOutHandlesAgainAfterRelease) {
    // Far more loads than the library holds sounds at once: released sounds
    // make room, and a reload into the same word replaces its sound.
    resources[0x7000] = riff("RIFF", 4 + 20, "WAVE", 20);
    for (int i = 0; i < 200; ++i) {
        std::uint32_t handle = 0;
        ASSERT_EQ(fssound_load(&handle, 0x7000, module_handle), 1) << "load " << i;
        ASSERT_EQ(fssound_load(&handle, 0x7000, module_handle), 1) << "reload " << i;
        fssound_release(&handle);
    }
}

}  // namespace
