// The prison's shutter manager: a level-3 task with entity data whose spare
// word is the mask.
#include "src/stage_kit/prison/shutter_manager.h"

#include "src/core/task.h"

// Keeps one mask of stage bits in a task that is made on first use. Testing or setting a bit
// creates the manager if needed, whereas the alarm query only reads an existing one. The
// destructor empties the slot, so the next use starts again with a zero mask.
Task* ShutManTaskSlot;
Task* Stage11Background;

namespace {

void ShutManDestructor(Task* task) {
    if (ShutManTaskSlot == task) ShutManTaskSlot = nullptr;
}

std::uint32_t& MaskOf(Task* manager) { return manager->spare1.u; }

} // namespace

Task* ShutManTaskCreate() {
    if (ShutManTaskSlot) return ShutManTaskSlot;
    Task* task = TaskCreate(3, NullTaskFunc, "ShutManTask");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->destructor = ShutManDestructor;
    MaskOf(task) = 0;
    ShutManTaskSlot = task;
    return task;
}

bool ShutManTestBit(int n) {
    Task* manager = ShutManTaskCreate();
    // The shift needs n from 0 to 31.
    return manager ? (MaskOf(manager) >> n & 1u) != 0 : true;
}

void ShutManSetBit(int n) {
    if (Task* manager = ShutManTaskCreate()) MaskOf(manager) |= 1u << n;
}

bool Stage11AlarmOn() {
    if (!ShutManTaskSlot) return false;
    const std::uint32_t m = MaskOf(ShutManTaskSlot);
    const auto bit = [m](int n) { return (m >> n & 1u) != 0; };
    // A mask of 0x40000000 turns the alarm on; 0xC0000000 turns it off unless bit 28 is set
    // without 29.
    return (bit(30) && !bit(31)) || (bit(28) && !bit(29));
}

