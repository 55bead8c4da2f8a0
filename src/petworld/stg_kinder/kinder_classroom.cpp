// The classroom: its set-up, its menu and panels, enrolment and graduation,
// the student list, the classmates and the classroom songs.
#include "src/petworld/stg_kinder/kinder_classroom.h"

#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_messages.h"
#include "src/petworld/stg_kinder/kinder_msgbar.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/stg_kinder/kinder_window.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

#include <cmath>

// Runs the classroom as one task whose state number picks the handler for the frame: set-up, menu,
// message, yes/no question, choice of a student, the pause after enrolment, and leaving. Handlers
// move on through SetState, which remembers the state left so that Back can return to it. The wait
// counter holds input back between steps. Panels, buttons and the student list are child tasks
// that read the cursors and seats in the work record through pointers, so they must be deleted
// before it. The carried creature is taken from the shared kindergarten record at set-up and
// handed back on leaving or release.
AL_ClassroomWork* AL_ClassroomNow;

namespace {

constexpr std::uint32_t kUp = 0x10, kDown = 0x20, kLeft = 0x40, kRight = 0x80;
constexpr std::uint32_t kConfirm = 0x4, kCancel = 0x2;

constexpr int kSeCursor = 0x8000, kSeConfirm = 0x1007, kSeCancel = 0x100A, kSeLeave = 0x102A, kSeClass = 0x1005,
              kSeRefused = 0x8009;

constexpr const char* kSongs[6] = {"vobi_k_sing_hero1.adx", "vobi_k_sing_hero2.adx", "vobi_k_sing_hero3.adx",
                                   "vobi_k_sing_dark1.adx", "vobi_k_sing_dark2.adx", "vobi_k_sing_dark3.adx"};
constexpr int kIdleMotions[13] = {311, 325, 340, 355, 349, 389, 387, 391, 92, 573, 289, 472, 88};
// ClassmateCreate indexes this by seat number, so it needs a place for each of the kClassroomSeats
// seats.
constexpr qzVector kDesks[4] = {{-18.0f, 0.0f, 8.0f}, {10.0f, 0.0f, 12.0f}, {-7.0f, 0.0f, -6.0f}, {-2.0f, 0.0f, 6.0f}};

// The menu's three options below the board, and the board.
constexpr float kMenuX = 376.0f, kMenuY = 216.0f, kMenuWidth = 192.0f, kMenuRow = 32.0f;

// Confirm and cancel are read here from the pad itself, while cursor moves go through Press. A
// missing pad counts as no button.
std::uint32_t Pressed() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}
std::uint32_t Press() {
    return MenuPress[0];
}

float Rand01() {
    // With Rand giving 0 to 32767 the result stays below 1, so multiplying by a table's length and
    // cutting the fraction cannot reach past its end.
    return static_cast<float>(platform::crt::Rand()) / 32768.0f;
}

VobiRecord* RecordOf(Task* creature) {
    const VobiWork* w = AL_GetVobiWork(creature);
    return w ? w->record : nullptr;
}

KinderMsgBar* Bar() {
    return AL_KinderMsgBarOf(AL_KinderMsgBarTask);
}

// Puts a single message in the bar in place of what it shows. Without a bar it does nothing, so
// callers need not check.
void BarShow(int entry) {
    KinderMsgBar* b = Bar();
    if (!b) return;
    b->entries[0] = static_cast<std::int16_t>(entry);
    b->files[0] = 0;
    b->count = 1;
    b->replace = true;
}

void BarEmpty() {
    KinderMsgBar* b = Bar();
    if (!b) return;
    b->entries[0] = -1;
    b->count = 1;
    b->current = 255;
    b->replace = true;
}

void SetState(AL_ClassroomWork* w, int state) {
    // Back depends on this, so changing w->state directly would send it to the wrong place.
    w->previous = w->state;
    w->state = static_cast<std::int8_t>(state);
}
// Makes the next Back go to the menu whatever state came before. It must follow SetState, which
// would otherwise write previous again.
void ToMenu(AL_ClassroomWork* w) {
    w->previous = -1;
    w->returnState = 1;
}
void Back(AL_ClassroomWork* w) {
    // A question opened from the menu has previous 1 and returns there. After ToMenu previous is
    // -1, so returnState is used instead.
    SetState(w, w->previous < 0 ? w->returnState : w->previous);
}

void ClosePanel(AL_ClassroomWork* w) {
    // The panel is only told to close and removes itself some frames later. The pointer is dropped
    // at once so that a new panel can open meanwhile.
    if (w->panel) AL_ClassroomPanelClose(w->panel);
    w->panel = nullptr;
}
void DeleteList(AL_ClassroomWork* w) {
    if (w->list) TaskDelete(w->list);
    w->list = nullptr;
}

// Waits out the counter; true once it has run out.
bool Waited(AL_ClassroomWork* w) {
    // A wait of 20 gives false on 20 calls and true on the next one.
    if (w->wait == 0) return true;
    --w->wait;
    return false;
}

