// The treasure hunters' task: the four loaders (one template driven by a row
// per character), the exec with its area push-back, deformers and the bat's
// wing overlay, and the destructor.
#include "src/figure/brawlkin/brawlkin.h"
#include "src/hud/action_window.h"
#include "src/player/character_hooks.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/model_deformer.h"
#include "src/figure/character_task.h"
#include "src/figure/characters.h"
#include "src/figure/figure_draw.h"
#include "src/figure/lives_icon.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "src/world/land.h"

#include <cmath>
#include <string>

const CollisionShape BrawlkinShapes[5] = {
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 4.0f, 4.0f, 0.65f, 0, 0, 0, 0},  // body
    {0, 0, 0x72, 0xE9, 0x430, {0.0f, 0.0f, 0.0f}, 8.0f, 0.0f, 0.0f, 0, 0, 0, 0},   // large attack sphere
    {0, 0, 0x72, 0xE9, 0x430, {0.0f, 0.0f, 0.0f}, 4.5f, 0.0f, 0.0f, 0, 0, 0, 0},   // hand sphere
    {0, 0, 0x72, 0xE0, 0x430, {0.0f, 0.0f, 0.0f}, 2.75f, 0.0f, 0.0f, 0, 0, 0, 0},  // small sphere
    {0, 0, 0x72, 0xED, 0x430, {0.0f, 0.0f, 0.0f}, 30.0f, 0.0f, 0.0f, 0, 0, 0, 0},  // wide sphere
};

