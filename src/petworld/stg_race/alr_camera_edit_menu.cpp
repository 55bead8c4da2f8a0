// The race camera editor's menu tree and the steps behind its items: the
// cell choosers, the mode submenus and mode items, entering a cell, the
// reset and the exit, and the three cameras the editor drives from
// controller 2 (free move, cell edit, look-at edit).
#include "src/petworld/stg_race/alr_camera_edit_menu.h"

#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/stg_race/alr_camera.h"
#include "src/petworld/stg_race/alr_camera_edit.h"

#include <algorithm>
#include <cmath>

// Holds the editor's fixed menu tree and the per-frame steps that act on the current node of the
// path or position list. Choosing moves that current node, and the mode entries then store a mode
// in its cell and may swap slot 0's camera driver. The drivers read controller 2 directly, change
// the current path cell in place and fill in their slot's head. The free-move view is shared by
// all three drivers, so its angles carry over from one camera to the next. The editor's edited
// slot decides whether an edit driver obeys the pad or merely shows the cell.
RaceCamFreeView AL_RaceCamEditView;

namespace {

constexpr RaceCamEditItem kTop[] = {
    {"FREE MOVE", -1, kCamActNone, 0},      {"CLEAR", -1, kCamActClear, 0},
    {"LOAD", -1, kCamActLoad, 0},           {"SORT&SAVE", -1, kCamActSortSave, 0},
    {"EDIT", kCamMenuEditData, kCamActNone, 0}, {"EXIT", -1, kCamActExit, 0},
};
constexpr RaceCamEditItem kEditData[] = {
    {"CREATE CELL (PATH)", kCamMenuEditCell, kCamActCreatePath, 0},
    {"CREATE CELL (POS)", kCamMenuEditCell, kCamActCreatePos, 0},
    {"CHOOSE CELL (PATH)", kCamMenuEditCell, kCamActChoosePath, 0},
    {"CHOOSE CELL (POS)", kCamMenuEditCell, kCamActChoosePos, 0},
};
constexpr RaceCamEditItem kEditCell[] = {
    {"CAMPOS", kCamMenuEyeMode, kCamActShowEyeMode, 0},
    {"TARGET", kCamMenuTargetMode, kCamActShowTargetMode, 0},
    {"COLLI", -1, kCamActProgress, 0},
    {"SORT&SAVE", -1, kCamActSortSave, 0},
    {"RESET CELL", -1, kCamActReset, 0},
    {"DELETE CELL", -1, kCamActDelete, 0},
};
// Rows must stay in mode order, because AL_CamEditShowEyeMode finds the row by number: mode 2
// opens row 3, "MODE PARALLEL". The look-at modes below follow the same rule.
constexpr RaceCamEditItem kEyeModes[] = {
    {"MODE FIX", -1, kCamActSetEyeMode, 0},
    {"MODE MOVE", -1, kCamActSetEyeMode, 1},
    {"MODE PARALLEL", -1, kCamActSetEyeMode, 2},
};
constexpr RaceCamEditItem kTargetModes[] = {
    {"MODE FIX", -1, kCamActSetTargetMode, 0},
    {"MODE MOVE", -1, kCamActSetTargetMode, 1},
    {"MODE CHASE", -1, kCamActSetTargetMode, 2},
};
// Takes the item array by reference so that N is deduced and the count can't disagree with the
// rows. The menu keeps a pointer to the array, which must therefore outlive it.
template <int N>
constexpr RaceCamEditMenu Menu(const char* title, int parent, int entry, const RaceCamEditItem (&items)[N]) {
    return {title, parent, entry, items, N};
}
// Indexed directly by RaceCamEditMenuId, so the order must match that enum: id 3, kCamMenuEyeMode,
// has to be "SELECT CAMPOS MODE".
const RaceCamEditMenu kMenus[kCamMenus] = {
    Menu("TOP", -1, kCamActNone, kTop),
    Menu("EDIT DATA", kCamMenuTop, kCamActNone, kEditData),
    Menu("EDIT CELL", kCamMenuEditData, kCamActEnterCell, kEditCell),
    Menu("SELECT CAMPOS MODE", kCamMenuEditCell, kCamActNone, kEyeModes),
    Menu("SELECT TARGET MODE", kCamMenuEditCell, kCamActNone, kTargetModes),
};

constexpr float kDefaultDistance = 30.0f;

const GamePad& Pad() { return GamePads[2]; }

// Points into the list node itself, so writes through it change the list. The pointer must not be
// kept once the node is deleted.
RaceCamPathCell* CurrentPath() {
    return AL_RaceCamEdit.path.current ? &AL_RaceCamEdit.path.current->cell : nullptr;
}

void SlotZero(RaceCamDriver driver) { AL_RaceCam.slot[0].driver = driver; }

template <typename Node>
int PositionOf(const Node* head, const Node* node) {
    int n = 0;
    for (const Node* p = head; p; p = p->next, ++n)
        if (p == node) return n;
    return -1;
}

// Returns false only when the list has no current node. At either end the node and position stay
// put and the result is still true; previous wins when both buttons are pressed.
template <typename Node>
bool Step(RaceCamList<Node>& list, RaceCamChooser& c, std::uint32_t pressed) {
    Node* n = list.current;
    if (!n) return false;
    if ((pressed & kCamEditPrevious) && n->prev) {
        list.current = n->prev;
        --c.position;
    } else if ((pressed & kCamEditNext) && n->next) {
        list.current = n->next;
        ++c.position;
    }
    return true;
}

// Keeps a node that is already current, so choosing resumes where it was left, and falls back to
// the head otherwise. The position is counted anew because nodes store no index.
template <typename Node>
bool Start(RaceCamList<Node>& list, RaceCamChooser& c) {
    if (!list.current) list.current = list.head;
    if (!list.current) return false;
    c.position = PositionOf(list.head, list.current);
    return true;
}

// The view's facing as a unit vector.
qzVector Facing(std::int32_t pitch, std::int32_t yaw) {
    // Pitch 0 and yaw 0 give (0, 0, 1). A small positive pitch looks down, hence the minus on Y,
    // and shortens the horizontal part so the length stays 1.
    const float across = qzCosAng(pitch);
    return {across * qzSinAng(yaw), -qzSinAng(pitch), across * qzCosAng(yaw)};
}

// Integer division drops the remainder: a scaled stick value of 1024 turns the view by 5 angle
// units a frame.
void TurnByStick(std::int32_t& pitch, std::int32_t& yaw, int x, int y) {
    yaw += x / 200;
    pitch += y / 200;
}

} // namespace

