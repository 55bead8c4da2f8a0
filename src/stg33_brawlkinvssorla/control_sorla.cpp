// Stage 33's rival control.
#include "src/stg33_brawlkinvssorla/control_sorla.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/figure/brawlkin/brawlkin.h"
#include "src/object/o_messenger.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "src/stg33_brawlkinvssorla/stg33_updraft.h"

#include <cmath>
#include <cstdlib>

namespace {

// The rival is player slot 1. This file drives it by writing that slot's pad state, so the index
// serves pads, works, entities and special levels alike.
constexpr int kRival = 1;
constexpr std::uint16_t kContact = kEntityOnGround | kEntityOnObject;
constexpr qzVector kCentre = {0.0f, 0.0f, 0.0f};

// Entry 0 is Brawlkin's list and entry 1 Sorla's; ControlSorlaCreate fills them and TitleRelease
// frees them.
qzTexList* g_titleTex[2];
// Both records are passed to the camera by address, so they have static storage and outlast the
// functions that fill them.
CameraBossInitRecord g_introCamera;
CameraBossRecord g_battleCamera;

constexpr BossTitleLetter L(std::uint32_t id, std::int16_t width = 16, std::int16_t texWidth = 16) {
    return {id, width, 16, 0, texWidth, 16};
}
// The first letter names its picture id and the others say kTitleNextId, so the order matters. The
// lengths of both tables must agree with the 8 and 5 in SorlaTitleDesc.
BossTitleLetter g_hunterLetters[8] = {L(kSorlaTitleFirstId[0]), L(kTitleNextId), L(kTitleNextId, 18, 32),
                                      L(kTitleNextId),          L(kTitleNextId), L(kTitleNextId),
                                      L(kTitleNextId),          L(kTitleNextId)};
BossTitleLetter g_batLetters[5] = {L(kSorlaTitleFirstId[1]), L(kTitleNextId), L(kTitleNextId, 18, 32), L(kTitleNextId),
                                   L(kTitleNextId)};
BossTitleDesc g_descs[2];

ControlSorlaWork* WorkOf(Task* task) { return static_cast<ControlSorlaWork*>(task->work4); }

float Power() { return PlayerWorks[kRival]->walkerHealth; }
std::uint16_t Invulnerable() { return PlayerEntities[kRival]->counter; }
bool Grounded(const EntityData* e) { return (e->flags & kContact) != 0; }
// Reads the flags of the frame before, so it can differ from Grounded on the frame of a take-off
// or landing.
bool WasGrounded(const PlayerWork* w) { return (w->prevEntityFlags & kContact) != 0; }

float Dist(const EntityData* a, const EntityData* b) {
    const float dx = a->pos.x - b->pos.x, dy = a->pos.y - b->pos.y, dz = a->pos.z - b->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
float HDist(const EntityData* a, const EntityData* b) {
    const float dx = a->pos.x - b->pos.x, dz = a->pos.z - b->pos.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A fresh press needs both arrays set. HoldJump clears the pressed one, so that a button kept down
// does not count as pressed anew.
void PressJump() { ButtonAPressed[kRival] = ButtonAHeld[kRival] = 1; }
void HoldJump() {
    ButtonAPressed[kRival] = 0;
    ButtonAHeld[kRival] = 1;
}
void ReleaseJump() { ButtonAPressed[kRival] = ButtonAHeld[kRival] = 0; }
void HoldAction() {
    ButtonBXPressed[kRival] = 0;
    ButtonBXHeld[kRival] = 1;
}

// The duration is left as it was, so a state entered this way may run on its predecessor's.
// ControlSorla raises the count after the step, so the new state's first step normally sees a
// count of 1.
void Enter(ControlSorlaWork* w, std::int8_t state) {
    w->count = 0;
    w->state = state;
}
// With base 120 and spread 360, a random draw of 0.5 gives 300 frames.
void EnterFor(ControlSorlaWork* w, std::int8_t state, float base, float spread) {
    Enter(w, state);
    w->duration = static_cast<std::int16_t>(base + spread * RivalRandom());
}

bool AttackCheck(const EntityData* p1, const EntityData* p2) {
    return Stg33RivalInReach(p1, p2) && Stg33PlayerOpening(p1, p2);
}

// The press is made on entry, because the jump state itself only holds the button.
void JumpAttack(ControlSorlaWork* w) {
    Enter(w, kSorlaJump);
    PressJump();
}

// The larger of |x| and |z| tells which pair of walls is nearer, and the yaw picks one of two
// opposite stick angles along it. At x = 140, z = 20 and yaw 0x1000 the stick goes to 0x4000. The
// 16-bit casts keep the difference within half a turn.
void WallRun(const EntityData* p2) {
    const auto yaw = static_cast<std::int16_t>(p2->rot.y);
    if (std::fabs(p2->pos.z) < std::fabs(p2->pos.x))
        RivalStick(std::abs(static_cast<int>(yaw)) < 0x4000 ? 0x4000 : -0x4000, 1.0f);
    else
        RivalStick(std::abs(static_cast<int>(static_cast<std::int16_t>(0x4000 - p2->rot.y))) < 0x4000 ? 0 : -0x8000,
                   1.0f);
}

// Sets the stick for the chase and wounded states. The updraft comes before the player's position;
// without it, a rival that does not yet face the player turns first.
void Steer(const ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (w->updraft == 1)
        WallRun(p2);
    else if (Stg33FacesTarget(p1, p2))
        RivalAim(p2, p1->pos, 1.0f);
    else
        RivalTurnToward(p1, p2);
}

// The choice goes by characterId, while the title card and the intro voice go by physicsKind.
// Another character stays silent.
void SpecialVoice(int hunterClip, int batClip) {
    const int id = PlayerWorks[kRival]->characterId;
    if (id == kCharBrawlkin) RivalVoiceInterrupt(hunterClip);
    if (id == kCharSorla) RivalVoiceInterrupt(batClip);
}

// The second of the three levels marks this special. The lock of 120 set last is what Special2Step
// waits on.
void StartSpecial2(ControlSorlaWork* w) {
    Enter(w, kSorlaSpecial2);
    SpecialLevel[kRival][0] = 0;
    SpecialLevel[kRival][1] = 1;
    SpecialLevel[kRival][2] = 0;
    SpecialVoice(2113, 2200);
    RivalSpecialLock = 120;
}

// The special states' end: the opening again during the updraft, else circling.
void SpecialDone(ControlSorlaWork* w, float spread) {
    // The count is cleared here by hand, because the press comes between that and the choice of
    // state.
    w->count = 0;
    RivalPressAction();
    if (w->updraft == 1) {
        w->state = kSorlaOpening;
        w->duration = 120;
    } else {
        w->state = kSorlaCircle;
        w->duration = static_cast<std::int16_t>(120.0f + spread * RivalRandom());
    }
}

void Intro(ControlSorlaWork* w, const EntityData* p2) {
    // Both controls go off here, and IntroStep turns on player 1's alone.
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
    PauseBlock = 1;
    w->state = kSorlaIntro;
    // Equal to the title card's time in SorlaTitleDesc; change the two together.
    w->duration = 480;
    const int kind = PlayerWorks[kRival]->physicsKind;
    qzTexList* pictures = kind == kCharBrawlkin ? g_titleTex[0] : kind == kCharSorla ? g_titleTex[1] : nullptr;
    if (const BossTitleDesc* d = SorlaTitleDesc(kind, pictures)) BossTitleCreate(nullptr, d);
    // The point lies 7.5 above the box's floor, under the rival. The camera records get its
    // address, so the work must outlive their use, and PointFollow leaves it alone until the intro
    // is over.
    w->point = {p2->pos.x, kStg33BoxMin.y + 7.5f, p2->pos.z};
    // Half a turn from the rival's yaw, masked to 0 to 0xFFFF: a yaw of 0x2000 becomes 0xA000.
    g_introCamera = {1.0f, static_cast<std::int32_t>((p2->rot.y - 0x8000) & 0xFFFF), &w->point, 160.0f, 10.0f, 0x6000};
    CameraPushBossInit(&g_introCamera, 0);
}

void IntroStep(ControlSorlaWork* w) {
    if (w->count > w->duration) {
        if (!w->once) {
            w->once = 1;
            // The hint appears only after a retry, and its text depends on whether player 1 is
            // Sorla. `once` is cleared again when ControlSorla resets the battle.
            if (RetryCount != 0) {
                const qzVector at = {0.0f, 300.0f, 0.0f};
                MsgerCreate(2, nullptr, &at, 0, RivalHintMessage(PlayerWorks[0]->characterId == kCharSorla));
            }
        }
        PlayerControlEnabled[0] = 1;
        PauseBlock = 0;
        Enter(w, kSorlaOpening);
        w->duration = 60;
        // The intro camera must come off before the battle camera goes on, since this releases
        // whichever is on top.
        CameraReleaseTop(0);
        g_battleCamera = {};
        g_battleCamera.boss = &w->point;
        g_battleCamera.distance = 70.0f;
        g_battleCamera.height = 50.0f;
        g_battleCamera.adjust = 10;
        g_battleCamera.collision = 1;
        g_battleCamera.autoFlag = 0;
        g_battleCamera.weight = 0.5f;
        g_battleCamera.lift = 0.0f;
        CameraPushBossPoint(0, &g_battleCamera);
    } else if (w->count == 120) {
        const int kind = PlayerWorks[kRival]->physicsKind;
        if (kind == kCharBrawlkin) RivalVoiceInterrupt(2107);
        if (kind == kCharSorla) RivalVoiceInterrupt(2194);
    }
}

void ChaseStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (PlayerWorks[kRival]->motion.currentEntry == 23) {
        Enter(w, kSorlaMotion23);
        return;
    }
    if (AttackCheck(p1, p2)) {
        // At 20 or nearer the opening is answered with a jump, further off with the combo.
        if (Dist(p1, p2) <= 20.0f) {
            JumpAttack(w);
        } else {
            Enter(w, kSorlaCombo);
            RivalPressAction();
        }
        return;
    }
    // Steering comes before the remaining tests, so the stick is set even on a frame that then
    // changes state.
    Steer(w, p1, p2);
    if (p2->action == 69) {
        Enter(w, kSorlaRivalAction69);
        w->duration = 60;
        return;
    }
    if (Stg33RivalClose(p1, p2)) {
        Enter(w, kSorlaCombo);
        RivalPressAction();
        return;
    }
    // After 300 frames without result the chase is broken off.
    if (w->count <= 300) return;
    int c = static_cast<int>(RivalRandom() * 2.999f);
    if (w->updraft == 1) {
        JumpAttack(w);
        return;
    }
    // c starts as 0, 1 or 2, and above 2 means a jump. With power 4 or more the rival circles each
    // time; between 2 and 4 the bonus of 2 lets only c = 0 circle; at 2 or less it always jumps.
    if (Power() <= 2.0f)
        c += 3;
    else if (Power() < 4.0f)
        c += 2;
    if (c <= 2)
        EnterFor(w, kSorlaCircle, 120.0f, 360.0f);
    else
        JumpAttack(w);
}

void WoundedStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // Only the state changes: the count runs on, and the rest of this step still applies in this
    // frame.
    if (Power() >= 3.0f) w->state = kSorlaChase;
    Steer(w, p1, p2);
    if (p2->action == 69) {
        Enter(w, kSorlaRivalAction69);
        w->duration = 60;
        return;
    }
    if (!Stg33RivalFar(p1, p2) && AttackCheck(p1, p2)) {
        JumpAttack(w);
        return;
    }
    if (w->count <= 120) return;
    // After 120 frames the tests run in order of preference: the second special when the two are
    // not at the same wall, the first when the player is out of reach above, then a jump. If the
    // rival is too far for that, the tests repeat next frame.
    if (Stg33NotAtSameWall(p1, p2)) {
        StartSpecial2(w);
        return;
    }
    if (p1->action == 69 || (p1->pos.y - p2->pos.y >= 10.0f && Grounded(p2))) {
        ControlSorlaStartSpecial1(w, PlayerWorks[kRival]);
        return;
    }
    if (!Stg33RivalFar(p1, p2)) JumpAttack(w);
}

// Compares the rival with the floor under player 1, not with the player, so a jumping player does
// not change the answer. The vertical speed must be exactly zero.
bool HighAbovePlayer(const EntityData* p2) {
    return PlayerWorks[kRival]->speed.y == 0.0f && p2->pos.y - PlayerWorks[0]->footProbe.floorHeight > 30.0f;
}

void RivalAction69Step(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // The player's own action 69 goes first and sends the rival to the centre; after that comes
    // the case where the rival has left the action by itself.
    if (p1->action == 69) {
        Enter(w, kSorlaToCentre);
        PressJump();
    } else if (p2->action != 69) {
        Enter(w, kSorlaChase);
    } else if (!Grounded(p1) && Stg33GroundedNear(p1, p2)) {
        Enter(w, kSorlaGlideAtPlayer);
        PressJump();
    } else {
        // Keeps the rival's height between 140 and 160 by pushing the stick one way above the band
        // and the opposite way below it. Inside the band this leaves the stick alone.
        if (p2->pos.y > 160.0f)
            RivalStick(0, 1.0f);
        else if (p2->pos.y < 140.0f)
            RivalStick(-0x8000, 1.0f);
        if (w->count >= w->duration) {
            // Enter keeps the duration, so the glide is limited by the same number of frames as
            // this state was.
            Enter(w, kSorlaGlideAtPlayer);
            PressJump();
        }
    }
}

void GlideAtPlayerStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (p2->action == 69) {
        EnterFor(w, kSorlaRivalAction69, 180.0f, 60.0f);
    } else if (p1->action == 69) {
        Enter(w, kSorlaToCentre);
    } else if (Grounded(p2) || w->count > w->duration) {
        Enter(w, kSorlaChase);
    } else {
        RivalAim(p2, p1->pos, 1.0f);
        if (Stg33AboveTarget(p1, p2)) {
            RivalPressAction();
            // The action press that starts the dive is made in the frame before; the dive state
            // itself only holds the button.
            Enter(w, kSorlaDive);
        } else if (w->count < 5) {
            ReleaseJump();
        } else if (w->count == 5) {
            PressJump();
        } else {
            HoldJump();
        }
    }
}

void CircleStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (w->updraft == 1) {
        Enter(w, kSorlaChase);
    } else if (p1->action == 69) {
        Enter(w, kSorlaToCentre);
    } else if (Stg33RivalClose(p1, p2)) {
        Enter(w, kSorlaCombo);
    } else if (AttackCheck(p1, p2)) {
        if (Dist(p1, p2) <= 20.0f) {
            JumpAttack(w);
        } else {
            Enter(w, kSorlaJab);
            RivalPressAction();
        }
    } else if (w->count > w->duration) {
        Enter(w, kSorlaChase);
    } else {
        // The aim moves round the player at a radius of 80. At 256 units a frame a round takes 256
        // frames, and it follows the stage's frame counter, so entering the state anew does not
        // restart it.
        const std::int32_t a = static_cast<std::int32_t>(StageFrameCounter * 256u);
        RivalAim(p2, {p1->pos.x + 80.0f * qzSinAng(a), p1->pos.y, p1->pos.z + 80.0f * qzCosAng(a)}, 1.0f);
    }
}

// The first lines of the combo and the jab: close on a player who was on
// the ground, leave a player who is not and stands up (action 10).
bool CloseOrLeave(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // The player's contact is that of the previous frame, and the approach uses a fifth of the
    // stick. True means the state has already changed and the caller must return.
    if (WasGrounded(PlayerWorks[0])) {
        RivalAim(p2, p1->pos, 0.2f);
    } else if (p1->action == 10) {
        Enter(w, kSorlaChase);
        return true;
    }
    return false;
}

void ComboStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (CloseOrLeave(w, p1, p2)) return;
    // The rhythm repeats every 128 frames: presses come at 15, 40 and 78, then at 143, 168 and
    // 206. The press at 78 can also end the combo, when the rival faces the player.
    const int f = w->count & 0x7F;
    if (f == 15 || f == 40 || f == 78) {
        RivalPressAction();
        if (!Grounded(p1) && Stg33GroundedNear(p1, p2)) {
            reinterpret_cast<BrawlkinWork*>(PlayerWorks[kRival])->spinWindow = 30;
        } else if (Stg33FacesTarget(p1, p2) && f == 78) {
            Enter(w, kSorlaChase);
        }
    } else if (w->count > 360 || !WasGrounded(PlayerWorks[0])) {
        EnterFor(w, kSorlaCircle, 120.0f, 360.0f);
    }
}

void JabStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (CloseOrLeave(w, p1, p2)) return;
    // Presses on every eighth frame up to 120. Frame 121 is no multiple of 8, so the other branch
    // ends the jab there.
    if ((w->count & 7) == 0) {
        RivalPressAction();
        if (Stg33FacesTarget(p1, p2) && (w->count & 0x7F) == 0) Enter(w, kSorlaChase);
    } else if (w->count > 120) {
        EnterFor(w, kSorlaCircle, 60.0f, 120.0f);
    }
}