namespace {

constexpr const char* kTaskName = "BrawlkinTheDigger";
constexpr int kHistoryTries = 128;

enum class Deformers { Hair, Bat, None };

struct HunterMember {
    std::int8_t character;
    std::int8_t kind;
    const PlayerMotionEntry* table;
    const char* base;           // "<base>TEX", "<base>MDL.PRS", "<base>MTN.PRS"
    bool costumes;              // two-player costumes 1-3: the base prefixed "B", "H", "X"
    const char* effectTexList;
    int iconIndex;
    int headLook[3];            // -1: no head look
    Deformers deformers;
    int hairSlot, hairReference;
    TaskFunc display;
    TaskFunc thirdPass;
    TaskFunc shadowPass;
    bool wings;                 // the bat's wing state starts at 3
    std::uint32_t upgradeBit;   // digging
    std::uint32_t stage44Bit;   // iron-breaking, added in two-player stage 44
};

const HunterMember kBrawlkin = {4,   4,    BrawlkinMotionTable.data(), "BRAWL", true,  "B_EFFTEX", 4, {145, 146, 147},
                                Deformers::Hair, 156, 166, BrawlkinDisplay, nullptr, BrawlkinDrawShadowTexture,
                                false, 1u << 10, 1u << 12};
const HunterMember kSorla = {5,    5,    SorlaMotionTable.data(), "SORLA", true,  "SO_EFFTEX", 5, {175, 176, 177},
                             Deformers::Bat, 186, -1, SorlaDisplay, nullptr, SorlaDrawShadowTexture,
                             true, 1u << 25, 1u << 27};
const HunterMember kAshni = {4,    15,   AshniMotionTable.data(), "ASHNI", false, "B_EFFTEX", 15, {486, 487, 488},
                             Deformers::Hair, 496, 501, AshniDisplay, nullptr, BrawlkinDrawShadowTexture,
                             false, 1u << 10, 1u << 12};
const HunterMember kMurak0 = {5,    16,   Murak0MotionTable.data(), "MURAK0", false, "M0_EFFTEX", 16, {-1, -1, -1},
                              Deformers::None, -1, -1, Murak0Display, Murak0DisplayEffects, BrawlkinDrawShadowTexture,
                              false, 1u << 25, 1u << 27};

BrawlkinWork* WorkOf(Task* task) { return static_cast<BrawlkinWork*>(task->work4); }

qzObject* FirstChild(const qzObject* node) { return node ? node->child.get() : nullptr; }

void MakeBatDeformers(BrawlkinWork* w, int player, const EntityData* entity) {
    qzObject* wing = CharacterModel(w->modelArchive, 174);
    const int globalCostume = player >= 0 && player < 2 ? PlayerCostume[player] : 0;
    if (globalCostume == 0) {
        qzObject* child = FirstChild(wing);
        w->deformer3 = CharacterDeformerCreate(child, 14, 0x3000, child);
    }
    w->deformer2 = CharacterDeformerCreate(wing, 13, 0x3000, wing);
    w->wingPoint = entity->pos;
    if (w->head.costume != 2) {
        qzObject* child = FirstChild(CharacterModel(w->modelArchive, 186));
        w->deformer1 = CharacterDeformerCreate(child, 17, 0, child);
        w->hairPoint = entity->pos;
    }
}

void LoadHunter(const HunterMember& m, int player) {
    EmeraldHuntCreate();
    Task* task = CharacterTaskCreate(BrawlkinTheDigger, kTaskName, sizeof(BrawlkinWork), player, m.character, m.kind);
    if (!task) return;
    BrawlkinWork* w = WorkOf(task);
    PlayerWork& head = w->head;
    head.motion.requestedEntry = 0;
    head.motion.table = m.table;

    CollisionShape shapes[5];
    for (int i = 0; i < 5; ++i) shapes[i] = BrawlkinShapes[i];
    shapes[0].a = head.physics.radius;
    CollisionInit(task, shapes, 5, 0);

    std::string base = m.base;
    const int costume = TwoPlayerMode && player < 2 ? PlayerCostume[player] : 0;
    if (m.costumes && costume >= 1) {
        static const char kPrefix[] = {'B', 'H', 'X'};
        const int c = costume > 2 ? 3 : costume;
        base = kPrefix[c - 1] + base;
        head.costume = static_cast<std::uint8_t>(c);
    }
    w->texList = TexlistCreate((base + "TEX").c_str());
    w->modelArchive = LoadPlayerModelFile((base + "MDL.PRS").c_str());
    w->effectTexList = TexlistCreate(m.effectTexList);
    if (qzTexList* icon = LivesIconTexList(m.iconIndex)) qzTexListLoad(icon);
    w->motionArchive = LoadPlayerMotionFile((std::string(m.base) + "MTN.PRS").c_str());
    PlayerMotionControl(&head.motion);

    if (m.headLook[0] >= 0) CharacterHeadLook(w->modelArchive, m.headLook, player);
    if (m.deformers == Deformers::Hair) {
        // The reference object goes into the deformer's target: mode 15 bends
        // the hair node's own vertices (its source), and the glide's mode 16
        // takes its rest shape from the target. Written into the source, the
        // hair would be drawn from another model's vertex list (read as far as
        // the hair's own count) and the glide would find no target to bend.
        w->deformer1 = CharacterDeformerCreate(FirstChild(CharacterModel(w->modelArchive, m.hairSlot)), 15, 0,
                                               CharacterModel(w->modelArchive, m.hairReference));
        w->hairPoint = task->entity->pos;
    } else if (m.deformers == Deformers::Bat) {
        MakeBatDeformers(w, player, task->entity);
    }
    PlayerWindowCreate(player);
    CreateObjectMizuiki(player);

    task->destructor = BrawlkinDestroy;
    task->display = m.display;
    task->displayOverFade = m.thirdPass;
    task->displayShadow = m.shadowPass;
    w->lastDigPosition = {0.0f, 0.0f, 0.0f};
    if (m.wings) {
        w->wingState = 3;
        w->wingMotion = head.costume == 1 ? 209 : 207;
    }

    if (DemoMode) {
        head.upgradeBits = m.upgradeBit;
        return;
    }
    if (TwoPlayerMode) {
        head.upgradeBits = m.upgradeBit | (StageNumber == 44 ? m.stage44Bit : 0u);
        return;
    }
    if (StageNumber == 33 && player == 1) head.upgradeBits = 0;
}

// A deformer's amplitude follows the distance a node point moved.
float FollowPoint(qzVector* kept, const qzVector& now) {
    const float d = qzVecDistance(&now, kept);
    *kept = now;
    return d;
}
void Widen(ModelDeformer* d, float by) {
    if (std::fabs(d->amplitude) < std::fabs(by)) d->amplitude = by;
}

void RunDeformers(EntityData* e, BrawlkinWork* w) {
    PlayerWork& head = w->head;
    // Node point n is kept at index n (the display's capture): point 7 drives
    // the wings, point 5 the hair.
    if (head.physicsKind == 5 && w->deformer2) {
        const float d = FollowPoint(&w->wingPoint, head.nodePoints[7]);
        for (ModelDeformer* def : {w->deformer3, w->deformer2}) {
            if (!def) continue;
            Widen(def, d);
            ModelDeformerExec(def);
        }
    }
    ModelDeformer* hair = w->deformer1;
    if (!hair) return;
    const float d = FollowPoint(&w->hairPoint, head.nodePoints[5]);
    if (head.characterId == 4 && e->action == 59) {
        hair->mode = 16;
    } else {
        if (head.characterId == 4) hair->mode = 15;
        Widen(hair, d);
        if (std::fabs(d) > 0.4f) hair->phase = 0x4000;
    }
    ModelDeformerExec(hair);
}

bool WingsFold(int row) {
    switch (row) {
    case 15: case 16: case 17: case 67: case 68: case 105: case 107: case 179: case 180:
        return true;
    default:
        return false;
    }
}

// The bat's wings play their own motion over the body's, blending between
// the folded (205) and open (207, 209) wing motions.
void RunWings(BrawlkinWork* w) {
    const int wanted = WingsFold(w->head.motion.currentEntry) ? 205 : (w->head.costume == 1 ? 209 : 207);
    if (w->wingState == 3) {
        if (wanted != w->wingMotion) {
            w->wingBlend[0] = {FigureMotionById(w->wingMotion), FigureMotionById(wanted), w->wingFrame, 0.0f};
            w->wingBlend[1] = {FigureMotionById(w->wingMotion + 1), FigureMotionById(wanted + 1), w->wingFrame, 0.0f};
            w->wingState = 2;
            w->wingMotion = wanted;
            w->wingFrame = 0.0f;
            return;
        }
        w->wingFrame += w->wingMotion == 205 ? 0.3f : 0.05f;
        const qzMotion* motion = FigureMotionById(w->wingMotion);
        const float frames = motion ? static_cast<float>(motion->frameCount) : 0.0f;
        if (frames > 0.0f)
            while (w->wingFrame >= frames) w->wingFrame -= frames;
    } else if (w->wingState == 2) {
        w->wingFrame += 0.05f;
        if (w->wingFrame >= 1.0f) {
            w->wingState = 3;
            w->wingFrame = 0.0f;
        }
    }
}

} // namespace

