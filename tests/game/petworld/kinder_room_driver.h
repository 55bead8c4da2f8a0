// The kindergarten rooms' tests drive a room task on a fake pad: player 1's
// console record, its game pad and menu words set for one frame, the room's
// exec and its children run, the window's waits found and pressed through.
#pragma once
#include "port/input_way.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_win.h"
#include "tools/demodata/font_writer.h"
#include "tools/demodata/kinder_shop_set.h"

#include <functional>
#include <string>

namespace kindertest {

// The pet fonts and the rooms' message files under the data folder `root`,
// and the pet text system started; false when a file could not be written.
inline bool StartRoomTexts(const std::string& root) {
    if (!demodata::WriteFonts(root) || !demodata::WriteKinderShopRoomFiles(root)) return false;
    AL_MsgSystemInit();
    return true;
}

// A room task run on a fake pad.
class RoomDriver {
  public:
    void Start(TaskFunc exec) {
        saved_ = PadSource[0];
        PadSource[0] = &pad_;
        savedWay_ = InputWay[0];
        InputWay[0] = 0;
        AL_Kinder = {};
        room_ = TaskCreateWithWork(kTaskEntity, 2, exec, "room");
    }
    void Stop() {
        PadSource[0] = saved_;
        InputWay[0] = savedWay_;
        GamePads[0].pressed = GamePads[0].held = 0;
        MenuPress[0] = 0;
        AL_Kinder = {};
    }
    template <typename W> W* Work() const { return static_cast<W*>(room_->work4); }
    void Frame(std::uint32_t pressed = 0, std::uint32_t menu = 0, std::uint32_t held = 0) {
        pad_.pressed = pressed;
        pad_.held = held;
        GamePads[0].pressed = pressed;
        GamePads[0].held = held;
        MenuPress[0] = menu;
        room_->exec(room_);
        TaskRunChildren(room_); // windows, labels, the pop-up
        pad_.pressed = pad_.held = 0;
        GamePads[0].pressed = GamePads[0].held = 0;
        MenuPress[0] = 0;
    }
    bool Until(const std::function<bool()>& done, int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    static bool Waiting(const AL_MsgWin* w) {
        return w && w->queuedCount > 0 &&
               (w->items[0].type == kMsgWinWaitArrow || w->items[0].type == kMsgWinWaitSquare);
    }
    // Runs until done, pressing through the window's waits.
    bool Through(const std::function<const AL_MsgWin*()>& win, const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            if (done()) return true;
            Frame(Waiting(win()) ? 0x4u : 0u);
        }
        return done();
    }
    bool PressAtWait(const std::function<const AL_MsgWin*()>& win) {
        if (!Until([&] { return Waiting(win()); })) return false;
        Frame(0x4);
        return true;
    }
    Task* room_ = nullptr;

  private:
    ConsolePadRecord pad_{};
    const ConsolePadRecord* saved_ = nullptr;
    std::uint8_t savedWay_ = 0;
};

} // namespace kindertest