void Special1Step(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    if (Invulnerable() > 0) {
        Enter(w, kSorlaChase);
    } else if (AttackCheck(p1, p2)) {
        // While the player offers an opening the special is not ended, whatever the lock and count
        // say; the button is pressed only within 20.
        if (Dist(p1, p2) < 20.0f) RivalPressAction();
    } else if (RivalSpecialLock > 0 && w->count < 121) {
    } else {
        SpecialDone(w, 360.0f);
    }
}

void ToCentreStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // The updraft overrides the way to the centre: a rival on the ground uses the first special at
    // once, one in the air goes back to chasing.
    if (w->updraft == 1) {
        if (Grounded(p2))
            ControlSorlaStartSpecial1(w, PlayerWorks[kRival]);
        else
            Enter(w, kSorlaChase);
        return;
    }
    RivalAim(p2, kCentre, 1.0f);
    // This distance includes the height, so being above or below the centre point does not count
    // as having arrived.
    const float fromCentre = std::sqrt(p2->pos.x * p2->pos.x + p2->pos.y * p2->pos.y + p2->pos.z * p2->pos.z);
    if (Invulnerable() > 0) {
        Enter(w, kSorlaChase);
    } else if (Stg33RivalClose(p1, p2) && AttackCheck(p1, p2)) {
        Enter(w, kSorlaJab);
        RivalPressAction();
    } else if (fromCentre < 10.0f) {
        ControlSorlaStartSpecial1(w, PlayerWorks[kRival]);
    } else if (w->count >= 600) {
        EnterFor(w, kSorlaCircle, 120.0f, 360.0f);
    }
    // Whatever the state now is, the first special's step follows.
    Special1Step(w, p1, p2);
}