void OpenPanel(AL_ClassroomWork* w, int entry, const char* text, int kind, int opening = 0) {
    ClosePanel(w);
    // Each question starts on yes (0), whatever the last answer was. The panel gets a pointer to
    // this same field, so moving it moves the highlight.
    if (kind == kClassroomPanelYesNo) w->button = 0;
    w->panel = AL_ClassroomPanel(w->task, entry, text, kind, &w->button, opening);
}

void Leave(AL_ClassroomWork* w) {
    BarEmpty();
    // Leaving counts these 60 frames down, though confirm cuts them short.
    w->wait = 60;
    SePlay(kSeLeave);
    SetState(w, 7);
}

// --- The classmates ---

struct Classmate {
    Task* creature;
    std::uint16_t countdown;
};

void ClassmateIdle(Task* creature, int blend) {
    const int row = kIdleMotions[static_cast<int>(Rand01() * 13.0f)];
    if (blend == 0) AL_SetMotionNow(creature, row);
    else AL_SetMotionBlend(creature, row, blend);
}

void ClassmateExec(Task* task) {
    // The countdown stands still while the stage is frozen.
    if (StageFrozen) return;
    auto* c = static_cast<Classmate*>(task->work4);
    if (!c || !c->creature) return;
    // The record starts with a countdown of 0, so the first frame already blends into a newly
    // picked motion.
    if (c->countdown > 0) {
        --c->countdown;
        return;
    }
    ClassmateIdle(c->creature, 30);
    // Gives 3600 to just under 6000 frames, which fits the 16-bit counter.
    c->countdown = static_cast<std::uint16_t>((Rand01() * 40.0f + 60.0f) * 60.0f);
}

void ClassmateRelease(Task* task) {
    auto* c = static_cast<Classmate*>(task->work4);
    // The creature is made without this task as a parent, so it has to be marked for deletion
    // here.
    if (c && c->creature) TaskSetDeleted(c->creature);
    KinderDelete(c);
    task->work4 = nullptr;
}

