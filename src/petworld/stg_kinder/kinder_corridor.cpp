// The kindergarten's corridor: the walk among the doors, the door labels
// that grow out of their frame, the doors opening into the rooms and the
// notice board's two windows.
#include "src/petworld/stg_kinder/kinder_corridor.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_prop.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"
#include "src/player/pl_command.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>

// Runs the corridor as a small state machine, stepped once per call of AL_KinderCorridorRoom: set
// up, walk, door opening, board reading, and a last state that does nothing once a room has been
// requested. While walking, a spot number is worked out from the player's place and angle, and
// that number picks the door row, the label text and the label colour. The table orders below
// therefore have to stay in step. The board has its own step counter, advanced after the state
// switch, and its return to 0 gives the pad back. The display callback only reads the work block
// that these steps leave behind.
const KinderDoorRow AL_KinderDoors[kKinderDoors] = {
    {6, 0, 6, 0.0f, 0.0f, 88.3f, 0},         {4, 0, 4, -57.0f, 0.0f, 67.6f, 0x638E},
    {3, 0, 3, 57.0f, 0.0f, 67.6f, 0x9C72},   {2, 0, 2, 78.2f, 0.0f, -24.5f, 0},
    {8, 0, 8, -87.0f, 0.0f, 15.3f, 0x471C},  {0, 1, 1, 0.0f, 0.0f, -24.0f, 0},
};
// Indexed by AL_Kinder.entry, which SetUp clamps to 0..6; each row gives x, z and the player's
// angle in 65536ths of a turn.
const KinderCorridorEntry AL_KinderCorridorEntries[7] = {{0.0f, 0.0f, 0x4000},   {77.0f, -9.0f, 0xC000},
                                                         {78.0f, 17.0f, 0},      {55.0f, 60.0f, 0x2000},
                                                         {0.0f, 80.0f, 0x4000},  {-55.0f, 60.0f, 0x6000},
                                                         {-78.0f, 17.0f, 0x8000}};
const std::uint32_t AL_KinderSpotColours[7] = {0x00922DFFu, 0x3252C4FFu, 0xF21E03FFu, 0x99282FFFu,
                                               0xE017B1FFu, 0x1E447FFFu, 0xE97900FFu};

namespace {

// 20 units squared, so distances are compared without a square root; exactly 20 is already out of
// reach.
constexpr float kReachSquared = 400.0f;
// Upper bound of the label counter, so standing at a spot does not count on forever.
constexpr int kLabelGrown = 1024;
constexpr std::uint32_t kOpenButtons = 0x2 | 0x4;

// Lives in task->work4 from the first call until CorridorRelease, which frees the label, the
// windows and the file it owns.
struct KinderCorridor {
    // 0 set up, 1 walking, 2 door opening, 3 board open, 4 room requested.
    int state = 0;
    int doorTimer = 0;
    // Spot is a door's row or kKinderBoardSpot, -1 for none; previous is the spot the label was
    // last built for.
    int spot = -1, previous = -1;
    AL_MsgFile file{nullptr, 0};
    int labelCounter = 0;
    AL_MsgText* label = nullptr;
    int boardStep = 0;
    // Guards title and body: they are run, drawn and released only while this is true.
    bool windowsMade = false;
    AL_MsgWin title{}, body{};
    Task* doors[kKinderDoors] = {};
};

// The label frames as their growth g stretches them (each field moves by
// delta x g / 16): the small frame (two pieces) opens to both sides first,
// then the wide one (three) runs out to the right to the text's width.
constexpr KinderSpriteRect kSmallBase[2] = {{60, 62, 60, 92, 2568, 2600, 1160, 1672},
                                            {62, 64, 60, 92, 2952, 2984, 1160, 1672}};
constexpr KinderSpriteRect kSmallDelta[2] = {{-8, 0, 0, 0, 0, 0, 0, 0}, {0, 8, 0, 0, 0, 0, 0, 0}};
constexpr KinderSpriteRect kWideBase[3] = {{44, 60, 60, 92, 2568, 2808, 1160, 1672},
                                           {60, 60, 60, 92, 2824, 2824, 1160, 1672},
                                           {60, 76, 60, 92, 2952, 3192, 1160, 1672}};
// The left cap stays put, the middle piece stretches and the right cap slides along with it. At
// growth 132 the middle spans 60..192 and the cap 192..208.
constexpr KinderSpriteRect kWideDelta[3] = {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 16, 0, 0, 0, 0, 0, 0}, {16, 16, 0, 0, 0, 0, 0, 0}};