// An id out of range gives the top menu, so following the top's own parent of -1 also ends at the
// top.
const RaceCamEditMenu& AL_RaceCamEditMenuAt(int id) { return kMenus[id >= 0 && id < kCamMenus ? id : 0]; }

// Confirm and cancel are tested before any stepping, so a direction pressed in the same frame is
// ignored. Confirm keeps whichever node is current.
int AL_CamEditChooseStep(RaceCamChooser& c, bool path, std::uint32_t pressed) {
    RaceCamEditor& e = AL_RaceCamEdit;
    if (pressed & kCamEditConfirm) {
        e.menuState = kCamEditMenuOpen;
        return 1;
    }
    if (pressed & kCamEditCancel) {
        e.menuState = kCamEditMenuClosed;
        SlotZero(AL_RaceCamFreeMove);
        return 1;
    }
    bool listed = true;
    // The step advances only once a node was found, so an empty list is searched again every frame
    // while the notice runs.
    if (c.step == 0) {
        listed = path ? Start(e.path, c) : Start(e.pos, c);
        if (listed) c.step = 1;
    } else {
        listed = path ? Step(e.path, c, pressed) : Step(e.pos, c, pressed);
    }
    if (!listed) {
        // The notice that there is nothing to choose, then the menu closes.
        if (++c.counter >= kCamEditNoticeFrames) {
            c.counter = 0;
            if (++c.wraps >= kCamEditNoticeWraps) {
                e.menuState = kCamEditMenuClosed;
                return 1;
            }
        }
        return 0;
    }
    // The current node can't be null here, since Start and Step both report false without one. The
    // angles run from the cell's eye to its look-at and are refreshed every frame; position cells
    // leave them untouched.
    if (path) {
        const RaceCamPathCell& cell = e.path.current->cell;
        const qzVector look = {cell.target.x - cell.eye.x, cell.target.y - cell.eye.y, cell.target.z - cell.eye.z};
        AL_VecToAngles(&look, c.angles);
    }
    return 0;
}