Task* ClassmateCreate(Task* parent, int k) {
    Task* task = TaskCreateChild(kTaskEntity, ClassmateExec, parent);
    if (!task) return nullptr;
    task->entity->mode = static_cast<std::uint8_t>(k);
    // Up to 8192 either way, an eighth of a full turn of 65536, so the classmates do not all face
    // the same way.
    const int angle = static_cast<int>(Rand01() * 16384.0f - 8192.0f);
    task->entity->rot.y = angle;
    auto* c = KinderNew<Classmate>();
    Task* creature = c ? CreateVobi(nullptr, 0, nullptr, &kDesks[k], angle) : nullptr;
    if (!creature) {
        // The record is not yet in the task here, so it is freed by hand. KinderDelete also takes
        // the null left by a failed allocation.
        KinderDelete(c);
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = c;
    task->destructor = ClassmateRelease;
    c->creature = creature;
    if (VobiWork* v = AL_GetVobiWork(creature))
        v->flags &= ~(kVobiFlagCollide | kVobiFlagMove | kVobiFlagBehave | kVobiFlagSoft | kVobiFlagTimer);
    // Blend 0 sets the motion at once, so the new creature does not blend in from another pose.
    ClassmateIdle(creature, 0);
    return task;
}

// --- The message panel ---

struct ClassroomPanel {
    int kind;
    std::uint16_t flags; // 0x200 opening, 0x100 closing
    // Shared by opening and closing, which is why a close sets it afresh.
    int countdown;
};

void PanelExec(Task* task) {
    auto* p = static_cast<ClassroomPanel*>(task->work4);
    if (!p) return;
    // Closing is tested first and so overrides an opening still under way. From 15, the children
    // go on the tenth frame and the countdown ends on the fifteenth.
    if (p->flags & 0x100) {
        --p->countdown;
        if (p->countdown == 5) TaskDeleteChildren(task);
        // The task's function is replaced by TaskDelete, so the deletion happens when the task is
        // next run.
        if (p->countdown <= 0) task->exec = TaskDelete;
    } else if (p->flags & 0x200) {
        if (--p->countdown <= 0) p->flags &= ~0x200;
    }
}

void PanelRelease(Task* task) {
    TaskDeleteChildren(task);
    KinderDelete(static_cast<ClassroomPanel*>(task->work4));
    task->work4 = nullptr;
}

KinderPMessageDesc PanelText(int entry, const char* text) {
    KinderPMessageDesc d;
    d.flags = kKinderPMsgCentred | kKinderPMsgShrink | (text ? kKinderPMsgLiteral : 0);
    d.colour = d.litColour = 0xFF000000u;
    d.entry = entry;
    d.text = text;
    d.x = 320.0f;
    d.y = 240.0f;
    d.depth = -1.2f;
    d.scale = 1.0f;
    // Leaves 8 on either side within the panel's width of 352.
    d.widthLimit = 336.0f;
    return d;
}

// --- The student list ---

struct ClassroomList {
    // Points into the classroom's own seats, while count is a copy taken at opening. Enrolment and
    // graduation therefore delete the list and let the menu open a new one.
    AL_ClassroomSeat* seats;
    int count;
    const std::int8_t* cursor;
    float top;
    Task* rows[4];
    int lit;
    std::int32_t angle;
    float amplitude;
};

void ListExec(Task* task) {
    auto* l = static_cast<ClassroomList*>(task->work4);
    if (!l || StageFrozen) return;
    const int lit = l->cursor ? *l->cursor : -1;
    // A newly lit row starts its bounce from the beginning. With no row lit the amplitude is 0 and
    // nothing moves.
    if (lit != l->lit) {
        l->lit = lit;
        l->angle = 0;
        l->amplitude = lit >= 0 ? 0.1f : 0.0f;
    }
    float scale = 1.0f;
    if (l->amplitude > 0.0f) {
        // An eighth of a turn a frame: the first step gives 1 + 0.707 * 0.1 = 1.071. The amplitude
        // loses a tenth each frame and falls below 0.01 after 22 frames, which ends the bounce at
        // exactly 1.
        l->angle += 8192;
        scale = 1.0f + std::sin(static_cast<float>(l->angle) * 3.14159265f / 32768.0f) * l->amplitude;
        l->amplitude *= 0.9f;
        if (l->amplitude < 0.01f) {
            l->amplitude = 0.0f;
            scale = 1.0f;
        }
    }
    for (int i = 0; i < l->count; ++i)
        if (KinderPMessage* m = AL_KinderPMessageOf(l->rows[i])) m->scale = i == lit ? 0.9f * scale : 0.9f;
}

void ListDisp(Task* task) {
    const auto* l = static_cast<const ClassroomList*>(task->work4);
    if (!l) return;
    for (int i = 0; i < l->count; ++i) {
        // The same row places that AL_ClassroomListOpen gives the lesson names, so the two must
        // change together. With top 96 the rows start at 128, 184, 240 and 296.
        const float y = l->top + 32.0f + 56.0f * i;
        if (l->cursor && *l->cursor == i) AL_KinderDrawQuad(0xFFE08060u, 40.0f, 304.0f, y - 4.0f, y + 48.0f, 0.4f);
        const AL_ClassroomSeat& seat = l->seats[i];
        if (const VobiRecord* r = RecordOf(seat.creature))
            AL_MenuDrawName(r->bytes + 18, 56.0f, y + 24.0f, 20.0f, 20.0f, -1, 0xFFFFFFFFu);
        if (seat.finished) AL_KinderDrawMark(272.0f, y + 12.0f, -1.0f, 1.0f);
        else AL_KinderDrawQuad(0x80808080u, 268.0f, 292.0f, y + 4.0f, y + 28.0f, 0.45f);
    }
}

void ListRelease(Task* task) {
    TaskDeleteChildren(task);
    KinderDelete(static_cast<ClassroomList*>(task->work4));
    task->work4 = nullptr;
}

// --- The room ---

void SeatCreature(Task* creature, bool hidden) {
    // Enrolled creatures are held by the room, so the flags for acting on their own are taken away
    // before any other step.
    VobiWork* v = AL_GetVobiWork(creature);
    if (!v) return;
    v->flags &= ~(kVobiFlagCollide | kVobiFlagMove | kVobiFlagBehave | kVobiFlagSoft);
    v->flags |= kVobiFlagReduced;
    v->flags &= ~kVobiFlagTimer;
    // A hidden student still exists as a task with its record, which the list reads for the name.
    // It is only undrawn and lifted to y 100.
    if (hidden) {
        v->flags &= ~(kVobiFlagDraw | kVobiFlagShadow);
        creature->entity->pos = {0.0f, 100.0f, 0.0f};
    }
}

void ScreenSetUp(AL_ClassroomWork* w) {
    // All these parts are children of the room task and are removed with it.
    AL_KinderMsgBarCreate(w->task);
    const KinderWindowRect board{328.0f, 112.0f, -12.6f, AL_KinderRgbaToArgb(0xF21C03FFu), 288.0f, 88.0f};
    AL_KinderPanelCreate(w->task, board, {});
    KinderPMessageDesc title;
    title.flags = kKinderPMsgCentred | kKinderPMsgShrink;
    title.entry = 118;
    title.x = 472.0f;
    title.y = 128.0f;
    title.depth = -12.5f;
    title.widthLimit = 288.0f;
    AL_KinderPMessageCreate(w->task, title);
    const KinderWindowRect box{344.0f, 144.0f, -11.6f, 0xFFFFFFFFu, 256.0f, 32.0f};
    AL_KinderButtonCreate(w->task, 0, box, nullptr);
    KinderPMessageDesc name = title;
    name.entry = AL_ClassroomLessonNameEntry(w->lesson);
    name.colour = name.litColour = 0xFF000000u;
    name.y = 160.0f;
    name.depth = -11.5f;
    name.widthLimit = 256.0f;
    AL_KinderPMessageCreate(w->task, name);

    // Three rows of 32 and two gaps of 10 make 116, and a margin of 8 on each side makes the frame
    // 132 high.
    const KinderWindowRect frame{kMenuX - 8.0f,      kMenuY - 8.0f, -10.0f, 0xFF303060u,
                                 kMenuWidth + 16.0f, 3.0f * kMenuRow + 20.0f + 16.0f};
    AL_KinderPanelCreate(w->task, frame, {});
    // The options read menuChoice through this pointer, so Menu only has to change the number to
    // move the highlight.
    const KinderSelection source = {0xFFEE6400u, &w->menuChoice};
    static const char* const kExit[2] = {"EXIT", "ESCI"};
    for (int i = 0; i < 3; ++i) {
        const KinderWindowRect option{kMenuX, kMenuY + i * (kMenuRow + 10.0f), -9.9f, 0xFFFFFFFFu, kMenuWidth, kMenuRow};
        AL_KinderButtonCreate(w->task, i, option, &source);
        KinderPMessageDesc label;
        // The third option is literal text, so the entry number 126 + i counts for the first two
        // alone.
        label.flags = kKinderPMsgLit | kKinderPMsgCentred | kKinderPMsgShrink | (i == 2 ? kKinderPMsgLiteral : 0);
        label.lightValue = static_cast<std::uint8_t>(i);
        label.selection = &w->menuChoice;
        label.colour = 0xFF595959u;
        label.entry = 126 + i;
        label.text = kExit[TextLanguage == 5 ? 1 : 0];
        label.x = option.x + option.width / 2.0f;
        label.y = option.y + option.height / 2.0f;
        label.depth = option.depth + 0.02f;
        label.widthLimit = option.width;
        AL_KinderPMessageCreate(w->task, label);
    }
    BarShow(65);
    // The student list is not opened here but by Menu, when this wait runs out.
    w->wait = 20;
    SetState(w, 1);
}

void Enrol(AL_ClassroomWork* w) {
    Task* creature = w->carried;
    if (VobiWork* v = AL_GetVobiWork(creature)) {
        v->flags &= ~(kVobiFlagMove | kVobiFlagBehave | kVobiFlagSoft);
        v->flags |= kVobiFlagReduced;
        v->flags &= ~kVobiFlagTimer;
    }
    if (AL_ClassroomEnrol(&w->cls, creature, w->lesson, AL_PlayTimeFrames()) < 0) return;
    // Dropped only once the enrolment has succeeded, so a refused creature stays in the player's
    // hands.
    if (PlayerWorks[0] && PlayerWorks[0]->carriedTask) PlayerDropHeldObject(0, PlayerEntities[0]);
    // Cleared so that leaving or releasing the room does not hand the enrolled creature on as the
    // carried one.
    w->carried = nullptr;
    // State 5 opens message 85 when the wait below has run out.
    w->pending = 85;
    SePlay(kSeClass);
    AL_PackGardenSaveData();
    DeleteList(w);
    w->wait = 20;
    SetState(w, 5);
    ToMenu(w);
}

void Graduate(AL_ClassroomWork* w, int n) {
    AL_ClassroomSeat& seat = w->cls.seats[n];
    // The text is made before anything is changed. Without it the student keeps its seat and the
    // room returns to the menu.
    const std::string text = AL_ClassroomGraduationText(seat.lesson);
    if (text.empty()) {
        w->listCursor = -1;
        w->wait = 20;
        SetState(w, 1);
        return;
    }
    OpenPanel(w, -1, text.c_str(), kClassroomPanelText, 30);
    Task* student = seat.creature;
    // Uses the seat's lesson and step, so it has to come before the seat is removed.
    AL_VobiLearnLesson(student, seat.lesson, seat.step);
    // Set-up fetches students by their seat key. Taking the key away before the save data is
    // packed keeps this one from being packed as still seated.
    AL_KinderSetRoomKey(student, kClassroomNoSeat);
    AL_PackGardenSaveData();
    SePlay(kSeClass);
    const bool armsFull = PlayerWorks[0] && PlayerWorks[0]->carriedTask;
    // The room can hand over only one creature. If there is one already, the student's task is
    // deleted, its record having been packed above.
    if (w->carried || armsFull) {
        BarShow(135);
        if (student) TaskSetDeleted(student);
    } else {
        w->carried = student;
    }
    // The release deletes what still sits in a seat, so the seat must let go of a student that is
    // now carried. The seat reference is not used after the removal, which may change what it
    // refers to.
    seat.creature = nullptr;
    AL_ClassroomRemoveSeat(&w->cls, n);
    DeleteList(w);
    w->wait = 20;
    SetState(w, 2);
    ToMenu(w);
}

void MenuConfirm(AL_ClassroomWork* w) {
    switch (w->menuChoice) {
    case 0: {
        const VobiRecord* r = AL_KinderRecordOf(w->carried);
        // With nothing carried, or a creature of type 1, only the bar answers and the menu stays
        // open.
        if (!r || r->bytes[vobi::kType] == 1) {
            BarShow(121);
            SePlay(kSeRefused);
        } else if (w->cls.count >= kClassroomSeats) {
            // A full class is reported before the lesson is checked. The state left is the menu,
            // so Back returns there without ToMenu.
            OpenPanel(w, 81, nullptr, kClassroomPanelOk);
            BarShow(80);
            SePlay(kSeCancel);
            w->wait = 20;
            SetState(w, 2);
        } else if (AL_VobiHasLesson(w->carried, w->lesson, nullptr)) {
            OpenPanel(w, AL_ClassroomLearnedEntry(w->lesson), nullptr, kClassroomPanelText);
            SePlay(kSeRefused);
            SetState(w, 2);
            ToMenu(w);
        } else {
            OpenPanel(w, 68, nullptr, kClassroomPanelYesNo);
            SePlay(kSeConfirm);
            SetState(w, 3);
        }
        break;
    }
    case 1:
        // With an empty class the option does nothing, not even a sound.
        if (w->cls.count > 0) {
            OpenPanel(w, 88, nullptr, kClassroomPanelYesNo);
            SePlay(kSeConfirm);
            SetState(w, 3);
        }
        break;
    default:
        Leave(w);
        break;
    }
}

void Menu(AL_ClassroomWork* w) {
    if (w->wait > 0) {
        // Input is ignored during the wait. On its last frame the list is opened if it is missing
        // and someone is enrolled, which is how it returns after an enrolment or a graduation.
        if (--w->wait == 0 && !w->list && w->cls.count > 0) {
            // -1 lights no row until a student is being chosen.
            w->listCursor = -1;
            w->list = AL_ClassroomListOpen(w->task, w->cls.seats, w->cls.count, &w->listCursor);
        }
        return;
    }
    const std::uint32_t press = Press(), pressed = Pressed();
    // The cursor stops at 0 and 2 and does not wrap. If both directions come at once, down wins
    // unless the cursor is already on the last option.
    if (((press & kDown) && w->menuCursor < 2) || ((press & kUp) && w->menuCursor > 0)) {
        w->menuCursor = static_cast<std::int8_t>(w->menuCursor + ((press & kDown) && w->menuCursor < 2 ? 1 : -1));
        w->menuChoice = w->menuCursor;
        static const int kBar[3] = {66, 83, 0};
        BarShow(kBar[w->menuChoice]);
        SePlay(kSeCursor);
    }
    if (pressed & kCancel) {
        // Cancel leaves only from the exit option. From the others it first moves the cursor
        // there, so leaving takes a second press.
        if (w->menuChoice == 2) {
            Leave(w);
            return;
        }
        SePlay(kSeCancel);
        BarShow(0);
        w->menuCursor = w->menuChoice = 2;
        w->wait = 5;
    }
    if (pressed & kConfirm) MenuConfirm(w);
}

void Message(AL_ClassroomWork* w) {
    // A press made during the wait is not looked at and does not carry over.
    if (!Waited(w) || !(Pressed() & (kConfirm | kCancel))) return;
    w->wait = 20;
    ClosePanel(w);
    BarEmpty();
    // After a message from the student choice the bar gets its prompt back. This must precede
    // Back, which overwrites previous.
    if (w->previous == 4) BarShow(91);
    SePlay(kSeConfirm);
    Back(w);
}

void YesNo(AL_ClassroomWork* w) {
    if (!Waited(w)) return;
    const std::uint32_t press = Press(), pressed = Pressed();
    if (press & kLeft) {
        w->button = 0;
        SePlay(kSeCursor);
    } else if (press & kRight) {
        w->button = 1;
        SePlay(kSeCursor);
    }
    if (pressed & kConfirm) {
        ClosePanel(w);
        w->wait = 20;
        // Button 1 is no and does the same as cancel. For yes, menuChoice still tells which of the
        // two questions was asked.
        if (w->button != 0) {
            SePlay(kSeCancel);
            Back(w);
        } else if (w->menuChoice == 1) {
            BarShow(91);
            SePlay(kSeConfirm);
            SetState(w, 4);
        } else {
            Enrol(w);
        }
    } else if (pressed & kCancel) {
        ClosePanel(w);
        w->wait = 20;
        SePlay(kSeCancel);
        Back(w);
    }
}

void ChooseStudent(AL_ClassroomWork* w) {
    if (!Waited(w)) return;
    const std::uint32_t press = Press(), pressed = Pressed();
    // On entry the cursor is -1: up does nothing and down moves to the first student.
    if ((press & kUp) && w->listCursor > 0) {
        --w->listCursor;
        SePlay(kSeCursor);
    } else if ((press & kDown) && w->listCursor < w->cls.count - 1) {
        ++w->listCursor;
        SePlay(kSeCursor);
    }
    if (pressed & kCancel) {
        w->listCursor = -1;
        w->wait = 20;
        SePlay(kSeCancel);
        SetState(w, 1);
    } else if (pressed & kConfirm) {
        // Confirm with no row chosen only lights the first row, and a second press is needed to
        // take it.
        if (w->listCursor < 0 || w->listCursor >= w->cls.count) {
            w->listCursor = 0;
            return;
        }
        ClosePanel(w);
        // An unfinished student gives message 93, and Back returns to this choice because the
        // state left was 4. Graduate sends its message back to the menu instead.
        if (w->cls.seats[w->listCursor].finished) {
            Graduate(w, w->listCursor);
        } else {
            OpenPanel(w, 93, nullptr, kClassroomPanelOk);
            SePlay(kSeRefused);
            SetState(w, 2);
        }
    }
}

void Leaving(AL_ClassroomWork* w) {
    if (w->wait > 0) --w->wait;
    // Confirm ends the wait early.
    if (w->wait != 0 && !(Pressed() & kConfirm)) return;
    AL_Kinder.vobi = w->carried;
    SetState(w, 8);
    // Read by AL_KinderClassRoom, which asks for the next room at 5 or more. The next
    // AL_ClassroomStep sets it back to 0.
    w->exitSignal = 6;
    BgmStop();
    BgmSetName("vobi_k_m.adx");
    BgmPlay();
    // Below 0 the counter does not run, so Songs leaves the music started here alone while the
    // status still reads 0 or 5.
    w->songCounter = -1;
}

void Songs(AL_ClassroomWork* w) {
    const int status = BgmGetStatus();
    // Any other status resets the count, so a new song needs ten frames in a row at 0 or 5. The
    // count then runs past 10, which keeps the song from being asked for again each frame until
    // the status changes.
    if (status != 0 && status != 5) {
        w->songCounter = 0;
    } else if (w->songCounter >= 0 && ++w->songCounter == 10) {
        BgmPlayNow(kSongs[static_cast<int>(Rand01() * 6.0f)]);
    }
}

void BannerDisp(Task*) {
    AL_KinderBannerDisp();
}

} // namespace

