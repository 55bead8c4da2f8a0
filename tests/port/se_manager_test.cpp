// The sound-effect manager: id resolution, voice choice and stealing, the
// kinds of play and stop, and the per-frame volume, pan and pitch from the
// camera.
#include "tests/port/sound_rig.h"

#include "port/sound/voice_layer.h"

namespace {

using soundrig::g_cameras;
using soundrig::g_entries;
using SeManagerTest = soundrig::SoundRig;

const void* Own(int n) {
    static int owners[64];
    return &owners[n];
}

TEST_F(SeManagerTest, IdsResolveThroughTheirTableSlot) {
    struct Case {
        int id;
        const SeBankEntry* entry;
    };
    const Case cases[] = {
        {0x8005, &SeSystemTable.entries[5]},
        {0x8105, &SeSystemTable.entries[5]}, // bits 8 to 11 are ignored
        {0x8021, &SeSystemTable.entries[33]},
        {0x8022, nullptr},                   // one past the 34 entries
        {0x1024, &SeCommonTable.entries[36]},
        {0x1025, nullptr},
        {0x0013, &g_entries[19]},
        {0x0020, nullptr},
        {0x2000, nullptr}, // slot 2 holds no table
        {0x5000, nullptr},
        {0x9000, nullptr},
        {0xF001, nullptr},
        {-1, nullptr},
        {static_cast<int>(0xFFFF000F), nullptr}, // negative
    };
    for (const Case& c : cases) EXPECT_EQ(SeEntryLookup(c.id), c.entry) << std::hex << c.id;
    EXPECT_EQ(SePlay(0x5001, nullptr, 0, 0), -1);
    EXPECT_EQ(SePlay(0x9001, nullptr, 0, 0), -1);
    EXPECT_EQ(SePlay(static_cast<int>(0xFFFF000F), nullptr, 0, 0), -1);
}

TEST_F(SeManagerTest, GeneralVoicesAreTakenFromTheCursorAndStolenByPriority) {
    // 32 sounds of priority 1 fill voices 0 to 31 in order.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(SePlay(1, Own(i), 1, 0), i);
    EXPECT_EQ(SeState->generalCursor, 0);
    // Equal priority: the first visited voice of equal priority (at the cursor).
    EXPECT_EQ(SePlay(2, Own(40), 1, 0), 0);
    EXPECT_EQ(SeState->generalCursor, 1);
    EXPECT_EQ(VoiceLayer->requests[0].changes & kVoiceChangeStop, kVoiceChangeStop) << "the stolen sound stops";
    // Lower priority stays out; a higher one takes the first lower voice from the cursor.
    EXPECT_EQ(SePlay(3, Own(41), 0, 0), -1);
    EXPECT_EQ(SeState->generalCursor, 0) << "the cursor goes back to 0 on failure";
    Voice(5).priority = 0;
    EXPECT_EQ(SePlay(4, Own(42), 1, 0), 5);
    EXPECT_EQ(SeState->generalCursor, 6);
    // The entry's priority replaces the caller's.
    g_entries[25].priority = 3;
    EXPECT_EQ(SePlay(25, Own(43), 0, 0), 6);
    EXPECT_EQ(Voice(6).priority, 3);
}

TEST_F(SeManagerTest, ReservedVoicesGoByClassAndStealTheShortestEqualSound) {
    struct Class {
        int flags, bank, cue, stage;
        bool reserved;
    };
    const Class classes[] = {
        {1, 5, 3, 10, true},   // reserved flag
        {2, 6, 60, 10, false}, // general flag wins over bank 6 and cue 60
        {0, 6, 3, 89, true},   // bank 6 below stage 90
        {0, 6, 3, 90, false},
        {0, 5, 50, 10, true},  // cue 50 or more
        {0, 5, 49, 10, false},
    };
    for (const Class& c : classes) {
        SeStopAll();
        soundrig::g_stage = static_cast<std::int16_t>(c.stage);
        g_entries[20] = SeBankEntry{static_cast<std::uint8_t>(c.bank), static_cast<std::int8_t>(c.cue), 0,
                                    static_cast<std::uint8_t>(c.flags), 0, 0};
        const int v = SePlay(20, nullptr, 0, 0);
        EXPECT_EQ(v >= 38, c.reserved) << c.flags << " " << c.bank << " " << c.cue << " " << c.stage;
    }
    SeStopAll();
    g_entries[20] = SeBankEntry{5, 1, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SePlayTimed(20, Own(i), 1, 0, 50 - i * 10), 38 + i);
    EXPECT_EQ(SeState->reservedCursor, 38);
    // All five equal: the first equal voice starts the running minimum (timer
    // 51), later ones with a timer not above it win; voice 42 (timer 11) is chosen.
    EXPECT_EQ(SePlay(20, Own(10), 1, 0), 42);
    EXPECT_EQ(SeState->reservedCursor, 38);
    // Higher priorities everywhere: nothing is taken.
    for (int i = 38; i <= 42; ++i) Voice(i).priority = 5;
    EXPECT_EQ(SePlay(20, Own(11), 1, 0), -1);
    // One lower voice and no equal: it is taken.
    Voice(40).priority = 0;
    EXPECT_EQ(SePlay(20, Own(12), 1, 0), 40);
    EXPECT_EQ(SeState->reservedCursor, 41);
}

TEST_F(SeManagerTest, APlainSoundStopsAfter120FramesAndAStopFreesItNextFrame) {
    const int v = SePlay(3, Own(1), 0, 0);
    ASSERT_EQ(v, 0);
    Frames(119);
    EXPECT_EQ(Voice(v).id, 3);
    Frames(1);
    EXPECT_EQ(Voice(v).id, -1);

    const int w = SePlayLoop(4, Own(2), 0);
    Frames(5);
    SeStopOwned(Own(2), 4);
    EXPECT_EQ(Voice(w).id, 4);
    Frames(1);
    EXPECT_EQ(Voice(w).id, -1);
}

TEST_F(SeManagerTest, WhilePausedOnlySystemSoundsPlayInTheirOwnVoices) {
    const int waiting = SePlay(3, Own(1), 0, 0);
    SoundPaused = 1;
    EXPECT_EQ(SePlay(3, Own(2), 0, 0), -1);
    const int system = SePlay(0x8001, Own(3), 0, 0);
    EXPECT_GE(system, 32);
    EXPECT_LE(system, 36);
    Frames(3);
    EXPECT_EQ(Voice(waiting).flags & kSeStart, kSeStart) << "frozen until resume";
    EXPECT_EQ(Voice(system).flags & kSeStart, 0);
    SoundPaused = 0;
    Frames(1);
    EXPECT_EQ(Voice(waiting).flags & kSeStart, 0);
}

TEST_F(SeManagerTest, LoopsAreFoundAgainByOwnerAndId) {
    const int v = SePlayLoop(5, Own(1), 0);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(SePlayLoop(5, Own(1), 0), v);
        EXPECT_EQ(Voice(v).flags & kSeStart, 0) << "never restarted";
        Frames(1);
    }
    EXPECT_NE(SePlayLoop(5, Own(2), 0), v) << "a new owner gets a second voice";
    // Two calls before the frame: the second drops the pending start ...
    const int pending = SePlayLoop(6, Own(3), 0);
    SePlayLoop(6, Own(3), 0);
    EXPECT_EQ(Voice(pending).flags, 0);
    // ... while the positional loop keeps it.
    const float at[3] = {0, 0, 10};
    const int kept = SePlayLoopAt(7, Own(4), at, 0);
    SePlayLoopAt(7, Own(4), at, 0);
    EXPECT_EQ(Voice(kept).flags & kSeStart, kSeStart);
    // The 16-bit id: the sign-extended form stops the same sound.
    SeStopById(static_cast<int>(0xFFFF0005));
    EXPECT_EQ(Voice(v).flags & kSeStopAtTimeout, kSeStopAtTimeout);
    EXPECT_EQ(SeFindVoice(Own(1), static_cast<int>(0xFFFF0005)), v);
}

