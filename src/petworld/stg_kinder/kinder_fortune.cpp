// The fortune teller's room: the talk as a state machine over the message
// window, the YES/NO choices, divining a name from the name list, the name
// board, storing the name; the fortune teller's motions and the camera that
// closes in while it divines.
#include "src/petworld/stg_kinder/kinder_fortune.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/qz_motion_draw.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/stg_kinder/item_icon_row.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_camera.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_master.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/stg_kinder/kinder_room_kit.h"
#include "src/petworld/stg_kinder/kinder_rooms.h"
#include "src/petworld/stg_kinder/kinder_window.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/save/save_record.h"
#include "src/stage_module/stage_services.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Runs a scripted conversation that ends with a name written into the creature's record. Each
// frame AL_FortuneExec advances the state first, then the camera, the figure's motion, the message
// window, the open choice and the name board. A state queues messages and moves on, and a later
// state waits for the queue to empty or for an answer before it acts. The candidate name lives in
// the board's name buffer, whether it was drawn from the list or typed, and reaches the record
// through StoreName. The camera and the motions read the state number, so renumbering states
// affects them too.
constexpr int kNameOffset = 18;
constexpr int kSeCursor = 0x8000, kSeConfirm = 0x1007;

constexpr const char* kObject = "object_al_kinder_fortune";
// Indexed by the motion number in the work; kShapes must keep the same order, since a figure takes
// its shape motion by the same number.
constexpr const char* kMotions[4] = {"motion_al_kinder_fortune_idle", "motion_al_kinder_fortune_a",
                                     "motion_al_kinder_fortune_divine", "motion_al_kinder_fortune_show"};
// Each motion's shape motion, which morphs the figure's models as it moves.
constexpr const char* kShapes[4] = {"shape_al_kinder_fortune_idle", "shape_al_kinder_fortune_a",
                                    "shape_al_kinder_fortune_divine", "shape_al_kinder_fortune_show"};
// The prop beside the figure: its eight frames are a motion of ours.
constexpr const char* kProp = "object_al_kinder_fortune_prop";
constexpr const char* kPropMotion = "motion_al_kinder_fortune_prop";

bool DoubleByte() {
    return TextLanguage == 0;
}

std::uint32_t Pressed() {
    return PadSource[0] ? PadSource[0]->pressed : 0u;
}

// The divisor keeps the result below 1 as long as Rand stays below 32768; Divine and state 16 rely
// on that to keep their scaled picks in range.
float Rand01() {
    return static_cast<float>(platform::crt::Rand()) / 32768.0f;
}

VobiRecord* RecordOf(Task* creature) {
    return AL_KinderRecordOf(creature);
}

void CursorSound() {
    SePlayTimed(kSeCursor, &LogicFrameCounter, 0, 50, 1);
}

void Queue(AL_FortuneWork* w, const std::string& text) {
    AL_MsgWinPutStr(text.c_str(), &w->window, DoubleByte());
}

// An entry without text queues nothing, so the conversation goes on without it.
void Say(AL_FortuneWork* w, int entry) {
    AL_MsgColorTable[0] = 0xFFFFFFFFu;
    if (const char* text = AL_MsgFileText(&w->file, entry)) Queue(w, text);
}

// The name goes from record bytes to font codes and then to text in the window's encoding, is
// wrapped in control bytes and put in place of the entry's %s. If the conversion fails the name is
// shown as empty.
void SayName(AL_FortuneWork* w, int entry) {
    std::uint16_t codes[16];
    char shown[64];
    AL_MsgNameToCodes(reinterpret_cast<const std::uint8_t*>(w->board.name), codes, 16);
    if (AL_MsgCodesToStr(DoubleByte(), codes, shown, sizeof shown) < 0) shown[0] = 0;
    const std::string name = AL_FortuneNameText(shown, TextLanguage);
    AL_MsgColorTable[1] = 0x00FFFFFFu;
    AL_MsgColorTable[0] = 0xFFFFFFFFu;
    if (const char* text = AL_MsgFileText(&w->file, entry)) Queue(w, AL_FortuneFormat(text, name.c_str()));
}

