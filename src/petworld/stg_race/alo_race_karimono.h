// The borrowing race of the two jewel courses "JwlIL" and "JwlLng": a board
// asks for one of four toys, eight toys lie on a table, four answer panels
// take the creatures' deliveries one at a time (one more may wait at each)
// and give the verdict: a cheer for the right toy, a falling doll for a
// wrong one.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

inline constexpr int kRacePanels = 4;

struct RacePanelQueue {
    Task* active;  // the creature the panel serves
    Task* waiting; // the next one
};
// The panels' queues and delivery flags.
extern RacePanelQueue AL_RacePanelQueue[kRacePanels];
extern int AL_RaceDelivered[kRacePanels];

// Panel i's place and toy i's place on the table.
qzVector AL_RacePanelPosition(int panel);
qzVector AL_RaceToyPosition(int toy);

// The board, the four panels, the question and the eight toys are made by
// AL_RaceCreatePanels (al_race_course_calls.h).
// Toy i again at its place with a random yaw, in the toy table.
void AL_RaceRespawnToy(int index);
// The claims on the panels (AL_RaceClaimPanel, AL_RacePanelOf) are declared
// with what the racers' behaviours call of the race (pet_activities.h).
// A falling Tutvobi doll "FallObjectExecutor" at `position`.
Task* AL_RaceCreateFallingDoll(const qzVector* position);

// The panels' and the board's execs, and their work.
void AL_RaceAnswerPanelExec(Task* task);
void AL_RaceQuestionBoardExec(Task* task);
struct RacePanelWork {
    int state;
    int counter;
    int index; // the panel's number; -1 for the question board
    int texture;
};
RacePanelWork* AL_RacePanelWork(Task* task);
