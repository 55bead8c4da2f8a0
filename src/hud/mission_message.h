// Mission messages: the current mission's text from the language's mission
// file, shown in a framed window below the title card for a fixed time.
#pragma once
#include <cstdint>

struct EfMsgText;
struct Task;

// The text object of the current message (null when none) and its laid-out
// size (16 x 16 before a layout).
extern EfMsgText* MissionMessageText;
extern std::uint16_t MissionTextWidth;
extern std::uint16_t MissionTextHeight;
// The text last loaded, after the time limit went in (empty when none).
extern char MissionTextBuffer[512];

// The mission file of the stage: "Message/" or "MessageK/", "EX_MISSION" or
// "MISSION", the language letter and ".PRS".
void MissionFileName(char* out, int size, int stage, int language);
// The time-limit table's row of a stage: 1 with its limit, 0 when it has none.
int TimeLimitLookup(int stage, int* minutes, int* seconds);
// The file row of a stage (the kart's by player 1's character); -1 for none.
int MissionRow(int stage, int characterId);

void MissionTextLoad();
void MissionMessageFree();
// Opens the window and starts the displayer (only with a text).
void MissionMessageDisplayerExecutor();
Task* MissionWindow(float right, float left, float bottom, float top);
void MissionMessageDisplayerExec(Task* task);