int AL_ClassroomPanelHeight(int kind, int h) {
    // Rounds up to a multiple of 8: 100 becomes 104, giving a text panel of 120 and a yes/no panel
    // of 168.
    const int up8 = (h + 7) / 8 * 8;
    switch (kind) {
    case kClassroomPanelText:
        return h <= 88 ? 112 : up8 + 16;
    case kClassroomPanelYesNo:
        return h <= 64 ? 128 : up8 + 64;
    default:
        // Adds 112 and rounds up to a multiple of 64: a message 40 high gives 152 and so a panel
        // of 192.
        return (h + 112 + 63) / 64 * 64;
    }
}

int AL_ClassroomLearnedEntry(int lesson) {
    if (lesson == kLessonSeriesA) return 78;
    if (lesson == kLessonSeriesB) return 74;
    return lesson <= 4 ? 72 : 76;
}

int AL_ClassroomLessonNameEntry(int lesson) {
    if (lesson == kLessonSeriesA) return 114;
    if (lesson == kLessonSeriesB) return 115;
    return 99 + lesson;
}

// Puts the lesson's name into message 95. The result is empty if either text is, and Graduate
// takes that as a reason to change nothing.
std::string AL_ClassroomGraduationText(int lesson) {
    const std::string words = AL_KinderMsgComposeText(95, 0);
    const std::string name = AL_KinderMsgComposeText(AL_ClassroomLessonNameEntry(lesson), 0);
    if (words.empty() || name.empty()) return {};
    return AL_KinderStrInsert(words.c_str(), name.c_str());
}