void Wait(AL_FortuneWork* w) {
    AL_MsgWinWaitNext(&w->window);
}

// Closes a conversation: the hide item is queued behind the final wait, so the window goes away
// after the last message.
void End(AL_FortuneWork* w) {
    AL_MsgWinWaitEnd(&w->window);
    AL_MsgWinQueue(&w->window, {kMsgWinHideItem, 0, 0, nullptr, 0, 0, 0, 0, 0});
}

// True once every queued window item has been consumed. States use it to hold back until the
// player has gone through the messages.
bool Idle(const AL_FortuneWork* w) {
    return w->window.queuedCount == 0;
}

// Builds two buttons and two labels that all point at w->choice for their highlight, so the work
// must outlive these tasks. The answer is 0 for the upper row and 1 for the lower; -1 means the
// cursor is not placed yet.
void ChoiceOpen(AL_FortuneWork* w) {
    w->choiceMade = 0;
    w->choice = -1;
    const KinderSelection source = {0xFFEE6400u, &w->choice};
    for (int i = 0; i < 2; ++i) {
        const KinderWindowRect rect{465.0f, 171.0f + 33.0f * i, -4.8f, 0xFFD69F78u, 121.0f, 26.0f};
        w->options[i] = AL_KinderButtonCreate(w->room, i, rect, &source);
        KinderPMessageDesc d;
        d.flags = kKinderPMsgLit | kKinderPMsgCentred | kKinderPMsgLiteral;
        d.lightValue = static_cast<std::uint8_t>(i);
        d.colour = 0xFF000000u;
        d.litColour = 0xFFFFFFFFu;
        d.selection = &w->choice;
        d.x = 525.0f;
        d.y = 183.0f + 33.0f * i;
        d.depth = -4.7f;
        d.scale = 1.0f;
        d.widthLimit = 121.0f;
        // Entries 31 and 32 hold the two answers; the English words stand in when the file lacks
        // them.
        const char* text = AL_MsgFileText(&w->file, 31 + i);
        d.text = text ? text : (i == 0 ? "YES" : "NO");
        w->labels[i] = AL_KinderPMessageCreate(w->room, d);
    }
}

void ChoiceStep(AL_FortuneWork* w) {
    // choiceMade doubles as the sign that no choice is open, which is why SetUp starts it at 1.
    if (w->choiceMade != 0) return;
    if (w->choice < 0) w->choice = 0;
    const std::uint32_t press = MenuPress[0];
    // 0x10 moves up and 0x20 down, stopping at the ends without wrapping round.
    if ((press & 0x10) && w->choice > 0) {
        --w->choice;
        CursorSound();
    } else if ((press & 0x20) && w->choice < 1) {
        ++w->choice;
        CursorSound();
    }
    if (Pressed() & 0x4) {
        // The tasks are told to delete themselves and the pointers are dropped at once. w->choice
        // keeps its value, since the state step reads the answer from it on the next frame.
        for (Task*& t : w->options) {
            if (t) t->exec = TaskDelete;
            t = nullptr;
        }
        for (Task*& t : w->labels) {
            if (t) t->exec = TaskDelete;
            t = nullptr;
        }
        w->choiceMade = 1;
        SePlay(kSeConfirm);
    }
}

void StoreName(AL_FortuneWork* w) {
    if (VobiRecord* r = RecordOf(w->creature)) AL_FortuneStoreNameIn(r->bytes + kNameOffset, w->board.name);
    GameAchievementUnlock(2, AchievementControllerWord());
}

void BoardStep(AL_FortuneWork* w) {
    const AL_FortuneBoardSounds s = AL_FortuneBoardStep(&w->board, MenuPress[0], Pressed());
    if (s.move) CursorSound();
    if (s.action) SePlay(s.action);
}

