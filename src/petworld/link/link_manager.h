// The handheld-link manager: turns the four link ports' statuses into events
// the pet menus take (a creature, a value, an item arrived). This program has
// no link driver, so no port is ever answered and no event ever arrives.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

inline constexpr int kLinkPorts = 4;
inline constexpr int kLinkEvents = 11;

struct LinkPort {
    std::int32_t status;
    std::int32_t idleCounter;
    std::int16_t mode;
    std::int32_t action;
    std::int32_t byte16Zero;
    std::int32_t busy;
    std::int32_t events[kLinkEvents];
    std::int32_t presence[kLinkEvents];
    VobiRecord* record;
    std::int32_t valueA;
    std::int32_t valueB;
    std::uint8_t items[8];
    std::uint8_t received[2048];
};

struct LinkManagerWork {
    std::int32_t state; // 0 idle, 1 running, 2 stopped
    std::int32_t portsReset;
    std::int32_t trouble;
    Task* task;
    VobiRecord* pending;
    LinkPort ports[kLinkPorts];
};

// Null while no manager exists.
extern LinkManagerWork* AL_LinkWork;
// The link status array, filled each running frame from the link ports'
// states (1, waiting, with no driver).
extern std::int32_t AL_LinkPortStatus[kLinkPorts];

void AL_LinkManagerCreate(int arg);
// Deletes the manager's task (its destructor frees the work).
void AL_LinkManagerDelete();
void AL_LinkManagerExecutor(Task* task);
void AL_LinkManagerDestructor(Task* task);
void AL_LinkResetPort(int port);
void AL_LinkResetPorts();
// Lets the next AL_LinkResetPorts reset the ports again.
void AL_LinkClearResetFlag();
VobiRecord* AL_LinkGetPendingRecord();
// 1 when one of the ports holds this record (it is not placed in a garden).
int AL_LinkPortHoldsRecord(const VobiRecord* record);
int AL_LinkAnyEvent();
// 1 when a take below would find something (nothing is taken).
int AL_LinkAnyCreature();
int AL_LinkAnyEgg();
int AL_LinkAnyItem();
VobiRecord* AL_LinkTakeCreature();
std::int32_t AL_LinkTakeValueA();
std::int32_t AL_LinkTakeValueB();
int AL_LinkTakeItem();
