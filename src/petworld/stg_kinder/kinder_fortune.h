// The fortune teller's room, room 8 of the kindergarten: the fortune teller
// divines a name for the creature carried in, or lets the player write one
// on the name board, and stores it in the creature's record.
#pragma once
#include "src/petworld/stg_kinder/fortune_board.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>
#include <string>

struct Task;

struct AL_FortuneWork {
    Task* room;
    std::int32_t state; // 0 to 20
    std::uint8_t propFrame; // 0 to 7
    // The fortune teller's motions: the current one and, while they blend,
    // the one it leaves.
    bool blending;
    std::int8_t motion, previousMotion;
    std::uint16_t phase; // 0 rising, 1 falling
    float weight;
    float frame, previousFrame;
    Task* creature;
    AL_MsgFile file;
    AL_MsgFile names;
    std::int32_t nameCount;
    // The open choice: made (1 when none is open) and the option (0 the first,
    // 1 the second; -1 before a move).
    std::uint8_t choiceMade;
    std::int8_t choice;
    Task* options[2];
    Task* labels[2];
    bool windowActive;
    AL_MsgWin window;
    bool windowMade;
    AL_FortuneBoard board;
    // The room camera's distance and its last step.
    float distance, distanceStep;
};

// The room's exec (of the master's dispatch) is AL_KinderFortuneRoom.
void AL_FortuneExec(AL_FortuneWork* w);
// The state machine's step alone (the first part of the exec).
void AL_FortuneStateStep(AL_FortuneWork* w);
void AL_FortuneRelease(AL_FortuneWork* w);

// Entry `entry`'s text with the one string placeholder "%s" replaced by
// `insert` and "%%" read as '%'; any other '%' stays as it is. The text is
// never used as a format.
std::string AL_FortuneFormat(const char* text, const char* insert);
// The name as the texts show it: in the name colour, between the language's
// colour switches.
std::string AL_FortuneNameText(const char* name, int language);
// Name `index` of the list copied into name (at most 7 bytes, terminated);
// false, with an empty name, when the list has no such name.
bool AL_FortuneCopyName(const AL_MsgFile* names, int index, char name[8]);
// The number of names in the list (0 without a list).
int AL_FortuneNameCount(const AL_MsgFile* names);
// The creature's 7 name bytes := the name.
void AL_FortuneStoreNameIn(std::uint8_t* record18, const char* name);

// The room camera's distance one frame on toward the state's target.
void AL_FortuneCameraStep(AL_FortuneWork* w);
// The fortune teller's motions one frame on.
void AL_FortuneMotionStep(AL_FortuneWork* w);
// How the figure is posed this frame: motion a (with its shape motion) at
// frame a, and while the motions blend motion b at frame b mixed in by the
// factor (0 = a alone, 1 = b alone): a is the current motion, b the one it
// leaves, the factor the blend weight. -1 for a motion outside 0 to 3.
struct AL_FortunePose {
    bool blend;
    int a, b;
    float frameA, frameB;
    float factor;
};
AL_FortunePose AL_FortunePoseOf(const AL_FortuneWork& w);
