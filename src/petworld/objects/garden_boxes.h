// The gardens' invisible boxes: the two exits (to the lobby and to the
// entrance), the climbing boxes, the dark garden's turned box and the race
// course's attribute box. Each row's entry is its exec.
#pragma once

struct Task;

// State 0 builds the shape, 1 collides (an exit also watches for a player's
// body), 2 an exit that has fired and waits for the stage to go.
void ALO_LobbyExitBox(Task* task);     // "LOBBY": to pet stage 7
void ALO_EntranceExitBox(Task* task);  // "ENTRANCE": to pet stage 9
void ALO_ClimbBox(Task* task);         // "C CLIMB", "C_CLIMB"
void ALO_TurnedBox(Task* task);        // "C_CUBE2"
void ALO_RaceAttributeBox(Task* task); // "K_CUBE"
