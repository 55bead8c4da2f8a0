// The race camera editor's menu tree (titles, items, the submenu an item
// opens and the action it runs) and the steps behind the items, driven by
// controller 2's pad words: choosing a cell, the mode submenus, setting a
// mode with the slot whose camera takes the controller, entering a cell,
// the reset and the exit; and the free-move camera's controls.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

enum RaceCamEditMenuId : int {
    kCamMenuTop,
    kCamMenuEditData,
    kCamMenuEditCell,
    kCamMenuEyeMode,
    kCamMenuTargetMode,
    kCamMenus
};
enum RaceCamEditAction : int {
    kCamActNone,
    kCamActClear,
    kCamActLoad,
    kCamActSortSave,
    kCamActExit,
    kCamActCreatePath,
    kCamActCreatePos,
    kCamActChoosePath,
    kCamActChoosePos,
    kCamActEnterCell,
    kCamActShowEyeMode,
    kCamActShowTargetMode,
    kCamActSetEyeMode,
    kCamActSetTargetMode,
    kCamActProgress,
    kCamActReset,
    kCamActDelete,
};
struct RaceCamEditItem {
    const char* label;
    int submenu; // -1: none
    int action;
    int argument; // the mode a mode item sets
};
struct RaceCamEditMenu {
    const char* title;
    int parent; // -1 for the top
    int entryAction;
    const RaceCamEditItem* items;
    int count;
};
const RaceCamEditMenu& AL_RaceCamEditMenuAt(int id);

// Controller 2's pad bits the editor reads.
inline constexpr std::uint32_t kCamEditCancel = 0x2u, kCamEditConfirm = 0x4u, kCamEditTurn = 0x400u,
                               kCamEditNext = 0x10000u, kCamEditPrevious = 0x20000u;

// Choosing a cell: step 0 finds the current node (or the head), step 1 steps
// through the list; an empty list shows a notice whose counter wraps every
// 46 frames and closes the menu after 5 wraps.
struct RaceCamChooser {
    int step;
    int position; // of the current node in its list, from 0
    int counter;
    int wraps;
    std::int32_t angles[2]; // the edit angles (X, Y)
};
inline constexpr int kCamEditNoticeFrames = 46, kCamEditNoticeWraps = 5;
// One frame of choosing a path cell (`path`) or a position cell by the
// pressed word: confirm opens the menu, cancel closes it and puts slot 0 on
// the free-move camera. 1 when the choosing ended this frame.
int AL_CamEditChooseStep(RaceCamChooser& c, bool path, std::uint32_t pressed);

// The mode submenus open on the row of the current path cell's mode (the
// title counting as row 0).
void AL_CamEditShowEyeMode();
void AL_CamEditShowTargetMode();
// Entry into a mode item: the current cell gets the mode; MODE FIX puts slot
// 0 on the cell-edit (eye) or the target-edit (look-at) camera; the edited
// slot becomes 0 (eye) or 1 (look-at).
void AL_CamEditEnterEyeMode(int mode);
void AL_CamEditEnterTargetMode(int mode);
// A frame of a mode item: cancel ends it (edited slot none, the camera count
// 1 after a look-at edit, menu open); 1 when it ended.
int AL_CamEditModeStep(bool target, std::uint32_t pressed);
// Entering "EDIT CELL": slot 0 on the free-move camera, menu open.
void AL_CamEditEnterCell();
// "RESET CELL" only closes the menu; "EXIT" deletes the editor's task.
void AL_CamEditReset();
void AL_CamEditExit(Task* editor);

// A stick axis as the editor reads it: scaled by 256, 0 inside the dead zone
// (scaled values -999 to 999).
int AL_CamEditStick(int raw);
// The free-move camera: the eye with its angles.
struct RaceCamFreeView {
    qzVector eye;
    std::int32_t pitch;
    std::int32_t yaw;
};
// One frame by controller 2: with turn held the sticks turn the view (1/200
// of the value a frame: X on yaw, Y on pitch), else they move the eye along
// its facing (Y) and across it (X) by 1/20000 of the value; previous and
// next lower and raise it by 0.5.
void AL_CamEditFreeMove(RaceCamFreeView& v, std::uint32_t held, int stickX, int stickY);

// The camera drivers the editor puts on a slot.
void AL_RaceCamFreeMove(int slot);
void AL_RaceCamCellEdit(int slot);
void AL_RaceCamTargetEdit(int slot);
// The free-move view of the editor (slot 0's).
extern RaceCamFreeView AL_RaceCamEditView;