void Special2Step(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // Unlike the first special, this one is not broken off by invulnerability while its level is
    // still set.
    if (Invulnerable() > 0 && SpecialLevel[kRival][1] == 0) {
        Enter(w, kSorlaChase);
    } else if (RivalSpecialLock <= 0) {
        SpecialDone(w, 180.0f);
    } else if (AttackCheck(p1, p2) && Dist(p1, p2) < 20.0f) {
        RivalPressAction();
    }
}

void Motion23Step(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    // ChaseStep enters this state on motion 23, and it lasts as long as that motion does.
    if (PlayerWorks[kRival]->motion.currentEntry != 23) {
        Enter(w, kSorlaChase);
        return;
    }
    if (p2->pos.y < -192.0f) {
        RivalAim(p2, kCentre, 1.0f);
        return;
    }
    // The larger coordinate picks the wall's axis; the player's side of the rival on it picks one
    // of two opposite stick angles. With the rival at x = 130, z = 40 and the player at x = 50 the
    // angle is 0; with the rival at x = -130 it is -0x8000. On a tie the result depends on the
    // sign of the rival's coordinate.
    const float ax = std::fabs(p2->pos.x), az = std::fabs(p2->pos.z);
    std::int32_t angle;
    if (az < ax)
        angle = (p2->pos.x > 0.0f ? p1->pos.x <= p2->pos.x : p1->pos.x < p2->pos.x) ? 0 : -0x8000;
    else
        angle = (p2->pos.z <= 0.0f ? p1->pos.z < p2->pos.z : p2->pos.z <= p1->pos.z) ? 0x4000 : -0x4000;
    RivalStick(angle, 1.0f);
}

// Runs one state's step a frame, so a state entered here normally acts from the next frame on.
void StateStep(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    switch (w->state) {
    case kSorlaWait:
        if (StageState == kStagePlay) Intro(w, p2);
        break;
    case kSorlaIntro: IntroStep(w); break;
    case kSorlaOpening:
        if (w->count > w->duration || Invulnerable() > 0)
            Enter(w, kSorlaChase);
        else if (AttackCheck(p1, p2))
            Enter(w, kSorlaJab);
        break;
    case kSorlaChase:
        // The wounded state is set before the chase step, which still runs this once and may
        // replace it. WoundedStep goes back at 3.0 or more, so the two limits meet without
        // overlap.
        if (Power() < 3.0f) w->state = kSorlaWounded;
        ChaseStep(w, p1, p2);
        break;
    // The same step without the power test, so a weak rival that lands from a second jump does not
    // turn to the wounded state from here.
    case kSorlaChaseAgain: ChaseStep(w, p1, p2); break;
    case kSorlaWounded: WoundedStep(w, p1, p2); break;
    case kSorlaJump:
        // The first step is skipped because the contact flags may still show the ground the rival
        // is leaving.
        if (w->count >= 2 && Grounded(p2)) {
            Enter(w, kSorlaChase);
        } else {
            HoldJump();
            if (HighAbovePlayer(p2)) Enter(w, kSorlaSecondJump);
        }
        break;
    case kSorlaSecondJump:
        if (w->count >= 2 && Grounded(p2)) {
            // The count is kept, so the time in the air goes towards the chase's 300 frames.
            w->state = kSorlaChaseAgain;
        } else if (HighAbovePlayer(p2)) {
            EnterFor(w, kSorlaGlideCorner, 180.0f, 240.0f);
            PressJump();
        }
        break;
    case kSorlaGlideCorner:
        if (p2->action == 69) {
            EnterFor(w, kSorlaRivalAction69, 180.0f, 60.0f);
        } else if (p1->action == 69) {
            Enter(w, kSorlaToCentre);
        } else if (Grounded(p2) || w->count > w->duration) {
            Enter(w, kSorlaChase);
        } else {
            RivalAim(p2, Stg33CornerAhead(p1), 1.0f);
            HoldJump();
        }
        break;
    case kSorlaRivalAction69: RivalAction69Step(w, p1, p2); break;
    case kSorlaGlideAtPlayer: GlideAtPlayerStep(w, p1, p2); break;
    case kSorlaDive:
        // The action button stays down until the previous frame's flags show contact.
        if (!WasGrounded(PlayerWorks[kRival])) {
            RivalAim(p2, p1->pos, 1.0f);
            HoldAction();
        } else {
            Enter(w, kSorlaLanding);
        }
        break;
    case kSorlaLanding:
        // Actions 61 to 64 are waited out before the next state is chosen.
        if (p2->action >= 61 && p2->action <= 64) break;
        Enter(w, WasGrounded(PlayerWorks[kRival]) ? kSorlaChase : kSorlaSecondJump);
        break;
    case kSorlaCircle: CircleStep(w, p1, p2); break;
    case kSorlaCombo: ComboStep(w, p1, p2); break;
    case kSorlaJab: JabStep(w, p1, p2); break;
    case kSorlaToCentre: ToCentreStep(w, p1, p2); break;
    case kSorlaSpecial1: Special1Step(w, p1, p2); break;
    case kSorlaSpecial2: Special2Step(w, p1, p2); break;
    case kSorlaMotion23: Motion23Step(w, p1, p2); break;
    // kSorlaMissed has no case: the rival gets no input from here until ControlSorla sets the
    // state back to waiting.
    default: break;
    }
}

