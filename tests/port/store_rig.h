// A store on a temporary save folder with recording devices and game hooks,
// shared by the store client, achievement and leaderboard tests.
#pragma once
#include "platform/fs/host_path.h"
#include "port/console_pad.h"
#include "port/leaderboard.h"
#include "port/store.h"
#include "port/store/local_store.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace storerig {

// What the store code did to the devices and asked of the game.
struct Record {
    int pads = 1;
    int scans = 0;
    int pauses = 0;
    int resumes = 0;
    int quits = 0;
    int captures = 0;
    int notices = 0;
    int questions = 0;
    int pictureLoads = 0;
    int pictureReleases = 0;
    std::vector<int> effects;
    bool panels = true;
    bool twoPlayer = false;
    std::uint32_t owner = 0;
    QXVLBUpload uploads[QXVLB::kBoards] = {};
};
inline Record rec;

inline const StoreClientDevices kDevices = {
    [] { return ++rec.scans, rec.pads; },
    [] {},
    [] {},
    [] { ++rec.pauses; },
    [] { ++rec.resumes; },
    [](int id) { rec.effects.push_back(id); },
    [] { ++rec.quits; },
};
inline const StoreGameHooks kHooks = {
    [] { return rec.panels; },
    [] { ++rec.captures; },
    [] { ++rec.notices; },
    [](int) { ++rec.questions; },
    [] { return rec.twoPlayer; },
    [] { return rec.owner; },
};
inline const QXVLBGameHooks kBoardHooks = {
    [](QXVLBUpload* out) {
        for (int i = 0; i < QXVLB::kBoards; ++i) out[i] = rec.uploads[i];
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [] { ++rec.pictureLoads; },
    [] { ++rec.pictureReleases; },
};

inline const char kSaveFolder[] = "./resource/gd_PC/SAVEDATA/";

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::fs::SetBaseDirectory(dir.path());
        rec = Record{};
        StoreFolderSet(kSaveFolder);
        StoreClientDevicesSet(&kDevices);
        StoreGameHooksSet(&kHooks);
        QXVLBGameHooksSet(&kBoardHooks);
        for (ConsolePadRecord& pad : ConsolePads) pad.pressed = 0;
        ASSERT_TRUE(StoreClientStart());
    }
    void TearDown() override {
        QXVLB_Destroy();
        StoreShutdown();
        StoreClientDevicesSet(nullptr);
        StoreGameHooksSet(nullptr);
        QXVLBGameHooksSet(nullptr);
        for (ConsolePadRecord& pad : ConsolePads) pad.pressed = 0;
        platform::fs::SetBaseDirectory("");
    }
    // Ends the run and starts a new one on the same files.
    void Restart() {
        QXVLB_Destroy();
        StoreShutdown();
        ASSERT_TRUE(StoreClientStart());
    }
    // One frame: the pads' new presses, the frame's store poll, then the pump.
    void Frame(std::uint32_t pressed = 0, std::uint32_t pressed2 = 0) {
        ConsolePads[0].pressed = pressed;
        ConsolePads[1].pressed = pressed2;
        QXVWAchievement_GetInstance()->Update();
        QXVLB_GetInstance()->Update();
        StoreClientPump();
        ConsolePads[0].pressed = ConsolePads[1].pressed = 0;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    std::string Host(const char* name) const { return platform::fs::ResolvePath(std::string(kSaveFolder) + name); }
    Magic::Store::LocalStore& store() { return Magic::Store::LocalStore::Get(); }

    testsupport::TempDir dir;
};

} // namespace storerig