TEST_F(SeManagerTest, EndlessSoundsKeepFollowingTheCameraBeyond65535Frames) {
    const float at[3] = {0, 0, 100};
    const int v = SePlayLoopAt(8, Own(1), at, 0);
    Frames(65600);
    EXPECT_EQ(Voice(v).timer, -1);
    EXPECT_EQ(Voice(v).id, 8);
    g_cameras[0].position[2] = 90; // closer: louder
    const int before = Voice(v).appliedVolume;
    Frames(1);
    EXPECT_GT(Voice(v).appliedVolume, before);
}

TEST_F(SeManagerTest, ARepeatingSoundPlaysOnceMoreAfterItsLastCall) {
    int starts = 0;
    auto frame = [&] {
        for (const SeVoice& v : SeState->voices) starts += v.id == 19 && (v.flags & kSeStart);
        SeUpdate();
    };
    // Called every frame for 10 frames with an interval of 4 (frames + 1).
    for (int i = 0; i < 10; ++i) {
        SePlayRepeat19(Own(1), 3);
        frame();
    }
    const int whileCalled = starts;
    EXPECT_EQ(whileCalled, 3); // frames 1, 5 and 9
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(starts, whileCalled + 1);
    EXPECT_EQ(InUse(), 0);

    // A stop on a repeating voice still lets it restart once.
    starts = 0;
    SePlayRepeat19(Own(2), 3);
    frame();
    SePlayRepeat19(Own(2), 3);
    SeStopById(19);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(InUse(), 0);
}