void BrawlkinLoad(int player) {
    if (CharacterTakesAlternate(player))
        AshniLoad(player);
    else
        LoadHunter(kBrawlkin, player);
}

void SorlaLoad(int player) {
    if (CharacterTakesAlternate(player))
        Murak0Load(player);
    else
        LoadHunter(kSorla, player);
}

// Outside the character's areas the hunter is put back along the way it
// came: the offset to the first history entry that lies apart in x and z,
// taken again while the hunter is still outside. When even that does not
// bring it inside (its areas are elsewhere, or there are none for its
// character), the push is undone: the offsets would otherwise grow from one
// frame's pushed position to the next until the position is lost.
void BrawlkinPushBackIntoArea(EntityData* e, PlayerWork* w) {
    const int n = w->playerIndex;
    if (!PlayerPositionHistory || !BrawlkinAllowedAreaTest(e, w)) return;
    const float startX = e->pos.x, startZ = e->pos.z;
    float dx = 0.0f, dz = 0.0f;
    for (int back = 1; back <= kHistoryTries; ++back) {
        const qzVector& then = PlayerPositionHistory[n][static_cast<std::uint8_t>(PlayerHistoryIndex[n] - back)];
        dx = then.x - e->pos.x;
        dz = then.z - e->pos.z;
        if (dx * dx + dz * dz > 0.01f) break;
    }
    e->pos.x += dx;
    e->pos.z += dz;
    for (int i = 0; i < kHistoryTries && BrawlkinAllowedAreaTest(e, w); ++i) {
        e->pos.x += dx;
        e->pos.z += dz;
    }
    if (BrawlkinAllowedAreaTest(e, w)) {
        e->pos.x = startX;
        e->pos.z = startZ;
    }
}

