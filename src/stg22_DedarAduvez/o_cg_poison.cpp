// The poison tank "POISON": touching it costs player 1 a life and wraps the
// player in gas; a linked object (the rocket missile) breaks it from afar,
// after which it fades and is retired for good. Its link word holds a
// pointer, so it is pointer-sized.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/o_container.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/set.h"

namespace {

// Runs a tank that is intact while the entity's action is 0 and broken once it is 1. PoisonExec
// makes that change, either when the link key is set or when the player touches the tank, and
// marks the touch with index 1. From then on the counter drives everything: PoisonDisplay hides
// the inner part as soon as it leaves 0, and PoisonDisplaySorted turns it into a fading alpha. The
// link block in work2 belongs to the task, from ObjectPoison until PoisonDestroy.
constexpr const char* kFile = "o_cg_poison";
// Shared by the counter in PoisonExec and the division in PoisonFadeAlpha, so the task's end and
// the last visible frame stay together.
constexpr int kFadeFrames = 120;
constexpr int kGasFrames = 60;

using platform::crt::Rand01;

CollisionShape TankBox() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {0.0f, 30.0f, 0.0f};
    s.a = 70.0f;
    s.b = 30.0f;
    s.c = 8.0f;
    return s;
}

// The tank object's own frame: its Z, Y and X angles (each when not 0).
void TankFrame(const qzObject* o) {
    if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
    if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
    if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
}

OriLink* LinkOf(const Task* t) { return static_cast<OriLink*>(t->work2); }

qzChunkModel* TankModel() {
    const qzObject* tank = CgTemplate("object_cg_poison");
    return tank ? static_cast<qzChunkModel*>(tank->model.get()) : nullptr;
}

// The texture word of the liquid: the first texture chunk of the tank's list.
std::uint16_t* LiquidTextureWord(qzChunkModel* model) {
    std::uint16_t* p = model ? model->plist.get() : nullptr;
    if (!p) return nullptr;
    // Walks the list in 16-bit words, and starts no chunk beyond word 4095 if no end marker turns
    // up.
    for (std::size_t at = 0; at < 4096;) {
        const int type = p[at] & 0xFF;
        // Both of these types end the search, so a texture chunk after them is not found.
        if (type == kQzPolyChunkEnd || type == kQzPolyCacheList) return nullptr;
        if (type < kQzPolyTinyFirst) at += 1;
        else if (type <= kQzPolyTinyLast) return &p[at + 1];
        else at += static_cast<std::size_t>(p[at + 1]) + 2;
    }
    // Reached only when the word limit runs out. Larger chunks were skipped by their size word
    // plus two for the head and the size itself, so a size of 6 advances 8 words.
    return nullptr;
}

void PoisonExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // This writes into the template's model, not into the task. The picture depends on the frame
    // counter alone, so several tanks sharing the model agree on it.
    if (std::uint16_t* liquid = LiquidTextureWord(TankModel())) *liquid = PoisonLiquidTexture(*liquid, FrameCounter);
    if (e->action == 0) {
        const OriLink* link = LinkOf(task);
        if (link && link->key) {
            e->action = 1;
            const float s = qzSinAng(e->rot.y), c = qzCosAng(e->rot.y);
            // Pushes the pieces along the tank's heading and upwards: at heading 0 this is (0,
            // 0.5, 0.3).
            const qzVector v = {0.3f * s, 0.5f, 0.3f * c};
            const auto* pieces = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("cg_poison_pieces"));
            if (pieces) EfCrash3DBreakModel(e->rot.y, &e->pos, pieces, 5, 0.5f, 0.8f, -1000000.0f, &v, 0x2000);
            SePlayAt(0x1022, &e->pos.x, nullptr, 0, 100);
        }
        SePlayTimedAt(0x0015, task, &e->pos.x, 1, 0, 20);
        // Also tested on the frame in which the link broke the tank, so a touch at that moment
        // still counts and sets index to 1.
        if (CollisionHitByPlayer(task)) {
            PlayerMissed(0);
            e->action = 1;
            e->index = 1;
        }
        CollisionListAdd(task);
        return;
    }
    // The counter stops at 121, one past the fade length, where the alpha is already 0.
    if (e->counter <= kFadeFrames) {
        ++e->counter;
    } else if (e->index == 0) {
        // A tank that came from a placement is retired through it; one without a set entry just
        // deletes its task.
        if (task->setEntry) ObjectRetire(task);
        else task->exec = TaskDelete;
        return;
    }
    // A touched tank does not take the retiring branch above. It stays in the collision list even
    // after it has faded out.
    if (e->index == 1) {
        const EntityData* p1 = PlayerEntities[0];
        // For counter values below 60, about half the frames release a puff at player 1's current
        // position, so the gas follows the player.
        if (p1 && e->counter < kGasFrames && Rand01() < 0.5f) {
            const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r4 = Rand01();
            const qzVector v = {(r1 - 0.5f) * 0.7f, r2 * 0.35f + 0.5f, (r3 - 0.5f) * 0.7f};
            EffSpawnGasPuff(&p1->pos, &v, r4 * 3.0f + 1.0f, 6);
        }
        CollisionListAdd(task);
    }
}

void PoisonDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* tank = CgTemplate("object_cg_poison");
    // The inner part does not fade: it vanishes on the first frame after the break, when the
    // counter leaves 0.
    if (!tank || e->counter != 0 || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage22PoisonTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    TankFrame(tank);
    if (const qzObject* inner = tank->child.get()) {
        qzMtxTranslateOrTop(nullptr, inner->pos[0], inner->pos[1], inner->pos[2]);
        TankFrame(inner);
        // The spin is taken from the global frame counter, so all tanks turn in step and no angle
        // has to be stored.
        qzMtxRotZOrTop(nullptr, static_cast<std::int32_t>(FrameCounter * 256u));
        if (auto* model = static_cast<qzChunkModel*>(inner->model.get())) qzChunkModelDrawCached(model);
    }
    qzMtxPop();
}

// The glass and liquid; once broken it fades out over 120 frames, its
// materials tinted by the falling alpha.
void PoisonDisplaySorted(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* tank = CgTemplate("object_cg_poison");
    qzChunkModel* model = TankModel();
    const int alpha = PoisonFadeAlpha(e->counter);
    if (!model || alpha == 0 || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage22PoisonTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    TankFrame(tank);
    // The tint works through the model's materials, so a model that does not lead with one is
    // drawn untinted until its alpha reaches 0.
    if (e->counter != 0 && alpha < 255 && ChunkModelLeadsWithMaterial(model))
        DrawChunkModelMaterialsTinted(static_cast<std::uint32_t>(alpha) << 24 | 0xFFFFFFu, model);
    else
        qzChunkModelDrawCached(model);
    qzMtxPop();
}

void PoisonDestroy(Task* task) {
    if (OriLink* link = LinkOf(task)) {
        // Must come before the free, because the registry was given the address of a field inside
        // this block.
        ObjLinkUnregister(&link->key);
        MemFreeTagged(link, kFile, 142);
    }
    task->work2 = nullptr;
}

} // namespace

// Falls in a straight line: 0 gives 255, 60 gives 127 and 120 gives 0. A counter of 121 would come
// out negative and is clamped to 0.
int PoisonFadeAlpha(int counter) {
    int a = static_cast<int>((1.0f - static_cast<float>(counter) / kFadeFrames) * 255.0f);
    if (a < 0) a = 0;
    if (a > 255) a = 255;
    return a;
}

// Keeps the top two bits of the word and replaces the rest with a picture number from 4 to 16,
// which changes every second frame and repeats after 26. For example, 0x4007 at frame 10 becomes
// 0x4009.
std::uint16_t PoisonLiquidTexture(std::uint16_t word, std::uint32_t frame) {
    return static_cast<std::uint16_t>((word & 0xC000u) | ((frame / 2) % 13 + 4));
}

void ObjectPoison(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* link = static_cast<OriLink*>(MemCallocTagged(1, sizeof(OriLink), kFile, 120));
    if (!link) return;
    if (task->work2) MemFreeTagged(task->work2, kFile, 120);
    task->work2 = link;
    task->exec = PoisonExec;
    task->display = PoisonDisplay;
    task->displaySorted = PoisonDisplaySorted;
    task->destructor = PoisonDestroy;
    const CollisionShape box = TankBox();
    CollisionInit(task, &box, 1, 4);
    // Only the low five bits of rot.x choose the link, giving numbers 0 to 31; the entity's own
    // value is left unchanged.
    ObjLinkRegister(task->entity->rot.x & 0x1F, &link->key);
}
