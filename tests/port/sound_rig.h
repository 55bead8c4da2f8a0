// The sound system started on a temporary resource tree with test cameras,
// tasks and tables standing in for the game's.
#pragma once
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "port/sound/sound_links.h"
#include "port/sound/sound_system.h"
#include "port/sound/voice_layer.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace soundrig {

// Answers for the camera link: a test fills one of these in and Camera() copies it out. As
// declared it is absent, at the origin, facing along +z.
struct FakeCamera {
    bool present = false;
    float position[3] = {0, 0, 0};
    float facing[3] = {0, 0, 1};
};

inline FakeCamera g_cameras[2];
// Keyed by the task's address, so a test can use a pointer purely as an identity; a task with no
// entry reads as state 0.
inline std::map<const Task*, int> g_taskStates;
inline float g_taskPosition[3] = {0, 0, 0};
inline std::uint8_t g_stageOver = 0;
inline std::uint8_t g_twoPlayer = 0;
inline std::int16_t g_stage = 10;
inline std::int16_t g_rings[2] = {0, 0};
inline std::uint8_t g_heard[32];

// On false, for n outside 0 to 1 or a camera not present, the caller's arrays are left as they
// were.
inline bool Camera(int n, float position[3], float facing[3]) {
    if (n < 0 || n > 1 || !g_cameras[n].present) return false;
    for (int k = 0; k < 3; ++k) {
        position[k] = g_cameras[n].position[k];
        facing[k] = g_cameras[n].facing[k];
    }
    return true;
}

// Uses find rather than the subscript operator, so that asking about an unknown task does not add
// it to the map.
inline int TaskState(const Task* task) {
    auto it = g_taskStates.find(task);
    return it == g_taskStates.end() ? 0 : it->second;
}

inline const float* TaskPosition(const Task*) { return g_taskPosition; }

// A test entry list: 32 entries of bank 5, cue = index; entries from 20 on
// carry the flags, priority and distance the tests set.
inline SeBankEntry g_entries[32];
inline SeBankTable g_table;

// Resets the shared globals and links before each test, since they are inline variables that
// outlive a fixture. Derived fixtures call this SetUp first and this TearDown last.
class SoundRig : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    void SetUp() override {
        platform::fs::SetBaseDirectory(dir.path());
        QXVDataFolderSet("..");
        // One player's view by default: camera 0 at the origin, camera 1 absent.
        g_cameras[0] = FakeCamera{true, {0, 0, 0}, {0, 0, 1}};
        g_cameras[1] = FakeCamera{};
        g_taskStates.clear();
        g_stageOver = g_twoPlayer = 0;
        g_stage = 10;
        g_rings[0] = g_rings[1] = 0;
        std::fill(std::begin(g_heard), std::end(g_heard), 0);
        // Cleared before the links are set, so a link only some tests install, such as
        // stageGameState, does not carry over.
        SoundLinks = SoundGameLinks{};
        SoundLinks.stageOver = &g_stageOver;
        SoundLinks.twoPlayerMode = &g_twoPlayer;
        SoundLinks.stageNumber = &g_stage;
        SoundLinks.playerRings = g_rings;
        SoundLinks.heardFlags = g_heard;
        SoundLinks.camera = Camera;
        SoundLinks.taskState = TaskState;
        SoundLinks.taskPosition = TaskPosition;
        // Refilled for each test because tests change single entries, for example the flags and
        // cue of entry 20.
        for (int i = 0; i < 32; ++i) g_entries[i] = SeBankEntry{5, static_cast<std::int8_t>(i), 0, 0, 0, 0};
        g_table = SeBankTable{};
        g_table.count = 32;
        g_table.entries = g_entries;
        SoundPaused = 0;
        SoundMono = 0;
        SoundStartup();
        // Done after SoundStartup, so these assignments have the last word on slots 0, 1 and 5.
        // Slot 5 matches the bank number written in the test entries.
        SeState->tables[0] = &SeSystemTable;
        SeState->tables[1] = &SeCommonTable;
        SeState->tables[5] = &g_table;
    }

    // Shuts the sound system down while the links are still set, and lets go of the base directory
    // before the dir member is destroyed.
    void TearDown() override {
        SoundShutdown();
        SoundLinks = SoundGameLinks{};
        SoundPaused = 0;
        SoundMono = 0;
        platform::fs::SetBaseDirectory("");
    }

    static SeVoice& Voice(int i) { return SeState->voices[i]; }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) SeUpdate();
    }
    // An id of -1 marks a free voice; every other id counts as in use.
    static int InUse() {
        int n = 0;
        for (const SeVoice& v : SeState->voices) n += v.id != -1;
        return n;
    }
};

} // namespace soundrig