void AL_KinderClassRoom(Task* room) {
    // The entity's action marks the first frame, so the room is set up once.
    if (room->entity && room->entity->action == 0) {
        room->entity->action = 1;
        room->destructor = NullTaskFunc;
        room->displayAfterSorted = BannerDisp;
        AL_ItemIconRowShown = 0;
        AL_ClassroomSetup(room);
    }
    // A classroom that could not be made, or is already gone, counts as finished too. The pending
    // flag keeps the request from being repeated while the change is under way.
    if ((!AL_ClassroomNow || AL_ClassroomNow->exitSignal >= 5) && !(AL_Kinder.flags & kKinderChangePending))
        AL_KinderRequestRoom(1, 3);
}

Task* AL_ClassroomSetup(Task* room) {
    Task* task = TaskCreateChild(kTaskEntity, AL_ClassroomExec, room);
    if (!task) return nullptr;
    task->destructor = AL_ClassroomRelease;
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTableKinderCl"))) {
        LandDrawEnabled = 1;
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
    }
    // Filled before the camera function is set, so its first call already finds this place.
    AL_KinderCamera = {true, {0.0f, 10.0f, 45.0f}, 0, 0};
    CameraSetUserFunc(0, CameraGetTopLevel(0) + 1, AL_KinderCameraRequestFunc);
    if (PlayerEntities[0]) PlayerEntities[0]->pos.y = 100.0f;
    AL_KinderSuspendPlayer();
    PadInputLive = 1;
    AL_KinderBannerIndex = 4;
    AL_KinderBannerColour = 0xF21C03FFu;
    auto* w = KinderNew<AL_ClassroomWork>();
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = w;
    AL_ClassroomNow = w;
    w->carried = AL_Kinder.vobi;
    w->task = task;
    w->state = 0;
    w->previous = -1;
    w->returnState = 1;
    w->listCursor = -1;
    w->menuCursor = w->menuChoice = 0;
    w->entryTime = AL_PlayTimeFrames();
    // Chosen once from the time of entry, so the lesson stays the same through the visit even if
    // play time passes into another one.
    w->lesson = static_cast<std::int8_t>(AL_LessonOfTheDay(w->entryTime));
    GardenSaveBlock* block = AL_GetGardenBlock();
    w->cls.save = &block->classroom;
    // A saved count above the number of seats is cut down, since it bounds the loops over the seat
    // array.
    w->cls.count = block->classroom.count > kClassroomSeats ? kClassroomSeats : block->classroom.count;
    for (int k = 0; k < kClassroomSeats; ++k) {
        // The key is the seat number. Seats beyond the count are loaded with no creature.
        Task* creature = k < w->cls.count ? AL_KinderCreateByKey(k) : nullptr;
        SeatCreature(creature, true);
        AL_ClassroomSeatLoad(&w->cls, k, creature, w->entryTime);
        // Made for every seat, filled or not: the classmates are what is seen in the room, while
        // the real students stay hidden.
        w->classmates[k] = ClassmateCreate(task, k);
    }
    BgmStop();
    return task;
}