// The divining draws a name from the list; without names there is nothing
// to divine and the fortune teller offers the board at once.
void Divine(AL_FortuneWork* w) {
    // Scales the random fraction to a list position: 0.5 with 30 names picks entry 15. An entry
    // that is missing or empty fails the copy and takes the same way out as an empty list; state
    // 11 then opens the choice after the question.
    const int index = static_cast<int>(Rand01() * static_cast<float>(w->nameCount));
    if (w->nameCount <= 0 || !AL_FortuneCopyName(&w->names, index, w->board.name)) {
        w->board.name[0] = 0;
        Say(w, 20);
        w->state = 11;
        return;
    }
    Say(w, 11);
    Wait(w);
    Say(w, 12);
    Wait(w);
    w->state = 5;
}

void Greet(AL_FortuneWork* w) {
    // From here on the window is stepped and drawn. All the greeting's messages are queued in this
    // one frame, and the next state waits for them where it needs to.
    w->windowActive = true;
    for (int entry = 0; entry < 3; ++entry) {
        Say(w, entry);
        Wait(w);
    }
    // The body class by the record: an egg's task has no creature work to
    // ask (egg class 0, child class 1).
    const VobiRecord* r = RecordOf(w->creature);
    // Without a record the type is -1, which reaches the last branch below as an unnamed creature.
    // No creature task, or type 1, leads to the farewell in state 17.
    const int type = r ? r->bytes[vobi::kType] : -1;
    if (!w->creature) {
        Say(w, 10);
        Wait(w);
        w->state = 17;
    } else if (type == 1) {
        Say(w, 9);
        Wait(w);
        Say(w, 10);
        Wait(w);
        // A nonzero first byte means the creature already has a name, so the player is asked
        // before a new one is divined.
        w->state = 17;
    } else if (r && r->bytes[kNameOffset] != 0) {
        Say(w, 3);
        Wait(w);
        Say(w, 4);
        w->state = 2;
    } else {
        const bool child = type == 2;
        Say(w, child ? 5 : 7);
        Wait(w);
        Say(w, child ? 6 : 8);
        Wait(w);
        w->state = 4;
    }
}

void SetUp(AL_FortuneWork* w) {
    AL_ItemIconRowShown = 0;
    w->file = AL_MsgFileLoad("MsgAlKinderFo", TextLanguage);
    // There are two name lists, one for language 0 and one shared by the other languages, while
    // the messages load for the exact language.
    w->names = AL_MsgFileLoad("MsgAlKinderFoName", TextLanguage == 0 ? 0 : 1);
    w->nameCount = AL_FortuneNameCount(&w->names);
    AL_KinderLitLandStart("objLandTableKinderFo");
    w->distance = 18.0f;
    w->distanceStep = 0.0f;
    // The camera position is filled in before the callback is installed, so the callback has valid
    // values from its first call. It takes the level above the current top, which
    // AL_FortuneRelease gives back.
    AL_KinderCamera = {true, {0.0f, 6.0f, w->distance}, 0, 0};
    CameraSetUserFunc(0, CameraGetTopLevel(0) + 1, AL_KinderCameraRequestFunc);
    AL_KinderSuspendPlayer();
    PadInputLive = 1;
    w->choiceMade = 1;
    w->board.active = false;
    AL_MsgWinInit(&w->window);
    w->windowMade = true;
    w->window.x = 64.0f;
    w->window.y = 373.0f;
    w->window.width = 512.0f;
    w->window.height = 52.0f;
    w->window.depth = -5.8f;
    AL_MsgWinShow(&w->window);
    w->creature = AL_Kinder.vobi;
    w->blending = false;
    // Motion 0 with no blend running, so the figure starts in its idle loop.
    w->motion = w->previousMotion = 0;
    w->phase = 0;
    w->weight = w->frame = w->previousFrame = 0.0f;
    AL_KinderBannerIndex = 5;
    AL_KinderBannerColour = 0xBB17C4FFu;
}

} // namespace