void AL_CamEditShowEyeMode() {
    if (const RaceCamPathCell* cell = CurrentPath()) AL_RaceCamEdit.openItem = cell->eyeMode + 1;
}

void AL_CamEditShowTargetMode() {
    if (const RaceCamPathCell* cell = CurrentPath()) AL_RaceCamEdit.openItem = cell->targetMode + 1;
}

// Modes 1 and 2 leave slot 0's driver as it was; only mode 0 installs the cell-edit camera.
void AL_CamEditEnterEyeMode(int mode) {
    AL_CamEditSetEyeMode(mode);
    if (mode == 0) SlotZero(AL_RaceCamCellEdit);
    AL_RaceCamEdit.editedSlot = 0;
}

void AL_CamEditEnterTargetMode(int mode) {
    AL_CamEditSetTargetMode(mode);
    if (mode == 0) SlotZero(AL_RaceCamTargetEdit);
    AL_RaceCamEdit.editedSlot = 1;
}

int AL_CamEditModeStep(bool target, std::uint32_t pressed) {
    if (!(pressed & kCamEditCancel)) return 0;
    // No slot is numbered -1, so from here on an edit driver still installed only shows the cell
    // and ignores the pad.
    AL_RaceCamEdit.editedSlot = -1;
    if (target) AL_RaceCam.cameraCount = 1;
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
    return 1;
}

void AL_CamEditEnterCell() {
    SlotZero(AL_RaceCamFreeMove);
    AL_RaceCamEdit.menuState = kCamEditMenuOpen;
}

void AL_CamEditReset() { AL_RaceCamEdit.menuState = kCamEditMenuClosed; }

void AL_CamEditExit(Task* editor) {
    if (editor) TaskSetDeleted(editor);
}

// Raw values from -3 to 3 fall in the dead zone (3 x 256 = 768), while 4 passes as 1024.
int AL_CamEditStick(int raw) {
    const int v = raw * 256;
    return v > -1000 && v < 1000 ? 0 : v;
}

// Negative stick Y moves ahead: a raw -127 becomes -32512 and moves the eye about 1.63 units a
// frame. The sideways part uses yaw alone, so it never changes the height. Previous and next work
// whether or not turn is held.
void AL_CamEditFreeMove(RaceCamFreeView& v, std::uint32_t held, int stickX, int stickY) {
    const int x = AL_CamEditStick(stickX), y = AL_CamEditStick(stickY);
    if (held & kCamEditTurn) {
        TurnByStick(v.pitch, v.yaw, x, y);
    } else {
        const qzVector f = Facing(v.pitch, v.yaw);
        const float ahead = static_cast<float>(-y) / 20000.0f, side = static_cast<float>(x) / 20000.0f;
        v.eye.x += f.x * ahead + qzCosAng(v.yaw) * side;
        v.eye.y += f.y * ahead;
        v.eye.z += f.z * ahead - qzSinAng(v.yaw) * side;
    }
    if (held & kCamEditPrevious) v.eye.y -= 0.5f;
    if (held & kCamEditNext) v.eye.y += 0.5f;
}

void AL_RaceCamFreeMove(int slot) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    RaceCamFreeView& v = AL_RaceCamEditView;
    AL_CamEditFreeMove(v, Pad().held, Pad().stickX, Pad().stickY);
    const qzVector f = Facing(v.pitch, v.yaw);
    s.head.position = v.eye;
    s.head.target = {v.eye.x + f.x * kDefaultDistance, v.eye.y + f.y * kDefaultDistance,
                     v.eye.z + f.z * kDefaultDistance};
    s.head.form = 1;
}