bool DoubleByte() {
    return TextLanguage == 0;
}

std::uint32_t Pressed() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}

// The open board's step, for those who look at the corridor from outside.
int g_boardStep = 0;

// The text's contents go before the block that holds them; the pointer is then cleared, so a
// second call does nothing.
void FreeLabel(KinderCorridor* c) {
    if (!c->label) return;
    AL_MsgTextFree(c->label);
    KinderDelete(c->label);
    c->label = nullptr;
}

void ReleaseWindows(KinderCorridor* c) {
    if (!c->windowsMade) return;
    AL_MsgWinRelease(&c->title);
    AL_MsgWinRelease(&c->body);
    c->windowsMade = false;
}

// The land manager is deleted even if the work block was never made, and the outside copy of the
// board step returns to 0 so that no open board is reported after the corridor has gone.
void CorridorRelease(Task* task) {
    auto* c = static_cast<KinderCorridor*>(task->work4);
    if (c) {
        FreeLabel(c);
        ReleaseWindows(c);
        AL_MsgFileFree(&c->file);
    }
    KinderDelete(c);
    task->work4 = nullptr;
    g_boardStep = 0;
    if (StageServicesCurrent && StageServicesCurrent->landManagerDelete) StageServicesCurrent->landManagerDelete();
}

// Step 1 opens both windows and queues the title, step 2 waits for the title's queue to empty
// before queuing the body, step 3 waits for the body's queue and closes. The windows also need
// their Exec each frame here, or the queues would not advance.
void BoardStep(KinderCorridor* c) {
    switch (c->boardStep) {
    case 1:
        AL_MsgWinInit(&c->title);
        AL_MsgWinInit(&c->body);
        c->windowsMade = true;
        c->title.x = 160.0f;
        c->title.y = 152.0f;
        c->title.width = 320.0f;
        c->title.height = 30.0f;
        c->title.depth = -1.0f;
        AL_MsgWinShow(&c->title);
        // The colour table is shared: Label sets this entry to white for its own text, so it is
        // set again before the title is queued.
        AL_MsgColorTable[0] = 0x000000FFu;
        if (const char* t = AL_MsgFileText(&c->file, 7))
            AL_MsgWinPutStrEx(kMsgWinCentre | kMsgWinOneLine, &c->title, t, DoubleByte(), 0.0f, 0.0f, 1.0f, 1.0f);
        c->body.x = 160.0f;
        c->body.y = 208.0f;
        c->body.width = 332.0f;
        c->body.height = 108.0f;
        c->body.depth = -1.0f;
        c->body.markColour = 0xFF800000u;
        AL_MsgWinShow(&c->body);
        c->boardStep = 2;
        break;
    case 2:
        if (c->title.queuedCount == 0) {
            AL_MsgColorTable[1] = 0x0000FFFFu;
            if (const char* t = AL_MsgFileText(&c->file, 8)) AL_MsgWinPutStr(t, &c->body, DoubleByte());
            // Splits the body in two: entry 9 is queued behind this wait, and the wait after it
            // holds the window open until the end.
            AL_MsgWinWaitNext(&c->body);
            if (const char* t = AL_MsgFileText(&c->file, 9)) AL_MsgWinPutStr(t, &c->body, DoubleByte());
            AL_MsgWinWaitEnd(&c->body);
            c->boardStep = 3;
        }
        break;
    case 3:
        if (c->body.queuedCount == 0) {
            ReleaseWindows(c);
            c->boardStep = 0;
        }
        break;
    default:
        break;
    }
    if (c->boardStep != 0 && c->windowsMade) {
        AL_MsgWinExec(&c->title);
        AL_MsgWinExec(&c->body);
    }
    // Copied after the step has run, so outside readers see this frame's result.
    g_boardStep = c->boardStep;
}

// The board's panel: 5 x 4 pieces of 74 x 50 from (143, 134), round the title
// window (160, 152, 320 x 30) and the body window (160, 208, 332 x 108); the
// header: 9 pieces of 41 x 16 along its top edge. Ours: the pieces' places
// and colours (a cream panel, the header in the board's label colour).
constexpr int kBoardLeft = 143, kBoardTop = 134, kPanelW = 74, kPanelH = 50, kHeaderW = 41, kHeaderH = 16;
constexpr std::uint32_t kBoardPanelColour = 0xF8ECC8E8u;

