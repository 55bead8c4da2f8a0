// The handheld-link manager. Each running frame polls the four link ports,
// fills the link status array from them and follows each port's status and
// transfer; with no link driver in this program every status stays 0, so the
// manager only counts idle frames and hands out no event.
#include "src/petworld/link/link_manager.h"

#include "platform/memory/game_alloc.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/link/link_port.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

// Runs a small state machine per port on top of the port records: the executor polls a port,
// copies its state, then either follows that status or waits for the running transfer's result
// word. All of it lives in one zeroed block behind this pointer, created together with the task
// and freed by the task's destructor; the outside routines give an empty answer while it is null.
// Callers can ask whether an event flag is set and then take the event, which clears the flag and
// the port's stored value, so it is handed out once.
LinkManagerWork* AL_LinkWork;
std::int32_t AL_LinkPortStatus[kLinkPorts];

namespace {

constexpr const char* kSource = "petworld/link_manager";
constexpr int kIdleResetFrames = 50;

// Status tracking of one port while no transfer runs: a port that comes to
// status 3 starts a transfer into its received block.
void TrackStatus(LinkPort& port, int index, int& trouble) {
    const int previous = port.status;
    port.status = AL_LinkPortStatus[index];
    switch (port.status) {
    case 0:
        // The 51st idle frame in a row clears the port; a shorter dropout keeps the received
        // block. Setting mode to 0 afterwards keeps the clearing from repeating every frame.
        if (++port.idleCounter > kIdleResetFrames && port.mode != 0) {
            AL_LinkResetPort(index);
            port.mode = 0;
        }
        break;
    case 1:
    case 2:
        port.idleCounter = 0;
        // Mode remembers the last status acted on, so the port is cleared once per change and not
        // on each frame.
        if (port.mode != port.status) {
            AL_LinkResetPort(index);
            port.mode = static_cast<std::int16_t>(port.status);
        }
        break;
    default:
        port.idleCounter = 0;
        // One arrival starts one transfer: mode stays 3 through a short dropout, so a port that
        // returns within 50 idle frames does not fetch its block again. A refused start leaves
        // result word 2, which TransferStep meets on the next frame.
        if (previous != 3 && port.mode != 3) {
            AL_LinkPortStartTransfer(index, port.received);
            port.action = 1;
        }
        port.mode = 3;
        if (AL_LinkPorts[index].request == 0) trouble = 1;
        break;
    }
}

// The presence words of a completed transfer's block.
void Presence(LinkPort& port) {
    const std::uint8_t* r = port.received;
    std::int32_t word12 = 0;
    // Copied by bytes because the block has no alignment guarantee for a 32-bit read.
    std::memcpy(&word12, r + 12, sizeof word12);
    port.presence[0] = r[0] != 255;
    port.presence[1] = r[1] != 255;
    port.presence[2] = word12 > 0;
    for (int i = 0; i < 8; ++i)
        port.presence[3 + i] = r[2 + i] != 255;
}

// A port whose transfer runs, by the port's result word.
void TransferStep(LinkManagerWork& w, LinkPort& port, int index) {
    const int result = AL_LinkPorts[index].request;
    if (port.action == 1) {
        if (result == 1) {
            Presence(port);
            port.action = 0;
            port.byte16Zero = port.received[16] == 0;
            // The received block's record and items are converted by the
            // creature's record layer once the driver has delivered a block;
            // the previous pet stage kind goes into the block's garden byte.
            if (port.received[0] == 0 && !port.record) port.received[129] = static_cast<std::uint8_t>(AL_PreviousKind());
        } else if (result == 2) {
            port.action = 0;
            // Stops the whole manager, not just this port; the remaining ports are still served in
            // this frame.
            w.state = 2;
        } else {
            w.trouble = 1;
        }
        return;
    }
    if (result == 1 || result == 2) port.action = 0;
    else w.trouble = 1;
}

// Transfers may run in the race and the activities' stages (kinds 4, 5, 8,
// 9, 10 and 11).
bool TransferAllowed() {
    const int k = AL_CurrentKind();
    return k == 4 || k == 5 || k == 8 || k == 9 || k == 10 || k == 11;
}

} // namespace

void AL_LinkManagerCreate(int) {
    // A second call does nothing while a manager exists. The zeroed block starts in state 0, in
    // which the executor returns at once.
    if (AL_LinkWork) return;
    AL_LinkWork =
        static_cast<LinkManagerWork*>(MemCallocTagged(1, sizeof(LinkManagerWork), kSource, __LINE__));
    if (!AL_LinkWork) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 0, AL_LinkManagerExecutor, "AL_LinkManagerExecutor");
    if (!task) {
        // The destructor is not attached yet, so the block has to be freed by hand here.
        MemFreeTagged(AL_LinkWork, kSource, __LINE__);
        AL_LinkWork = nullptr;
        return;
    }
    task->destructor = AL_LinkManagerDestructor;
    AL_LinkWork->task = task;
}

void AL_LinkManagerDestructor(Task*) {
    MemFreeTagged(AL_LinkWork, kSource, __LINE__);
    AL_LinkWork = nullptr;
}