// The main path is 4 (draw), 5 and 6 (reveal), 7 and 8 (accept?), 16 and 19 (leave). A refusal in
// 8 leads to 9 and 10, where yes draws again and no leads to 11 and 12, the offer of the name
// board in 13 to 15. State 18 is the farewell without a name stored, and 17 the one for a creature
// that cannot be served.
void AL_FortuneStateStep(AL_FortuneWork* w) {
    switch (w->state) {
    case 0:
        SetUp(w);
        w->state = 1;
        break;
    case 1:
        Greet(w);
        break;
    case 2:
    case 7:
    case 9:
    case 11:
        // Once the question has been read the choice opens and the next number handles its answer
        // (2 to 3, 7 to 8, 9 to 10, 11 to 12), so these pairs must stay adjacent.
        if (Idle(w)) {
            ChoiceOpen(w);
            ++w->state;
        }
        break;
    case 3:
        if (w->choiceMade) w->state = w->choice == 0 ? 4 : 18;
        break;
    case 4:
        if (Idle(w)) Divine(w);
        break;
    case 5:
        // States 5 and 6 last as long as their messages, and the camera closes in and the figure
        // divines or shows meanwhile.
        if (Idle(w)) {
            Say(w, 13);
            Wait(w);
            w->state = 6;
        }
        break;
    case 6:
        if (Idle(w)) {
            SayName(w, 14);
            w->state = 7;
        }
        break;
    case 8:
        if (!w->choiceMade) break;
        if (w->choice == 0) {
            StoreName(w);
            SayName(w, 15);
            Wait(w);
            Say(w, 16);
            Wait(w);
            w->state = 16;
        } else {
            Say(w, 17);
            Wait(w);
            Say(w, 18);
            w->state = 9;
        }
        break;
    case 10:
        if (!w->choiceMade) break;
        if (w->choice == 0) {
            Say(w, 19);
            Wait(w);
            w->state = 4;
        } else {
            Say(w, 20);
            w->state = 11;
        }
        break;
    case 12:
        if (w->choiceMade) w->state = w->choice == 0 ? 13 : 18;
        break;
    case 13: {
        // The old message is cleared before the board opens. The board starts from the name in the
        // record, or from none if there is no record.
        AL_MsgWinQueue(&w->window, {kMsgWinClearItem, 0, 0, nullptr, 0, 0, 0, 0, 0});
        const VobiRecord* r = RecordOf(w->creature);
        AL_FortuneBoardOpen(&w->board, r ? r->bytes + kNameOffset : nullptr);
        w->state = 14;
        break;
    }
    case 14:
        // Result 1 asks for confirmation of the typed name, result 2 returns to the question of
        // state 9, and anything else keeps waiting. The choice is opened here directly, in the
        // same step as its question, so the state goes straight to 15.
        if (w->board.result == 1) {
            SayName(w, 21);
            ChoiceOpen(w);
            w->state = 15;
        } else if (w->board.result == 2) {
            Say(w, 29);
            Wait(w);
            Say(w, 18);
            w->state = 9;
        }
        break;
    case 15:
        if (!w->choiceMade) break;
        if (w->choice == 0) {
            StoreName(w);
            Say(w, 22);
            Wait(w);
            w->state = 16;
        } else {
            Say(w, 29);
            Wait(w);
            Say(w, 18);
            w->state = 9;
        }
        break;
    case 16: {
        // Picks one of three closing lines: 0.5 * 3 gives 1 and so entry 24, while 0 falls through
        // to entry 23.
        const int r = static_cast<int>(Rand01() * 3.0f);
        SayName(w, r == 1 ? 24 : r == 2 ? 25 : 23);
        Wait(w);
        Say(w, 26);
        End(w);
        w->state = 19;
        break;
    }
    case 17:
    case 18:
        Say(w, w->state == 17 ? 27 : 29);
        Wait(w);
        Say(w, w->state == 17 ? 28 : 30);
        End(w);
        w->state = 19;
        break;
    case 19:
        if (Idle(w)) {
            // Room 1 is the corridor. State 20 has no case, so the request is made once and the
            // room then idles until it is replaced.
            AL_KinderRequestRoom(1, 6);
            w->state = 20;
        }
        break;
    default:
        break;
    }
}