// The battle camera's point: during the updraft beside player 1 toward the
// wall it is blown to; otherwise the rival, or between the two when far
// apart or at different heights.
void PointFollow(ControlSorlaWork* w, const EntityData* p1, const EntityData* p2) {
    qzVector h = {p2->pos.x - p1->pos.x, 0.0f, p2->pos.z - p1->pos.z};
    const float dy = p2->pos.y - p1->pos.y;
    if (w->updraft == 1) {
        const float ul = std::sqrt(p1->pos.x * p1->pos.x + p1->pos.z * p1->pos.z);
        // Near the middle the outward direction is unsteady, and undefined at zero, so the point
        // stays where it was.
        if (ul <= 20.0f) return;
        // 30 further out than the player and 15 lower: a player at (100, 0, 0) gives (130, -15,
        // 0).
        const qzVector target = {p1->pos.x + 30.0f * p1->pos.x / ul, p1->pos.y - 15.0f, p1->pos.z + 30.0f * p1->pos.z / ul};
        const float d = std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z);
        // The share moved each frame grows with the target's distance from the origin and meets
        // the cap of 0.1 at 100, so there is no jump. At 50 it is 0.05.
        const float f = d <= 100.0f ? d * 0.001f : 0.1f;
        w->point = {(1.0f - f) * w->point.x + f * target.x, (1.0f - f) * w->point.y + f * target.y,
                    (1.0f - f) * w->point.z + f * target.z};
        return;
    }
    const float hl = std::sqrt(h.x * h.x + h.z * h.z);
    // With both players on one vertical line h stays zero, which avoids dividing by zero.
    if (hl > 0.0f) {
        h.x /= hl;
        h.z /= hl;
    }
    // Beyond 150 the point stays 20 from the player, towards the rival. Nearer, it is 18 above the
    // rival until the heights differ by more than 80. The 98 and -62 of the last case are 80 + 18
    // and -80 + 18, so the point's height does not jump at that limit.
    if (hl > 150.0f)
        w->point = {p1->pos.x + 20.0f * h.x, p1->pos.y - 5.0f, p1->pos.z + 20.0f * h.z};
    else if (std::fabs(dy) <= 80.0f)
        w->point = {p2->pos.x, p2->pos.y + 18.0f, p2->pos.z};
    else
        w->point = {p1->pos.x + 40.0f * h.x, dy > 0.0f ? p1->pos.y + 98.0f : p1->pos.y - 62.0f, p1->pos.z + 40.0f * h.z};
}

void TitleRelease(int k) {
    qzTexList*& list = g_titleTex[k];
    // A card still up draws from these pictures: it goes with them.
    if (list && CurrentBossTitle && CurrentBossTitleTexlist == list) {
        CurrentBossTitleTexlist = nullptr;
        TaskSetDeleted(CurrentBossTitle);
    }
    // Released after the card above has let go of the pictures. The null that follows lets
    // ControlSorlaCreate load them afresh.
    if (list) TexlistRelease(list);
    list = nullptr;
}

} // namespace

// True when b's yaw is within 0x3400, about 73 degrees, of the direction to a. The 16-bit cast
// takes the short way round: 0xF000 against 0x1000 differs by 0x2000.
int Stg33FacesTarget(const EntityData* a, const EntityData* b) {
    const auto off = static_cast<std::int16_t>(b->rot.y - RivalYawTo(b->pos, a->pos));
    return std::abs(static_cast<int>(off)) < 0x3400 ? 1 : 0;
}

// Facing the player is enough at any distance; below 3.0 power a distance under 50 will do without
// facing.
int Stg33RivalInReach(const EntityData* p1, const EntityData* p2) {
    return (Power() < 3.0f && Dist(p1, p2) < 50.0f) || Stg33FacesTarget(p1, p2) ? 1 : 0;
}

int Stg33RivalClose(const EntityData* p1, const EntityData* p2) {
    const float d = Dist(p1, p2);
    return d <= 25.0f || (Power() < 3.0f && d < 50.0f) ? 1 : 0;
}