TEST_F(SeManagerTest, WhenTheStageIsOverOnlyFlaggedSoundsGoOn) {
    g_entries[21].flags = kSeEntryStageOver;
    const int plain = SePlayLoop(20, Own(1), 0);
    const int kept = SePlayLoop(21, Own(1), 0);
    Frames(2);
    soundrig::g_stageOver = 1;
    EXPECT_EQ(SePlay(22, Own(2), 0, 0), -1);
    EXPECT_GE(SePlay(21, Own(3), 0, 0), 0);
    Frames(10);
    EXPECT_EQ(Voice(plain).id, -1);
    EXPECT_EQ(Voice(kept).id, 21);
}

TEST_F(SeManagerTest, ACulledEntryPlaysUpToItsAudibleDistance) {
    g_entries[20].flags = kSeEntryCulled;
    g_entries[21].flags = kSeEntryCulled;
    g_entries[21].distance = 200;
    struct Case {
        int id;
        float x;
        bool plays;
    };
    for (const Case& c : {Case{20, 600.0f, true}, Case{20, 600.01f, false}, Case{21, 200.0f, true},
                          Case{21, 200.01f, false}, Case{22, 5000.0f, true}}) {
        const float at[3] = {c.x, 0, 0};
        EXPECT_EQ(SePlayAt(c.id, at, nullptr, 0, 0) >= 0, c.plays) << c.id << " " << c.x;
    }
    g_cameras[0].present = false;
    const float near[3] = {1, 0, 0};
    EXPECT_EQ(SePlayAt(20, near, nullptr, 0, 0), -1) << "no camera";
}

TEST_F(SeManagerTest, DistanceVolumeFallsLinearlyFrom20UnitsToTheAudibleDistance) {
    struct Case {
        float d;
        int volume, ceiling;
        float distance;
        int expected;
    };
    const Case cases[] = {
        {20.0f, 0, 0, 600, 0},     {21.0f, 0, 0, 600, 0},     // -(int)(127 x 1/580) = 0
        {25.0f, 0, 0, 600, -1},    {310.0f, 0, 0, 600, -63},  // half way: -(int)63.5
        {600.0f, 0, 0, 600, -127}, {600.0f, -20, -20, 600, -127}, // clamped to -127
        {900.0f, 10, 10, 600, -127},
        {20.0f, 10, 10, 600, 10},  {0.0f, 10, 5, 600, 5},     // lowered to the ceiling
        {110.0f, 0, 0, 200, -63},  {110.0f, 0, 0, 0, -19},    // distance 0: the default 600
        // A table distance of exactly 20 and sounds very far off: silent, never
        // an overflowing conversion (rows on each side of the edge).
        {20.0f, 0, 0, 20, 0},      {20.5f, 0, 0, 20, -127},   {20.5f, 127, 127, 21, 64},
        {1.0e30f, 127, 127, 600, -127},
    };
    for (const Case& c : cases) {
        SeVoice v{};
        v.z = c.d;
        v.volume = static_cast<std::int8_t>(c.volume);
        v.volumeCeiling = static_cast<std::int8_t>(c.ceiling);
        v.distance = c.distance;
        EXPECT_EQ(SeDistanceVolume(&v), c.expected) << c.d << " " << c.distance;
    }
    // Two players: the nearer camera counts.
    soundrig::g_twoPlayer = 1;
    g_cameras[1] = soundrig::FakeCamera{true, {0, 0, 300}, {0, 0, 1}};
    SeVoice v{};
    v.z = 310;
    v.distance = 600;
    EXPECT_EQ(SeDistanceVolume(&v), 0);
}