void BoardBackdropDisp() {
    KinderBoardPiece pieces[kKinderBoardPanelPieces + kKinderBoardHeaderPieces];
    AL_KinderBoardBackdrop(pieces);
    for (const KinderBoardPiece& p : pieces) AL_KinderDrawRect(p.texture, p.rect, p.rgba);
}

void CorridorDisp(Task* task) {
    const auto* c = static_cast<KinderCorridor*>(task->work4);
    if (!c) return;
    if (c->spot >= 0 && c->label) {
        const std::uint32_t colour = AL_KinderSpotColours[c->spot];
        // Growth is 16 per frame. For a text 100 wide full is 132: counters 0 to 2 draw the small
        // frame, 3 to 8 the wide one, and at 9 the 144 is cut to 132 and the text appears.
        int g = c->labelCounter * 16;
        const int full = c->label->width + 32;
        if (g <= 32) {
            AL_KinderDrawRectsLerp(0, kSmallDelta, kSmallBase, g, 2, colour);
        } else {
            g = std::min(g, full);
            AL_KinderDrawRectsLerp(0, kWideDelta, kWideBase, g, 3, colour);
        }
        // Equality works because the growth was cut to full above; until then the frame is drawn
        // empty.
        if (g == full) AL_MsgTextDraw(c->label, 80.0f, 68.0f, -1.0f);
    }
    if (c->boardStep != 0 && c->windowsMade) {
        BoardBackdropDisp();
        AL_MsgWinDisp(&c->title);
        AL_MsgWinDisp(&c->body);
    }
}

void SetUp(Task* task, KinderCorridor* c) {
    // Every room hides the item icon row; the corridor shows it again.
    AL_ItemIconRowShown = 1;
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTableKinderCo"))) {
        LandDrawEnabled = 1;
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
    }
    // The camera back to its first mode.
    if (AL_Kinder.camera && AL_Kinder.camera->entity) AL_Kinder.camera->entity->mode = 0;
    // The clamp keeps an entry number outside the table from reading past it.
    const KinderCorridorEntry& e = AL_KinderCorridorEntries[std::clamp(AL_Kinder.entry, 0, 6)];
    PlayerSetPosition(0, e.x, 0.0f, e.z);
    if (PlayerEntities[0]) PlayerEntities[0]->rot.y = e.angle;
    AL_KinderHandBackVobi();
    // Undoes the pad lock that Walk sets when a door is opened.
    PadInputLive = 1;
    for (int i = 0; i < kKinderDoors; ++i)
        c->doors[i] = AL_KinderPropCreate(task, AL_KinderDoors[i].prop,
                                          {AL_KinderDoors[i].x, AL_KinderDoors[i].y, AL_KinderDoors[i].z},
                                          AL_KinderDoors[i].angle);
    c->file = AL_MsgFileLoad("MsgAlKinderCo", TextLanguage);
    // With both at -1, Label builds nothing until the player first reaches a spot.
    c->spot = c->previous = -1;
    c->state = 1;
    if (AL_Kinder.vobi) AL_UpdateIcon(AL_Kinder.vobi);
    // Lifted last, once the room is ready; opening a door had set it.
    PauseBlock = 0;
}

// The spot is recomputed only here, so it stays fixed during the door and board states, which
// still rely on it.
void Walk(KinderCorridor* c) {
    const EntityData* p = PlayerEntities[0];
    c->spot = p ? AL_KinderCorridorSpot(p->pos.x, p->pos.z, p->rot.y) : -1;
    if (!(Pressed() & kOpenButtons) || c->spot < 0) return;
    if (c->spot < kKinderBoardSpot) {
        // Nothing, the pause menu included, interrupts the door's 30 frames.
        PadInputLive = 0;
        PauseBlock = 1;
        if (KinderProp* door = AL_KinderPropOf(c->doors[c->spot])) door->state = kKinderPropOpening;
        c->doorTimer = 30;
        // Skips the rest of the growth, since Label no longer runs in state 2; the display cuts
        // the value to the text's width.
        c->labelCounter = kLabelGrown;
        c->state = 2;
    } else {
        PadInputLive = 0;
        // BoardStep runs later in this same frame, so the windows open without a frame's delay.
        c->boardStep = 1;
        c->state = 3;
    }
}