int Stg33RivalFar(const EntityData* p1, const EntityData* p2) { return Dist(p1, p2) > 60.0f ? 1 : 0; }

// Actions 6 and 59 count as an opening only within 20, actions 71 to 78 at any distance.
int Stg33PlayerOpening(const EntityData* p1, const EntityData* p2) {
    if ((p1->action == 6 || p1->action == 59) && Dist(p1, p2) <= 20.0f) return 1;
    return p1->action >= 71 && p1->action <= 78 ? 1 : 0;
}

int Stg33NotAtSameWall(const EntityData* p1, const EntityData* p2) {
    if (std::fabs(p1->pos.y - p2->pos.y) > 50.0f) return 1;
    // A side counts beyond 125 from the middle. X is tested before Z, so a corner belongs to its X
    // wall. Two players both in the middle share 0, which the result treats as not being at the
    // same wall.
    const auto side = [](const EntityData* e) {
        if (e->pos.x > 125.0f) return 1;
        if (e->pos.x < -125.0f) return 2;
        if (e->pos.z > 125.0f) return 4;
        if (e->pos.z < -125.0f) return 8;
        return 0;
    };
    const int a = side(p1), b = side(p2);
    return a != 0 && a == b ? 0 : 1;
}

// Only the horizontal distance is tested; the height is not compared.
int Stg33AboveTarget(const EntityData* p1, const EntityData* p2) { return HDist(p1, p2) < 10.0f ? 1 : 0; }

// The contact tested is the second argument's, the rival's, not the player's.
int Stg33GroundedNear(const EntityData* p1, const EntityData* p2) {
    return Grounded(p2) && HDist(p1, p2) < 15.0f ? 1 : 0;
}

qzVector Stg33CornerAhead(const EntityData* p1) {
    static constexpr qzVector kCorners[4] = {
        {145.0f, 0.0f, -145.0f}, {-145.0f, 0.0f, -145.0f}, {145.0f, 0.0f, 145.0f}, {-145.0f, 0.0f, 145.0f}};
    const qzVector from = {p1->pos.x, 0.0f, p1->pos.z};
    // Despite its name this is a squared distance, and the loop looks for the smallest. A corner
    // replaces the choice when it is within a quarter turn of the player's heading and nearer.
    // Corner 0 is the starting choice and stays when no other qualifies.
    const auto far = [&](const qzVector& c) {
        const float dx = c.x - from.x, dz = c.z - from.z;
        return dx * dx + dz * dz;
    };
    int chosen = 0;
    for (int i = 0; i < 4; ++i) {
        const auto off = static_cast<std::int16_t>(p1->rot.y - RivalYawTo(from, kCorners[i]));
        if (std::abs(static_cast<int>(off)) <= 0x4000 && far(kCorners[i]) < far(kCorners[chosen])) chosen = i;
    }
    return kCorners[chosen];
}

int Stg33KeepPlayerInside(const EntityData* player1) {
    if (!player1) return 0;
    // Each axis is clamped by itself. A position already inside comes out unchanged, so the exact
    // comparison below is sound and the player is moved only when something was cut off.
    const float x = std::fmin(std::fmax(player1->pos.x, kStg33BoxMin.x), kStg33BoxMax.x);
    const float y = std::fmin(std::fmax(player1->pos.y, kStg33BoxMin.y), kStg33BoxMax.y);
    const float z = std::fmin(std::fmax(player1->pos.z, kStg33BoxMin.z), kStg33BoxMax.z);
    if (x == player1->pos.x && y == player1->pos.y && z == player1->pos.z) return 0;
    // Serves both players, so the slot is found by comparing the entity pointer.
    PlayerSetPosition(player1 == PlayerEntities[1] ? 1 : 0, x, y, z);
    return 1;
}

int Stg33KeepRivalInside(const EntityData* player2) { return Stg33KeepPlayerInside(player2); }

const char* SorlaTitleTexName(int physicsKind) {
    return physicsKind == kCharBrawlkin ? "TITLETEX_BRAWLKIN" : physicsKind == kCharSorla ? "TITLETEX_SORLA" : nullptr;
}

// Fills one of two static records and returns its address, so the result holds until the next call
// for the same character. Any other kind gets null, and Intro then shows no card.
const BossTitleDesc* SorlaTitleDesc(int physicsKind, qzTexList* pictures) {
    if (physicsKind != kCharBrawlkin && physicsKind != kCharSorla) return nullptr;
    const bool hunter = physicsKind == kCharBrawlkin;
    BossTitleDesc& d = g_descs[hunter ? 0 : 1];
    d = {};
    d.letters = hunter ? g_hunterLetters : g_batLetters;
    d.letterCount = hunter ? 8 : 5;
    d.spacing = 12;
    d.delay = 20;
    d.flags = kTitleTimed | kTitleScaled;
    d.time = 480;
    d.texlist = pictures;
    d.x = 320.0f;
    d.y = 240.0f;
    d.scale = 2.0f;
    d.colour = 0xFFFFFF;
    return &d;
}