TEST_F(SeManagerTest, PanFollowsTheSideOfTheCamera) {
    struct Case {
        float x, z;
        int pan;
    };
    const Case cases[] = {
        {0, 10, 0},   {0, -10, 0},   // ahead, behind
        {-10, 0, 126}, {10, 0, -126}, // right, left: (1 - 0.42261) x 219.9553 = 126.99998
        {-10, 10, 62}, {10, 10, -62}, // 45 degrees: (0.7071 - 0.42261) x 219.9553
        {-2, 10, 0},                  // within 25 degrees of ahead
    };
    for (const Case& c : cases) {
        const float at[3] = {c.x, 0, c.z};
        EXPECT_EQ(SePositionPan(at), c.pan) << c.x << " " << c.z;
    }
    SoundMono = 1;
    const float right[3] = {-10, 0, 0};
    EXPECT_EQ(SePositionPan(right), 0);
}

TEST_F(SeManagerTest, DopplerPitchFromTheApproachSpeed) {
    SeVoice v{};
    v.z = 500;
    EXPECT_EQ(SeDopplerPitch(&v), 0) << "the first computation";
    EXPECT_FLOAT_EQ(v.lastDistance, 500.0f);
    v.z = 490;
    EXPECT_EQ(SeDopplerPitch(&v), 200);
    v.z = 510;
    EXPECT_EQ(SeDopplerPitch(&v), -400);
    v.z = 100;
    EXPECT_EQ(SeDopplerPitch(&v), 6144) << "clamped";
    v.pitch = 77;
    v.z = 900;
    EXPECT_EQ(SeDopplerPitch(&v), 77) << "beyond 800 the pitch stays";
    v.z = 800;
    EXPECT_EQ(SeDopplerPitch(&v), 2000);
}

TEST_F(SeManagerTest, TheRingSoundIsPannedByPlayer) {
    struct Case {
        int twoPlayer, player, rings, pan;
    };
    for (const Case& c : {Case{0, 0, 3, -64}, Case{0, 0, 4, 64}, Case{1, 0, 3, -64}, Case{1, 1, 3, 64},
                          Case{1, 1, 4, 64}}) {
        SeStopAll();
        soundrig::g_twoPlayer = static_cast<std::uint8_t>(c.twoPlayer);
        soundrig::g_rings[c.player] = static_cast<std::int16_t>(c.rings);
        const int v = SePlayForPlayer(c.player);
        ASSERT_GE(v, 0);
        EXPECT_EQ(Voice(v).pan, c.pan);
        EXPECT_EQ(Voice(v).id, 0x8005);
    }
    SeState->tables[0] = nullptr;
    EXPECT_EQ(SePlayForPlayer(0), -1);
}

TEST_F(SeManagerTest, TaskSoundsFollowTheirTaskAndEndWithIt) {
    Task* task = reinterpret_cast<Task*>(0x1000);
    Task* bare = reinterpret_cast<Task*>(0x2000);
    soundrig::g_taskStates[task] = 1;
    soundrig::g_taskStates[bare] = 0;
    EXPECT_EQ(SePlayLoopOnTask(bare, 20, 0), -1);
    soundrig::g_taskPosition[2] = 100;
    const int v = SePlayLoopOnTask(task, 20, 0);
    ASSERT_GE(v, 0);
    Frames(1);
    soundrig::g_taskPosition[2] = 300;
    Frames(1);
    EXPECT_FLOAT_EQ(Voice(v).z, 300.0f);
    soundrig::g_taskStates[task] = -1;
    Frames(1);
    EXPECT_EQ(Voice(v).id, -1);
    EXPECT_EQ(SePlayOnTask(task, 20, 0), -1);
}

TEST_F(SeManagerTest, SettersChangeOnlyTheOwnersVoices) {
    const int a = SePlayLoop(20, Own(1), 0);
    const int b = SePlayLoop(21, Own(1), 0);
    const int c = SePlayLoop(20, Own(2), 0);
    Frames(1);
    SeSetVolumeOwned(Own(1), -1, -30);
    EXPECT_EQ(Voice(a).volume, -30);
    EXPECT_EQ(Voice(b).volume, -30);
    EXPECT_EQ(Voice(c).volume, 0);
    SeSetPanOwned(Own(1), 21, 40);
    EXPECT_EQ(Voice(b).pan, 40);
    EXPECT_EQ(Voice(a).pan, 0);
    Frames(1);
    EXPECT_EQ(Voice(a).appliedVolume, -30);
    SeStopByOwner(Own(1));
    Frames(1);
    EXPECT_EQ(Voice(a).id, -1);
    EXPECT_EQ(Voice(b).id, -1);
    EXPECT_EQ(Voice(c).id, 20);
}

} // namespace
