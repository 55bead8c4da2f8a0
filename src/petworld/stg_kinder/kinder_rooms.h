// The kindergarten's rooms as the master's dispatch creates them: one exec
// each, run as a child task of the master.
#pragma once

struct Task;

void AL_KinderHallRoom(Task* task);      // 0, the entrance hall
void AL_KinderCorridorRoom(Task* task);  // 1
void AL_KinderBlackMarketRoom(Task* task); // 2
void AL_KinderClassRoom(Task* task);     // 3
void AL_KinderHealthRoom(Task* task);    // 4
void AL_KinderPrincipalRoom(Task* task); // 6
void AL_KinderFortuneRoom(Task* task);   // 8