// A change of spot drops the old label and restarts the growth at 0; otherwise the counter rises
// by one per frame. Without a text or memory the label stays null and nothing is drawn.
void Label(KinderCorridor* c) {
    if (c->spot != c->previous) {
        FreeLabel(c);
        if (c->spot >= 0) {
            // The spot number is also the text's entry; entries 7 to 9 belong to the board.
            if (const char* t = AL_MsgFileText(&c->file, c->spot)) {
                AL_MsgColorTable[0] = 0xFFFFFFFFu; // white
                c->label = KinderNew<AL_MsgText>();
                if (c->label) AL_MsgTextCreateStr(t, DoubleByte(), c->label, 640);
            }
        }
        c->labelCounter = 0;
        c->previous = c->spot;
    } else if (c->spot >= 0 && c->labelCounter < kLabelGrown) {
        ++c->labelCounter;
    }
}

} // namespace

// True when the angle is less than a quarter turn either side of the target's direction.
bool AL_KinderFacing(float px, float pz, std::int32_t angle, float tx, float tz) {
    // 10430.38 is 65536 / 2π, turning radians into 65536ths of a turn.
    const auto a = static_cast<std::int32_t>(std::atan2(px - tx, pz - tz) * 10430.38f);
    // The 16-bit cast wraps the difference into half a turn either way. From (0, 80) at angle
    // 0x4000 towards (0, 88.3), a is 0x8000 and the sum -0x10000, which wraps to 0: facing.
    const auto d = static_cast<std::int16_t>(-0x4000 - a - angle);
    return d > -0x4000 && d < 0x4000;
}

int AL_KinderCorridorSpot(float px, float pz, std::int32_t angle) {
    for (const KinderDoorRow& door : AL_KinderDoors) {
        const float dx = px - door.x, dz = pz - door.z;
        if (dx * dx + dz * dz >= kReachSquared) continue;
        if (AL_KinderFacing(px, pz, angle, door.x, door.z)) return static_cast<int>(&door - AL_KinderDoors);
        // The doors stand more than 40 units apart, so no other can be in reach; the board is
        // still tried.
        break;
    }
    const float dx = px - kKinderBoardX, dz = pz - kKinderBoardZ;
    if (dx * dx + dz * dz < kReachSquared && AL_KinderFacing(px, pz, angle, kKinderBoardX, kKinderBoardZ))
        return kKinderBoardSpot;
    return -1;
}

// The work block is made on the first call, and set-up runs in that same call; if the allocation
// fails, the next call tries again.
void AL_KinderCorridorRoom(Task* task) {
    auto* c = static_cast<KinderCorridor*>(task->work4);
    if (!c) {
        c = KinderNew<KinderCorridor>();
        if (!c) return;
        task->work4 = c;
        task->destructor = CorridorRelease;
        task->displayAfterSorted = CorridorDisp;
    }
    switch (c->state) {
    case 0:
        SetUp(task, c);
        break;
    case 1:
        Walk(c);
        Label(c);
        break;
    case 2:
        // Set to 30 in Walk and first lowered on the following frame, so the room is requested on
        // the 30th frame of this state, once only, as state 4 has no case.
        if (--c->doorTimer <= 0) {
            const KinderDoorRow& door = AL_KinderDoors[c->spot];
            AL_KinderRequestRoom(door.room, door.entry);
            c->state = 4;
        }
        break;
    case 3:
        // Checked before BoardStep runs, so walking resumes on the frame after the windows close.
        if (c->boardStep == 0) {
            PadInputLive = 1;
            c->state = 1;
        }
        break;
    default:
        break;
    }
    BoardStep(c);
}

// Fills the caller's array with the panel pieces row by row, then the header. The panel covers
// 143..513 by 134..334; the header ends at 512 and sits above it, at 118..134.
void AL_KinderBoardBackdrop(KinderBoardPiece out[kKinderBoardPanelPieces + kKinderBoardHeaderPieces]) {
    // Each piece takes its texture whole.
    auto piece = [](int texture, int left, int top, int w, int h, std::uint32_t rgba) {
        return KinderBoardPiece{texture,
                                {static_cast<std::int16_t>(left), static_cast<std::int16_t>(left + w),
                                 static_cast<std::int16_t>(top), static_cast<std::int16_t>(top + h), 0, 4095, 0, 4095},
                                rgba};
    };
    int n = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            out[n++] = piece(8, kBoardLeft + col * kPanelW, kBoardTop + row * kPanelH, kPanelW, kPanelH,
                             kBoardPanelColour);
    for (int i = 0; i < kKinderBoardHeaderPieces; ++i)
        out[n++] = piece(9, kBoardLeft + i * kHeaderW, kBoardTop - kHeaderH, kHeaderW, kHeaderH,
                         AL_KinderSpotColours[kKinderBoardSpot]);
}

int AL_KinderCorridorBoardStep() { return g_boardStep; }