namespace {
// The player layer loads a character for an event through this table; it may not
// include the figures.
const bool g_loadersSet = [] {
    CharacterLoaders[4] = BrawlkinLoad;
    CharacterLoaders[5] = SorlaLoad;
    return true;
}();
} // namespace

void AshniLoad(int player) { LoadHunter(kAshni, player); }
void Murak0Load(int player) { LoadHunter(kMurak0, player); }

void BrawlkinTheDigger(Task* task) {
    EntityData* e = task->entity;
    BrawlkinWork* w = WorkOf(task);
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* head = &w->head;
    const bool swapGravity = (StageNumber == 44 || StageNumber == 50) && head->playerIndex != 0;
    const GravitySet saved = CharacterGravityEnter(swapGravity);

    PlayerPreUpdate(task, e, move, head);
    bool restarted;
    if (!CharacterMissedStep(e, head, &restarted)) BrawlkinActionControl(e, move, head);
    if (e->flags & 0x100) ++w->attackFrames;
    if (e->action <= 81) BrawlkinActionMove(e, move, head);
    if (GameMode == kModeStagePlay && e->action != 59 && e->action != 60) BrawlkinPushBackIntoArea(e, &w->head);
    PlayerMotionControl(&head->motion);
    BrawlkinSetShapeCentre(e, head);
    RunDeformers(e, w);
    if (head->physicsKind == 5) RunWings(w);
    if (head->physicsKind == 16 && ++w->wingState > 13) w->wingState = 0;
    PlayerCarriedObjectCheck(e, head);
    CharacterGroundUpdate(e, head);
    BrawlkinUpdateShapes(head, e);
    if (CharacterTakesPart(e, head)) CollisionListAdd(task);
    PlayerEndFrameCommon(e, move, head);
    CharacterGravityLeave(swapGravity, saved);
}

void BrawlkinSetShapeCentre(EntityData* entity, PlayerWork* work) {
    CollisionInfo* c = entity->colli;
    if (!c || !c->shapes || c->shapeCount == 0) return;
    qzVector offset = {0.0f, work->physics.centreHeight, 0.0f};
    PlayerVecToWorld(&offset, entity);
    const int action = entity->action;
    if (action == 61 || action == 62 || action == 65 || action == 66) {
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        if (length > 0.0f) {
            const float k = reinterpret_cast<BrawlkinWork*>(work)->digDepth / length;
            offset = {offset.x + offset.x * k, offset.y + offset.y * k, offset.z + offset.z * k};
        }
    }
    c->shapes[0].centre = {entity->pos.x + offset.x, entity->pos.y + offset.y, entity->pos.z + offset.z};
}

void BrawlkinDestroy(Task* task) {
    BrawlkinWork* w = WorkOf(task);
    if (!w) return;
    for (ModelDeformer** d : {&w->deformer1, &w->deformer2, &w->deformer3}) {
        ModelDeformerFree(*d);
        *d = nullptr;
    }
    PlayerExitCommon(w->head.playerIndex, &w->head);
    SeStopByOwner(task->entity);
    TexlistRelease(w->texList);
    w->texList = nullptr;
    TexlistRelease(w->effectTexList);
    w->effectTexList = nullptr;
    if (qzTexList* icon = LivesIconTexList(w->head.physicsKind)) qzTexListRelease(icon);
    ReleasePlayerModelFile(w->modelArchive);
    ReleasePlayerMotionFile(w->motionArchive);
    w->modelArchive = nullptr;
    w->motionArchive = nullptr;
}