void AL_ClassroomExec(Task* task) {
    auto* w = static_cast<AL_ClassroomWork*>(task->work4);
    if (!w) return;
    // Runs before the frozen check, so the songs go on while the stage is frozen.
    Songs(w);
    if (StageFrozen) return;
    AL_ClassroomStep(w);
}

void AL_ClassroomStep(AL_ClassroomWork* w) {
    // Lasts for one step only, so a handler has to raise it again to keep it up.
    w->exitSignal = 0;
    switch (w->state) {
    case 0:
        ScreenSetUp(w);
        break;
    case 1:
        Menu(w);
        break;
    case 2:
        Message(w);
        break;
    case 3:
        YesNo(w);
        break;
    case 4:
        ChooseStudent(w);
        break;
    case 5:
        // The pause of 20 frames after an enrolment. Clearing pending keeps the message from
        // opening twice.
        if (Waited(w) && w->pending == 85) {
            OpenPanel(w, 85, nullptr, kClassroomPanelText, 30);
            w->pending = 0;
            w->wait = 20;
            SetState(w, 2);
            ToMenu(w);
        }
        break;
    case 7:
        Leaving(w);
        break;
    default:
        break;
    }
}

void AL_ClassroomRelease(Task* task) {
    auto* w = static_cast<AL_ClassroomWork*>(task->work4);
    // The children hold pointers into the work record, so they go before it does. The record may
    // be null after a failed set-up, and the camera level below is released in that case too.
    TaskDeleteChildren(task);
    if (w) {
        // Also covers a room that ends without passing through Leaving, and moves the creature to
        // where the player is.
        if (w->carried) {
            AL_Kinder.vobi = w->carried;
            if (PlayerEntities[0] && w->carried->entity) w->carried->entity->pos = PlayerEntities[0]->pos;
        }
        // Written back through the save pointer before the seats are emptied. The student count is
        // kept, as only their tasks are deleted here.
        w->cls.save->count = static_cast<std::uint8_t>(w->cls.count);
        for (AL_ClassroomSeat& seat : w->cls.seats) {
            // A creature enrolled on this visit was the master's: it stays
            // in class, so the master no longer holds it.
            if (seat.creature && seat.creature == AL_Kinder.vobi) AL_Kinder.vobi = nullptr;
            if (seat.creature) TaskSetDeleted(seat.creature);
            seat.creature = nullptr;
        }
        for (Task*& mate : w->classmates)
            mate = nullptr;
        if (AL_ClassroomNow == w) AL_ClassroomNow = nullptr;
    }
    KinderDelete(w);
    task->work4 = nullptr;
    // Gives back the level taken at set-up, which must by now be the top one again.
    CameraReleaseLevel(0, CameraGetTopLevel(0));
}