void BrawlkinTitleTexRelease(Task*) { TitleRelease(0); }
void SorlaTitleTexRelease(Task*) { TitleRelease(1); }

void ControlSorlaStartSpecial1(ControlSorlaWork* work, PlayerWork* rival) {
    Enter(work, kSorlaSpecial1);
    // The levels go to the given work's own slot, or to slot 1 without one; the voice and the lock
    // always concern the rival.
    const int n = rival ? rival->playerIndex : kRival;
    SpecialLevel[n][0] = 1;
    SpecialLevel[n][1] = 0;
    SpecialLevel[n][2] = 0;
    SpecialVoice(2112, 2199);
    RivalSpecialLock = 120;
}

Task* ControlSorlaCreate() {
    if (!PlayerWorks[kRival] || !PlayerEntities[kRival]) return nullptr;
    Task* task = TaskCreate(0, ControlSorla, "ControlSorla");
    if (!task) return nullptr;
    auto* w = static_cast<ControlSorlaWork*>(MemCallocTagged(1, sizeof(ControlSorlaWork), "control_sorla", 1931));
    // Without its work the task is still returned, set to delete itself at its next exec, so
    // ControlSorla does not run on a null work.
    if (!w) {
        task->exec = TaskDelete;
        return task;
    }
    task->work4 = w;
    // Set before the gauge is made, because the gauge is given the address of this value.
    PlayerWorks[kRival]->walkerHealth = kSorlaPowerAtCreation;
    BossPowerGuageCreate(task, &PlayerWorks[kRival]->walkerHealth);
    w->state = kSorlaWait;
    task->display = ControlSorlaDisplay;
    const int kind = PlayerWorks[kRival]->physicsKind;
    if (kind == kCharBrawlkin || kind == kCharSorla) {
        const int k = kind == kCharBrawlkin ? 0 : 1;
        // A list still held from an earlier task is used again instead of being loaded twice.
        if (!g_titleTex[k]) g_titleTex[k] = TexlistCreate(SorlaTitleTexName(kind));
        task->destructor = k == 0 ? BrawlkinTitleTexRelease : SorlaTitleTexRelease;
    }
    return task;
}

void ControlSorla(Task* task) {
    // Returning here freezes the whole controller: the state, its counts and the special lock all
    // stand still.
    if (ClockHeldByEvent == 1 || (TimeStopMask & 0x2) || StageClearGuard[0] == 1) return;
    PlayerWork* rival = PlayerWorks[kRival];
    const EntityData* p1 = PlayerEntities[0];
    const EntityData* p2 = PlayerEntities[kRival];
    if (!rival || !PlayerWorks[0] || !p1 || !p2) return;
    ControlSorlaWork* w = WorkOf(task);
    RivalSpecialLockStep();
    // A miss by either player overrides the state for this frame, and no step runs.
    if ((PlayerWorks[0]->powerUpFlags | rival->powerUpFlags) & kPowerMissed)
        w->state = kSorlaMissed;
    else
        StateStep(w, p1, p2);
    // Both are put back into the box after the step.
    Stg33KeepPlayerInside(p1);
    Stg33KeepRivalInside(p2);
    Stg33UpdraftStep(w, p1, p2);
    w->hatchFrame = FloatApproach(w->hatchFrame, w->updraft == 1 ? kStg33HatchOpen : 0.0f, 0.2f);
    // At stage frame 0, or when the stage returns to its pre-play state in mid-battle, everything
    // goes back to waiting. The intro then plays again once play starts.
    if (StageFrameCounter == 0 ||
        (StageState == kStagePrePlay && w->state != kSorlaWait && w->state != kSorlaIntro)) {
        rival->walkerHealth = kSorlaPowerAfterReset;
        if (task->firstChild) TaskDelete(task->firstChild);
        w->state = kSorlaWait;
        w->count = 0;
        w->duration = 60;
        w->once = 0;
        w->cycle = 0;
    } else {
        ++w->count;
        ++w->cycle;
    }
    // Also rebuilds the gauge that the reset above deletes, as long as the rival has power left.
    if (rival->walkerHealth > 0.0f && !task->firstChild) BossPowerGuageCreate(task, &rival->walkerHealth);
    if (rival->walkerHealth <= 0.0f && PlayerWorks[0]) PlayerSetLookAt(PlayerWorks[0], PlayerTasks[kRival], nullptr, 3);
    // Waiting and intro are left out because the intro camera uses the same point and needs it to
    // stay put.
    if (w->state != kSorlaWait && w->state != kSorlaIntro) PointFollow(w, p1, p2);
}