void AL_LinkManagerExecutor(Task*) {
    LinkManagerWork* w = AL_LinkWork;
    if (!w || w->state == 0) return;
    // While stopped no port is polled. The button press only changes the state, and polling
    // resumes on the next frame.
    if (w->state == 2) {
        if (GamePads[0].pressed & 0x04) w->state = 1;
        return;
    }
    w->trouble = 0;
    for (int i = 0; i < kLinkPorts; ++i) {
        LinkPort& port = w->ports[i];
        // The status tested here is the one from the previous frame, since TrackStatus updates it
        // after the poll.
        AL_LinkPortPoll(i, TransferAllowed() && port.status == 3 ? 1 : 0);
        AL_LinkPortStatus[i] = AL_LinkPorts[i].state;
        if (port.action == 0) TrackStatus(port, i, w->trouble);
        else TransferStep(*w, port, i);
    }
}

// Returns the block, record, values, items and flags to their empty marks. Status, mode, action,
// idle counter and busy are kept, so the tracking goes on undisturbed.
void AL_LinkResetPort(int index) {
    if (!AL_LinkWork || index < 0 || index >= kLinkPorts) return;
    LinkPort& port = AL_LinkWork->ports[index];
    std::memset(port.received, 0, sizeof port.received);
    port.received[0] = 255;
    port.received[1] = 255;
    std::memset(port.received + 2, 255, 8);
    port.record = nullptr;
    port.valueA = -1;
    port.valueB = 0;
    std::memset(port.items, 255, sizeof port.items);
    std::memset(port.events, 0, sizeof port.events);
    std::memset(port.presence, 0, sizeof port.presence);
}

void AL_LinkManagerDelete() {
    if (AL_LinkWork && AL_LinkWork->task) TaskDelete(AL_LinkWork->task);
}

void AL_LinkClearResetFlag() {
    if (AL_LinkWork) AL_LinkWork->portsReset = 0;
}

void AL_LinkResetPorts() {
    // The flag makes repeated calls harmless to data received since the first one, until
    // AL_LinkClearResetFlag lifts it.
    if (!AL_LinkWork || AL_LinkWork->portsReset) return;
    for (int i = 0; i < kLinkPorts; ++i)
        AL_LinkResetPort(i);
    AL_LinkWork->portsReset = 1;
}

VobiRecord* AL_LinkGetPendingRecord() {
    return AL_LinkWork ? AL_LinkWork->pending : nullptr;
}

int AL_LinkPortHoldsRecord(const VobiRecord* record) {
    // An empty port holds a null record, so a null argument would match it without this test.
    if (!AL_LinkWork || !record) return 0;
    for (const LinkPort& port : AL_LinkWork->ports)
        if (port.record == record) return 1;
    return 0;
}

int AL_LinkAnyEvent() {
    if (!AL_LinkWork) return 0;
    for (const LinkPort& port : AL_LinkWork->ports)
        for (std::int32_t e : port.events)
            if (e) return 1;
    return 0;
}

int AL_LinkAnyCreature() {
    if (!AL_LinkWork) return 0;
    // The same test as in AL_LinkTakeCreature, so a busy port is not announced here, although
    // AL_LinkAnyEvent still counts its flag.
    for (const LinkPort& port : AL_LinkWork->ports)
        if (port.events[0] && port.busy == 0) return 1;
    return 0;
}

int AL_LinkAnyEgg() {
    if (!AL_LinkWork) return 0;
    for (const LinkPort& port : AL_LinkWork->ports)
        if (port.events[1]) return 1;
    return 0;
}

int AL_LinkAnyItem() {
    if (!AL_LinkWork) return 0;
    for (const LinkPort& port : AL_LinkWork->ports)
        for (int i = 0; i < 8; ++i)
            if (port.events[3 + i]) return 1;
    return 0;
}

VobiRecord* AL_LinkTakeCreature() {
    if (!AL_LinkWork) return nullptr;
    for (LinkPort& port : AL_LinkWork->ports) {
        if (port.events[0] && port.busy == 0) {
            VobiRecord* record = port.record;
            port.events[0] = 0;
            // The port lets go of the pointer, so AL_LinkPortHoldsRecord no longer finds the
            // record in it.
            port.record = nullptr;
            return record;
        }
    }
    return nullptr;
}

std::int32_t AL_LinkTakeValueA() {
    // -1 stands for no value, and it is also what the port's field goes back to after a take.
    if (!AL_LinkWork) return -1;
    for (LinkPort& port : AL_LinkWork->ports) {
        if (port.events[1]) {
            const std::int32_t v = port.valueA;
            port.events[1] = 0;
            port.valueA = -1;
            return v;
        }
    }
    return -1;
}

std::int32_t AL_LinkTakeValueB() {
    if (!AL_LinkWork) return -1;
    for (LinkPort& port : AL_LinkWork->ports) {
        if (port.events[2]) {
            const std::int32_t v = port.valueB;
            port.events[2] = 0;
            // The field's empty value is 0 but the answer for no event is -1, so a taken 0 remains
            // distinct from nothing.
            port.valueB = 0;
            return v;
        }
    }
    return -1;
}

// Hands out one item per call, lowest port and slot first: with only flag 5 set, items[2] is
// returned. 240 means no item, while 255 marks the emptied slot.
int AL_LinkTakeItem() {
    if (!AL_LinkWork) return 240;
    for (LinkPort& port : AL_LinkWork->ports) {
        for (int i = 0; i < 8; ++i) {
            if (port.events[3 + i]) {
                const int item = port.items[i];
                port.events[3 + i] = 0;
                port.items[i] = 255;
                return item;
            }
        }
    }
    return 240;
}