namespace {

void StartBlend(AL_FortuneWork* w, int motion) {
    // The outgoing motion and its frame are saved before being overwritten, because the blend
    // holds them as its second pose. The weight starts at 1 and falls to 0, when the new motion
    // stands alone.
    w->previousMotion = w->motion;
    w->previousFrame = w->frame;
    w->motion = static_cast<std::int8_t>(motion);
    w->weight = 1.0f;
    w->frame = 0.0f;
    w->phase = 0;
    w->blending = true;
}

// The weight lost per step: 0.2 takes about 5 steps, 0.1 about 10 and 0.05 about 20. A new
// transition needs a rate here, since AL_FortuneMotionStep ends a blend when the weight reaches 0.
float BlendRate(int from, int to) {
    if ((from == 0 && (to == 1 || to == 2)) || (from == 1 && (to == 0 || to == 2)) || (from == 2 && to == 0))
        return 0.2f;
    if (from == 2 && to == 3) return 0.1f;
    if (from == 3 && to == 0) return 0.05f;
    return 0.0f;
}

// The frame of a motion that swings between two frames.
void Swing(AL_FortuneWork* w, float step, float low, float high) {
    // The turn comes after the limit is reached, so the frame may pass either end by up to one
    // step. A motion starting below the low frame simply climbs into the range.
    if (w->phase == 0) {
        w->frame += step;
        if (w->frame >= high) w->phase = 1;
    } else {
        w->frame -= step;
        if (w->frame < low) w->phase = 0;
    }
}

void FortuneRelease(Task* task) {
    auto* w = static_cast<AL_FortuneWork*>(task->work4);
    // The window, camera level and files are released while the work still exists; only then is it
    // deleted and the task's pointer cleared.
    if (w) AL_FortuneRelease(w);
    KinderDelete(w);
    task->work4 = nullptr;
}

const qzMotion* MotionOf(const char* const* names, int n) {
    // A number outside 0 to 3, such as the -1 from AL_FortunePoseOf, gives null rather than
    // reading past the table.
    return n >= 0 && n < 4 ? static_cast<const qzMotion*>(StageSymbol(names[n])) : nullptr;
}

// The figure posed by its motion and morphed by that motion's shape motion,
// or, while two motions blend, by both mixed by the blend weight.
void FigureDisp(Task* task) {
    const auto* w = static_cast<const AL_FortuneWork*>(task->work4);
    if (!w) return;
    const AL_FortunePose pose = AL_FortunePoseOf(*w);
    const auto* object = static_cast<const qzObject*>(StageSymbol(kObject));
    const qzMotion* motion = MotionOf(kMotions, pose.a);
    // The push is tested last, so an early return leaves no matrix on the stack.
    if (!object || !motion || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, 0.0f, 3.61f, -6.0f);
    const qzMotion* shape = MotionOf(kShapes, pose.a);
    const qzMotion* previous = pose.blend ? MotionOf(kMotions, pose.b) : nullptr;
    if (previous) {
        const qzMotionBlend blend = {motion, previous, pose.frameA, pose.frameB};
        const qzMotion* previousShape = MotionOf(kShapes, pose.b);
        const qzShapeBlend shapes = {shape, previousShape, pose.frameA, pose.frameB};
        // Shapes are blended only when both motions have one; with one missing, the figure is
        // still posed but not morphed.
        qzObjectDrawMotionBlendShape(object, &blend, shape && previousShape ? &shapes : nullptr, pose.factor,
                                     qzChunkModelDrawClipped, 0);
    } else {
        qzObjectDrawShapeMotion(motion, shape, object, pose.frameA, qzChunkModelDrawClipped, 0);
    }
    qzMtxPop();
}

void FortuneDisp(Task* task) {
    const auto* w = static_cast<const AL_FortuneWork*>(task->work4);
    if (!w) return;
    const auto* prop = static_cast<const qzObject*>(StageSymbol(kProp));
    const auto* propMotion = static_cast<const qzMotion*>(StageSymbol(kPropMotion));
    if (prop && propMotion && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, -2.8f, 3.6f, -3.17f);
        qzObjectDrawMotion(prop, propMotion, static_cast<float>(w->propFrame));
        qzMtxPop();
    }
    AL_KinderBannerDisp();
    if (w->windowActive && w->windowMade) {
        const float sw = static_cast<float>(ScreenWidth), sh = static_cast<float>(ScreenHeight);
        // How much wider the screen is than 4:3. At 1920 x 1080 it is 3 / 2.25 = 1.33, which
        // stretches the dark strip from about -107 to 747 so that it reaches both screen edges.
        const float wide = sh > 0.0f ? (sw / 640.0f) / (sh / 480.0f) : 1.0f;
        // The strip lies at the message bar's priority.
        AL_KinderDrawQuad(0x00000080u, -320.0f * (wide - 1.0f), 640.0f + 320.0f * (wide - 1.0f), 368.0f, 438.0f,
                          0.1f);
        AL_MsgWinDisp(&w->window);
    }
    AL_FortuneBoardDisp(&w->board);
}

} // namespace

