// The ends of a kart race: the story race's ending car that picks the kart up,
// the time-over task that leaves or restarts the stage, and the two-player
// race's result screen that asks whether to race again.
#pragma once
#include <cstdint>

struct Task;

// Set when the ending car reaches the kart; cleared by the race manager's creation.
extern std::int32_t CartPickUpFlag;

// The ending car ahead of the kart (the lead in the entity's scale x).
Task* CartLimousineCreate(Task* kart);
void CartLimousineExec(Task* task);
void CartLimousineTexturesLoad();
void CartLimousineTexturesFree();

// Time over: the voice when the time ran out, then after 180 frames the stage
// restarts (reason 4) or, with no lives left, is left (reason 8).
Task* CartTimeOverCreate();
void CartTimeOverExec(Task* task);

// The result screen's states.
enum CartResultState : std::uint8_t {
    kCartResultBanner = 0,
    kCartResultMenu = 1,
    kCartResultDone = 2,
};
// The result task: the screen state in the entity's action byte, the choice
// (0 race again, 1 leave) in its index byte, the timer in its counter word.
Task* CartResultCreate();
void CartResultExec(Task* task);
void CartResultDisplay(Task* task);
void CartResultTexturesLoad();
void CartResultTexturesFree();
// Where the banner (part 1) stands: in the winner's half of the split screen.
float CartResultBannerY(int place1, int place2);
