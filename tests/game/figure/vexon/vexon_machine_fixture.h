// A speed character made in code for the action machine's tests: the task
// blocks of a loader with the family's work, the body and spin shapes, the
// lead hero's motion table, standing on flat open ground with no buttons.
#pragma once
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_action.h"
#include "tests/game/player_fixture.h"

namespace playertest {

class VexonMachineTest : public PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the character with one of another kind (0 lead, 1 rival,
    // 8 pink sprinter, 12 robot double).
    void Make(int character, int physicsKind);
    // The buttons of this frame: jump and action pressed, held and released.
    void Buttons(bool jumpPressed, bool actionPressed, bool actionHeld, bool actionReleased = false);
    void Stick(float magnitude, int angle = 0);
    // One run of the machine with the context list emptied first, as the end
    // of each frame leaves it.
    void Step();
    void Ground() { entity_->flags |= kEntityOnGround; }
    void Air() { entity_->flags &= static_cast<std::uint16_t>(~(kEntityOnGround | kEntityOnObject)); }
    void Pending(int code, std::uint32_t parameter = 0);
    int Requested() const { return work_->motion.requestedEntry; }
    // A task with entity data and a second work area, entity kind `kind`.
    static Task* Object(int kind, int listType = 4);
    // Records a hit of the character's body on `other`.
    void HitBy(Task* other);

    Task* task_ = nullptr;
    EntityData* entity_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
    PlayerWork* work_ = nullptr;
    VexonWork* vw_ = nullptr;
};

} // namespace playertest