Task* AL_ClassroomPanel(Task* parent, int entry, const char* text, int kind, std::int8_t* selection, int opening) {
    Task* task = TaskCreateChild(kTaskEntity, PanelExec, parent);
    if (!task) return nullptr;
    auto* p = KinderNew<ClassroomPanel>(kind, static_cast<std::uint16_t>(0x200), opening);
    if (!p) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = p;
    task->destructor = PanelRelease;
    KinderPMessageDesc d = PanelText(entry, text);
    // A first message is made only to learn its height, then deleted. The panel's size and the
    // final y depend on that height.
    Task* measure = AL_KinderPMessageCreate(task, d);
    const KinderPMessage* m = AL_KinderPMessageOf(measure);
    const int h = m ? static_cast<int>(m->height) : 0;
    const int height = AL_ClassroomPanelHeight(kind, h);
    if (measure) TaskDelete(measure);
    const KinderWindowRect rect{144.0f, 240.0f - height / 2.0f, -1.8f, 0xFFFFFFFFu, 352.0f, static_cast<float>(height)};
    AL_KinderPanelCreate(task, rect, {});
    float top = rect.y + 80.0f;
    // A plain text is centred in the panel. A yes/no text in the smallest panel is set to end
    // where the buttons begin: height 48 in a panel from 176 starts at 208 and ends at 256, which
    // is buttonY. In a taller panel it starts 16 below the top.
    if (kind == kClassroomPanelText) top = rect.y + (height - h) / 2.0f;
    else if (kind == kClassroomPanelYesNo) top = height > 128 ? rect.y + 16.0f : rect.y + height / 2.0f - h + 16.0f;
    d.y = top + h / 2.0f;
    AL_KinderPMessageCreate(task, d);
    const float buttonY = rect.y + height - 48.0f;
    if (kind == kClassroomPanelYesNo) {
        const KinderSelection source = {0xFFEE6400u, selection};
        // The cast is needed because 0xCC does not fit a signed char and would be a narrowing
        // error inside the braces.
        static const char kItalianYes[] = {'S', static_cast<char>(0xCC), 0};
        KinderWindowRect yes{168.0f, buttonY, -1.7f, 0xFF0050A7u, 96.0f, 32.0f};
        AL_KinderLabelButtonCreate(task, 0, yes, &source, TextLanguage == 5 ? kItalianYes : "YES");
        KinderWindowRect no = yes;
        no.x = 376.0f;
        AL_KinderLabelButtonCreate(task, 1, no, &source, "NO");
    } else if (kind == kClassroomPanelOk) {
        const KinderSelection source = {0xFFEE6400u, selection};
        KinderWindowRect ok{272.0f, buttonY, -1.7f, 0xFF988E00u, 96.0f, 32.0f};
        AL_KinderLabelButtonCreate(task, 0, ok, &source, "OK");
    }
    return task;
}

