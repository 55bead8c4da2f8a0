// Trigger volumes and the switch weight: invisible volumes that carry a kind
// byte for the characters ("STOPLSD", the pass switch "SUDS SW",
// "STOPLOCKON"), the chain of timed gates "LINKLINK" that pays a technique
// score, the small-animal volume "WSMMLS", and "SSS", a carriable weight that
// presses switches like a heavy player.
#pragma once
#include <cstdint>

struct Task;

// The number of the newest link taken in the running chain; -1 when none.
extern std::int8_t LinkChainLast;
// Technique scores by score index 0 to 10.
int LinkLinkScore(int index);

void ObjectStopLsd(Task* task);
void ObjectPassSwitch(Task* task);
void PassSwitchExec(Task* task);
void ObjectStopLockOn(Task* task);
void ObjectLinkLink(Task* task);
void LinkLinkExec(Task* task);
void LinkLinkFree(Task* task);
void ObjectWsmmls(Task* task);
void WsmmlsExec(Task* task);
void ObjectSwitchWeight(Task* task);
void SwitchWeightExec(Task* task);
void SwitchWeightFree(Task* task);
void SwitchWeightDraw(Task* task);
