// The kindergarten's master "AlgKinderMaster": what lasts for the whole visit
// (camera, lights, fog, music, sheets, messages, the creature carried in) and
// one current room, changed behind a fade to black on a room's request.
#pragma once
#include <cstdint>

struct Task;

inline constexpr std::uint32_t kKinderChangePending = 0x1;
inline constexpr std::uint32_t kKinderLeave = 0x2;
inline constexpr std::uint32_t kKinderPlayerSuspended = 0x4;
inline constexpr std::uint32_t kKinderFadingOut = 0x8;
// The stage change for leaving has been asked: it is asked once.
inline constexpr std::uint32_t kKinderLeaveAsked = 0x10;

inline constexpr int kKinderFadeStep = 9;

struct KinderState {
    std::uint32_t flags = 0;
    int room = 0, entry = 0;
    int nextRoom = 0, nextEntry = 0;
    int fade = 0; // 0 clear to 255 black
    Task* master = nullptr;
    Task* camera = nullptr;
    Task* vobi = nullptr; // the creature carried in, none when a room took it
};
extern KinderState AL_Kinder;

// The room exec of a room number; null for the numbers without a room.
using KinderRoomExec = void (*)(Task*);
KinderRoomExec AL_KinderRoomExec(int room);

void AL_KinderMasterProlog();
void AL_KinderMasterEpilog();
void AL_KinderMasterExec(Task* task);
// One frame of the room change and the fade, after the set-up (a test drives
// it with a master of its own).
void AL_KinderMasterStep(Task* master);
void AL_KinderRoomDispatch(Task* master);
// Asks for a room; a request while one is pending is ignored. Always 1.
int AL_KinderRequestRoom(int room, int entry);
void AL_KinderSuspendPlayer();
void AL_KinderHandBackVobi();

// The hall's table by entry: where player 1 starts, its facing, the camera z.
struct KinderHallEntry {
    float startZ;
    std::int32_t facing;
    float cameraZ;
};
extern const KinderHallEntry AL_KinderHallEntries[2];