// The shared view is the source and the cell the result: the first edited frame already overwrites
// the cell's eye with the view's, moved by that frame's input. The cell's look-at is never changed
// here.
void AL_RaceCamCellEdit(int slot) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    RaceCamPathCell* cell = CurrentPath();
    s.head.form = 1;
    if (!cell) return;
    if (AL_RaceCamEdit.editedSlot != slot) {
        s.head.position = cell->eye;
        s.head.target = cell->target;
        return;
    }
    RaceCamFreeView& v = AL_RaceCamEditView;
    const std::uint32_t held = Pad().held;
    if (held & kCamEditTurn) {
        // Orbiting the look-at at the current distance.
        const qzVector d = {v.eye.x - cell->target.x, v.eye.y - cell->target.y, v.eye.z - cell->target.z};
        // Measured afresh from the eye each frame, so no orbit radius has to be stored. Placing
        // the eye backwards along the facing keeps the look-at straight ahead; with both angles 0
        // and a distance of 10, the eye sits at the look-at's Z minus 10.
        float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (held & kCamEditPrevious) distance -= 0.5f;
        if (held & kCamEditNext) distance += 0.5f;
        TurnByStick(v.pitch, v.yaw, AL_CamEditStick(Pad().stickX), AL_CamEditStick(Pad().stickY));
        const qzVector f = Facing(v.pitch, v.yaw);
        v.eye = {cell->target.x - f.x * distance, cell->target.y - f.y * distance, cell->target.z - f.z * distance};
    } else {
        AL_CamEditFreeMove(v, held, Pad().stickX, Pad().stickY);
    }
    // Turns the view towards the look-at without moving the eye. It comes after the movement so
    // that the angles fit the eye's new place.
    if (held & kCamEditConfirm) {
        const qzVector look = {cell->target.x - v.eye.x, cell->target.y - v.eye.y, cell->target.z - v.eye.z};
        std::int32_t angles[2];
        AL_VecToAngles(&look, angles);
        v.pitch = angles[0];
        v.yaw = angles[1];
    }
    cell->eye = v.eye;
    // Mode 2 also keeps the eye as an offset from the look-at, which must be renewed whenever the
    // eye moves: eye X 10 and look-at X 4 store 6.
    if (cell->eyeMode == 2)
        cell->eyeMove = {v.eye.x - cell->target.x, v.eye.y - cell->target.y, v.eye.z - cell->target.z};
    s.head.position = v.eye;
    s.head.target = cell->target;
}

// Moves the look-at and derives the camera position from it, so turning swings the camera around
// the look-at. Of the shared view only the angles are used and changed; its eye stays where it
// was. Stick X has no effect unless turn is held.
void AL_RaceCamTargetEdit(int slot) {
    RaceCamSlot& s = AL_RaceCam.slot[slot];
    RaceCamPathCell* cell = CurrentPath();
    s.head.form = 3;
    if (!cell) return;
    if (AL_RaceCamEdit.editedSlot != slot) {
        s.head.target = cell->target;
        return;
    }
    RaceCamFreeView& v = AL_RaceCamEditView;
    const std::uint32_t held = Pad().held;
    const int x = AL_CamEditStick(Pad().stickX), y = AL_CamEditStick(Pad().stickY);
    // A reference into the slot's head, so the distance lasts from frame to frame.
    float& distance = s.head.distance;
    if (held & kCamEditTurn) {
        TurnByStick(v.pitch, v.yaw, x, y);
    } else {
        const qzVector f = Facing(v.pitch, v.yaw);
        const float ahead = static_cast<float>(-y) / 20000.0f;
        cell->target = {cell->target.x + f.x * ahead, cell->target.y + f.y * ahead, cell->target.z + f.z * ahead};
    }
    if (held & kCamEditPrevious) cell->target.y -= 0.5f;
    if (held & kCamEditNext) cell->target.y += 0.5f;
    if (held & kCamEditConfirm) distance -= 0.5f;
    // Also lifts a starting distance below 20 to 20. Holding confirm from 100 reaches the lower
    // limit after 160 frames.
    distance = std::clamp(distance, 20.0f, 100.0f);
    const qzVector f = Facing(v.pitch, v.yaw);
    s.head.target = cell->target;
    s.head.position = {cell->target.x - f.x * distance, cell->target.y - f.y * distance,
                       cell->target.z - f.z * distance};
}