void AL_ClassroomPanelClose(Task* panel) {
    // A panel is known by its destructor, so null or another kind of task is ignored. One already
    // closing is left alone, or its countdown would start over.
    auto* p = panel && panel->destructor == PanelRelease ? static_cast<ClassroomPanel*>(panel->work4) : nullptr;
    if (!p || (p->flags & 0x100)) return;
    p->flags = 0x100;
    p->countdown = 15;
}

Task* AL_ClassroomListOpen(Task* parent, AL_ClassroomSeat* seats, int count, const std::int8_t* cursor) {
    Task* task = TaskCreateChild(kTaskEntity, ListExec, parent);
    if (!task) return nullptr;
    auto* l = KinderNew<ClassroomList>();
    if (!l) {
        TaskDelete(task);
        return nullptr;
    }
    task->work4 = l;
    task->destructor = ListRelease;
    task->displayAfterSorted = ListDisp;
    l->seats = seats;
    // Kept within the seats, since the rows array has a fixed size.
    l->count = count < 0 ? 0 : count > kClassroomSeats ? kClassroomSeats : count;
    l->cursor = cursor;
    l->lit = -1;
    // A full class starts 16 higher to make room for its last row.
    l->top = l->count == kClassroomSeats ? 96.0f : 112.0f;
    const KinderWindowRect frame{32.0f, l->top, -6.0f, 0xFF1C3060u, 280.0f, 32.0f + 56.0f * l->count};
    AL_KinderPanelCreate(task, frame, {});
    KinderPMessageDesc title;
    title.flags = kKinderPMsgCentred | kKinderPMsgShrink;
    title.entry = 120;
    title.x = 172.0f;
    title.y = l->top + 16.0f;
    title.depth = -5.9f;
    title.widthLimit = 192.0f;
    AL_KinderPMessageCreate(task, title);
    for (int i = 0; i < l->count; ++i) {
        KinderPMessageDesc row;
        row.flags = kKinderPMsgLit;
        row.lightValue = static_cast<std::uint8_t>(i);
        // Each row compares its own number with this cursor to light itself. ListExec reads the
        // same cursor for the bounce.
        row.selection = cursor;
        row.colour = 0xFFD0D0D0u;
        // Read once at opening, so a changed seat shows only after the list has been opened again.
        row.entry = AL_ClassroomLessonNameEntry(seats[i].lesson);
        row.x = 48.0f;
        row.y = l->top + 32.0f + 56.0f * i;
        row.depth = -5.9f;
        row.scale = 0.9f;
        l->rows[i] = AL_KinderPMessageCreate(task, row);
    }
    return task;
}