// A small formatter used instead of printf, so message text can never read arguments that were not
// passed. The first %s takes the insert, a later one is copied as it stands, and %% becomes a
// single %: "100%% %s" with "Bo" gives "100% Bo".
std::string AL_FortuneFormat(const char* text, const char* insert) {
    std::string out;
    bool inserted = false;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !inserted) {
            out += insert ? insert : "";
            inserted = true;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string AL_FortuneNameText(const char* name, int language) {
    const std::string n = name ? name : "";
    if (language == 0) return std::string("\xFF\x11") + n + "\xFF\x10";
    // Languages other than 0 need each control pair enclosed in the bytes 0x0E and 0x0F.
    return std::string("\x0E\xFF\x11\x0F") + n + "\x0E\xFF\x10\x0F";
}

int AL_FortuneNameCount(const AL_MsgFile* names) {
    return names && names->data ? AL_MsgFileCount(names) : 0;
}

bool AL_FortuneCopyName(const AL_MsgFile* names, int index, char name[8]) {
    // Cleared first, so a failed copy leaves an empty name rather than the previous one.
    name[0] = 0;
    if (index < 0 || index >= AL_FortuneNameCount(names)) return false;
    const char* text = AL_MsgFileText(names, index);
    if (!text) return false;
    std::size_t n = 0;
    // Longer names are cut at kBoardNameMax bytes; with the terminator that must fit the 8-byte
    // buffer.
    while (n < kBoardNameMax && text[n])
        ++n;
    std::memcpy(name, text, n);
    name[n] = 0;
    return n > 0;
}

void AL_FortuneStoreNameIn(std::uint8_t* record18, const char* name) {
    // The whole field is zeroed first so that no tail of a longer old name remains. A name of full
    // length fills the field without a terminator, so readers must stop at kBoardNameMax.
    std::memset(record18, 0, kBoardNameMax);
    const std::size_t n = name ? strnlen(name, kBoardNameMax) : 0;
    std::memcpy(record18, name, n);
}

void AL_FortuneCameraStep(AL_FortuneWork* w) {
    const float target = w->state == 5 ? 14.0f : w->state == 6 ? 10.0f : 18.0f;
    const float gap = target - w->distance;
    // The wanted speed is a tenth of the gap's whole units, so it drops to 0 within one unit of
    // the target. The clamps let the speed change by at most 0.01 a frame and cap it at 0.5. Going
    // from 18 to 14 the wish is -0.4, but the first step is -0.01 and the second -0.02.
    float step = (gap > 0.0f ? 1.0f : gap < 0.0f ? -1.0f : 0.0f) * std::floor(std::fabs(gap)) * 0.1f;
    step = std::clamp(step, w->distanceStep - 0.01f, w->distanceStep + 0.01f);
    step = std::clamp(step, -0.5f, 0.5f);
    w->distanceStep = step;
    w->distance += step;
    AL_KinderCamera = {true, {0.0f, 6.0f, w->distance}, 0, 0};
}

AL_FortunePose AL_FortunePoseOf(const AL_FortuneWork& w) {
    // Numbers outside the four motions become -1. Such a current motion draws no figure, and such
    // a previous one turns the blend off.
    const auto valid = [](int m) { return m >= 0 && m <= 3 ? m : -1; };
    AL_FortunePose pose{};
    pose.a = valid(w.motion);
    pose.frameA = w.frame;
    pose.b = valid(w.previousMotion);
    pose.frameB = w.previousFrame;
    pose.blend = w.blending && pose.b >= 0;
    pose.factor = pose.blend ? w.weight : 0.0f;
    return pose;
}

void AL_FortuneMotionStep(AL_FortuneWork* w) {
    // Both frames stand still during a blend, and a change of state has to wait until it is over.
    if (w->blending) {
        w->weight -= BlendRate(w->previousMotion, w->motion);
        if (w->weight <= 0.0f) w->blending = false;
        return;
    }
    if (w->state == 5) {
        if (w->motion != 2) StartBlend(w, 2);
        else Swing(w, 0.15f, 2.0f, 11.0f);
        return;
    }
    if (w->state == 6) {
        if (w->motion != 3) {
            StartBlend(w, 3);
            // Set after StartBlend, which resets the frame to 0; the showing motion is held
            // between frames 12 and 14 for as long as state 6 lasts.
            w->frame = 12.0f;
        } else {
            Swing(w, 0.1f, 12.0f, 14.0f);
        }
        return;
    }
    switch (w->motion) {
    case 0:
        // One idle loop takes about 80 steps, and at its end there is a one in ten chance of
        // playing motion 1 once.
        w->frame += 0.15f;
        if (w->frame >= 12.0f) {
            w->frame = 0.0f;
            if (Rand01() < 0.1f) StartBlend(w, 1);
        }
        break;
    case 1:
        w->frame += 0.12f;
        if (w->frame >= 20.0f) StartBlend(w, 0);
        break;
    case 3:
        // Once state 6 is left, the showing motion plays on from its held frame to 19 and then
        // returns to idle.
        w->frame += 0.1f;
        if (w->frame >= 19.0f) StartBlend(w, 0);
        break;
    default:
        // Reached by the divining motion when state 5 ends without going on to state 6's showing
        // motion, and by unknown numbers; both go back to idle.
        StartBlend(w, 0);
        break;
    }
}

void AL_FortuneExec(AL_FortuneWork* w) {
    // Going first lets the camera and motion follow the new state in the same frame. An answer
    // given in ChoiceStep or on the board is therefore seen by the state step one frame later.
    AL_FortuneStateStep(w);
    if (w->state == 0 || !w->windowMade) return;
    AL_FortuneCameraStep(w);
    w->propFrame = static_cast<std::uint8_t>((w->propFrame + 1) % 8);
    AL_FortuneMotionStep(w);
    if (w->windowActive) AL_MsgWinExec(&w->window);
    ChoiceStep(w);
    if (w->board.active) BoardStep(w);
}

void AL_FortuneRelease(AL_FortuneWork* w) {
    if (w->windowMade) AL_MsgWinRelease(&w->window);
    w->windowMade = false;
    // Releases whichever level is on top, so a camera level pushed above this room's must be gone
    // by now.
    CameraReleaseLevel(0, CameraGetTopLevel(0));
    AL_KinderLitLandEnd();
    AL_MsgFileFree(&w->names);
    AL_MsgFileFree(&w->file);
}

void AL_KinderFortuneRoom(Task* task) {
    auto* w = static_cast<AL_FortuneWork*>(task->work4);
    if (!w) {
        // The first call creates the work and hooks up the callbacks, then runs the first step at
        // once, so SetUp has been through before anything is drawn. If the allocation fails
        // nothing is hooked up and the next call tries again.
        w = KinderNew<AL_FortuneWork>();
        if (!w) return;
        task->work4 = w;
        w->room = task;
        task->destructor = FortuneRelease;
        task->display = FigureDisp;
        task->displayAfterSorted = FortuneDisp;
    }
    AL_FortuneExec(w);
}
