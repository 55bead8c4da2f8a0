// The race camera editor, a developer's tool run while a race plays: the
// cells of the camera area kept in two doubly linked lists (rebuilt at every
// race start), the operations on them (create, choose, retune, delete), the
// sort by course progress and the write back into the area. Each list holds
// at most 159 cells, so that the end record after the last always fits.
#pragma once
#include "src/petworld/stg_race/alr_camera_data.h"

struct RaceCamPathNode {
    RaceCamPathCell cell;
    RaceCamPathNode* next;
    RaceCamPathNode* prev;
};
struct RaceCamPosNode {
    RaceCamPosCell cell;
    RaceCamPosNode* next;
    RaceCamPosNode* prev;
};
template <typename Node>
struct RaceCamList {
    Node* head;
    Node* current;
    int count;
};

// Menu states.
enum : int { kCamEditMenuClosed = 0, kCamEditMenuOpen = 2, kCamEditListsEmpty = 3 };

struct RaceCamEditor {
    RaceCamList<RaceCamPathNode> path;
    RaceCamList<RaceCamPosNode> pos;
    int menuState;
    int editedSlot; // -1 none
    int menuItem;
    int openItem;
};
extern RaceCamEditor AL_RaceCamEdit;

// Frees both lists and resets their counts.
void AL_RaceCameraClear();
// Clears the lists, reads camera set `set`'s file (alr_camera_data.h), then
// appends a node for every cell of each list; menu open. 1 when the file was read.
int AL_RaceCameraLoad(int set);
// Sorts the path list by progress (equal progress keeps the list's order)
// and writes it back into the area, each cell valid, an end record after
// the last; menu open.
void AL_CamEditSortSave();
// A new path cell at the list's end, current: its progress the nearest
// course segment (at least 0), its eye `eye`, its look-at `distance` ahead
// of the eye along yaw and pitch. Null when the list is full.
RaceCamPathNode* AL_CamEditCreatePathCell(const qzVector& eye, int pitch, int yaw, float distance);
// A new empty position cell at the list's end, current; null when full.
RaceCamPosNode* AL_CamEditCreatePosCell();
// Frees the current node of each list, its predecessor (or successor when it
// was first) becoming current; a list left empty sets the menu state 3.
void AL_CamEditDelete();
// The current path cell's eye mode or look-at mode.
void AL_CamEditSetEyeMode(int mode);
void AL_CamEditSetTargetMode(int mode);
// One frame of the progress edit by controller 2's held and pressed words:
// whole steps while confirm is held (up +1, down -1, then truncated), else
// 0.025 a frame; within 0 and the course's last point. Cancel ends it (1).
int AL_CamEditProgress(unsigned held, unsigned pressed);
// The course segment whose centre is nearest `point` (distances below
// sqrt(0.025) count as 0; ties keep the earlier); -1 without a segment.
int AL_RaceNearestSegment(const qzVector& point);
