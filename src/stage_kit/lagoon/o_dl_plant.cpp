// The lagoon's plants.
#include "src/stage_kit/lagoon/o_dl_plant.h"

#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs three groups of plants that share the placement matrix and the scale rule. The palm adds a
// land object for its trunk, and LandObjectSolidNearPlayer switches a flag by the player's
// distance. The shaking plants wait in ShakePlantExec for player 0 to run through them, then count
// frames that ShakePlantDisplay turns into a morph. The swaying plants advance a looping frame in
// SwayExec, and SwayDisplay poses the tree with it. The entity's mode tells the kinds of a group
// apart, so it must be set before the handlers run.
constexpr int kSeShake = 0x0008;
constexpr float kPalmRadius = 150.0f;
constexpr std::uint16_t kLandActive = 0x100;

enum : std::uint8_t { kSasa = 0, kFlower = 1, kLeaf = 2 };

// The model names are also prefixes: the shaking draw adds "_tree" and "_shape" to the variant's
// name to find its tree and motion.
struct PlantLook {
    const char* texture;
    const char* model[2];
};
const PlantLook kShakeLooks[3] = {
    {"texlist_dl_sasa", {"dl_sasa0", "dl_sasa1"}},
    {"texlist_dl_flower", {"dl_flower0", "dl_flower1"}},
    {"texlist_dl_leaf", {"dl_leaf0", "dl_leaf1"}},
};

// Scale x is an addition to the natural size: 0 gives 1.0 and 0.5 gives 1.5.
float Scale(const EntityData* e) { return 1.0f + e->scale.x; }
// 0 means at rest; any other value is the current frame of the shake.
int& ShakeFrame(Task* task) { return task->spare1.i; }

void UseTexture(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// The order z, x, y is repeated by Palm for the trunk's angles; changing it in one place would
// part the drawn palm from its land object.
void PlacementMatrix(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
}

void ShakePlant(Task* task, std::uint8_t kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->mode = kind;
    task->exec = ShakePlantExec;
    // The first kind draws in the plain display pass, the flower and leaf in the sorted one.
    if (kind == kSasa) task->display = ShakePlantDisplay;
    else task->displaySorted = ShakePlantDisplay;
    ShakeFrame(task) = 0;
}

} // namespace

ShakeVolume ShakePlantVolume(int kind, float s) {
    switch (kind) {
    case kFlower: return {12.0f * s, 7.0f * s};
    case kLeaf: return {6.0f * s, 7.0f * s};
    default: return {14.0f * s, 4.0f * s};
    }
}

// The player must be on the ground, nearer than the radius and faster than 0.2, so standing in a
// plant does not shake it. The height may lie from 15 below the plant's origin up to the volume's
// height above it, both ends included.
bool ShakePlantStarts(const ShakeVolume& v, float y0, float y, float d, bool onGround, float speed) {
    return y >= y0 - 15.0f && y <= y0 + v.height && d < v.radius && onGround && speed > 0.2f;
}

// Takes the whole part without its sign, modulo 2: 0.9 gives 0, -1.5 gives 1 and 2.0 gives 0.
int ShakePlantVariant(float p3) { return static_cast<int>(std::fabs(p3)) % 2; }

// The parameter is an addition to a speed of one frame: 0 gives 1, -1 stops the sway and -3 gives
// 2, since the sign is dropped. Passing the end by 0.4 restarts at 0.4, which keeps the loop
// smooth; a step too large for one subtraction restarts at 0.
float SwayStep(float frame, float speedParameter) {
    frame += std::fabs(speedParameter + 1.0f);
    if (frame >= static_cast<float>(kSwayFrames)) {
        frame -= static_cast<float>(kSwayFrames);
        if (frame >= static_cast<float>(kSwayFrames)) frame = 0.0f;
    }
    return frame;
}

float SolidPieceFactor(int piece) {
    static constexpr float kFactors[6] = {87.0f, 110.0f, 87.0f, 45.0f, 39.0f, 60.0f};
    return piece >= 0 && piece < 6 ? kFactors[piece] : kFactors[0];
}

// Piece 0 with p1 0.5 reaches 1.5 * 87 + 10 = 140.5. The 10 is a margin that does not grow with
// the scale.
float SolidReach(int piece, float p1) { return (1.0f + p1) * SolidPieceFactor(piece) + 10.0f; }

// --- PALM ---

void Palm(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = LandObjectSolidNearPlayer;
    task->display = PalmDisplay;
    task->destructor = LandObjectRelease;
    // The mode doubles as the piece index that LandObjectSolidNearPlayer passes to SolidReach.
    e->mode = kSolidPalm;
    const float s = Scale(e);
    // Without a trunk template or a pooled record the palm has no land part.
    if (const auto* trunk = static_cast<const qzObject*>(DataLibGetSymbol("dl_palm_land")))
        if (qzObject* land = LandDynamicAlloc()) {
            *land = *trunk;
            // Works on the pooled copy, so this palm's flags, scale and placement do not alter the
            // template.
            land->evalFlags &= ~7u;
            land->scl[0] = land->scl[1] = land->scl[2] = s;
            // The trunk stands as it is drawn: turned about z, then x, then
            // y, as one matrix read back as the land's angles.
            qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
            qzMtxRotZ(&m, e->rot.z);
            qzMtxRotX(&m, e->rot.x);
            qzMtxRotY(&m, e->rot.y);
            MatrixToAnglesA(&m, &land->ang[0], &land->ang[1], &land->ang[2]);
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            // Registered after the scale, angles and position are filled in, so the land list
            // receives a finished object. The pointer then goes into work4, where the exec finds
            // it.
            LandDynamicAdd(1, land, task);
            task->work4 = land;
        }
    // This changes the loaded model itself, which the palms share; each writes the same value.
    if (auto* model = static_cast<qzModel*>(DataLibGetSymbol("dl_palm"))) model->radius = kPalmRadius;
}

void LandObjectSolidNearPlayer(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const auto* land = static_cast<const qzObject*>(task->work4);
    // A palm without a land object measures from the entity's own position instead.
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    if (PlayerWithinRadius(&at, SolidReach(e->mode, e->scale.x)))
        e->flags |= kLandActive;
    else
        e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void PalmDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzModel*>(DataLibGetSymbol("dl_palm"));
    if (!model) return;
    // Both bits are switched on for this draw and are off afterwards, even when the matrix push
    // fails.
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        PlacementMatrix(e);
        UseTexture("texlist_dl_palm");
        DrawMeshModelScaled(model, Scale(e));
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// --- SASA, FLOWER, LEAF ---

void Sasa(Task* task) { ShakePlant(task, kSasa); }
void Flower(Task* task) { ShakePlant(task, kFlower); }
void Leaf(Task* task) { ShakePlant(task, kLeaf); }

void ShakePlantExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    int& frame = ShakeFrame(task);
    // A running shake is not restarted: the player is tested again only after the count has
    // returned to 0.
    if (frame != 0) {
        if (++frame >= kShakeFrames) frame = 0;
        return;
    }
    const EntityData* e = task->entity;
    const EntityData* p1 = PlayerEntities[0];
    const PlayerWork* w = PlayerWorks[0];
    if (!p1 || !w) return;
    const float dx = p1->pos.x - e->pos.x, dz = p1->pos.z - e->pos.z;
    const ShakeVolume v = ShakePlantVolume(e->mode, Scale(e));
    if (ShakePlantStarts(v, e->pos.y, p1->pos.y, std::sqrt(dx * dx + dz * dz), (p1->flags & kEntityOnGround) != 0,
                         w->speed.x)) {
        SePlay(kSeShake, task, 0, 0);
        SeSetVolumeOwned(task, -1, 50);
        // Frame 1 starts the shake, because 0 stands for rest.
        frame = 1;
    }
}

void ShakePlantDisplay(Task* task) {
    const EntityData* e = task->entity;
    // A mode outside the table falls back to the first look.
    const PlantLook& look = kShakeLooks[e->mode < 3 ? e->mode : 0];
    const int variant = ShakePlantVariant(e->scale.z);
    if (!qzMtxPush()) return;
    PlacementMatrix(e);
    UseTexture(look.texture);
    const int shake = ShakeFrame(task);
    if (shake != 0) {
        // Shaking: the variant's tree morphed by its shape motion at the frame.
        const float s = Scale(e);
        // The scale goes into the matrix here because the shape draw takes none; the draws at rest
        // receive it as an argument.
        qzMtxScale(s, s, s);
        // The longest name built, such as dl_flower0_shape, has 16 characters and fits. A name too
        // long for the buffer would be cut short and its symbol not found.
        char name[32];
        std::snprintf(name, sizeof name, "%s_tree", look.model[variant]);
        const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
        std::snprintf(name, sizeof name, "%s_shape", look.model[variant]);
        const auto* shape = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        if (tree) qzObjectDrawShapeMotion(nullptr, shape, tree, static_cast<float>(shake), qzChunkModelDrawClipped, 0);
    } else if (e->mode == kSasa) {
        // The first kind is a qzModel and goes through the mesh draw, while the flower and leaf
        // are chunk models, hence the two paths.
        DrawMeshModelScaled(static_cast<qzModel*>(DataLibGetSymbol(look.model[variant])), Scale(e));
    } else if (auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(look.model[variant]))) {
        DrawModelScaled(model, Scale(e));
    }
    qzMtxPop();
}

// --- PLANT2, PLANT3 ---

void Plant2(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = SwayExec;
    task->display = SwayDisplay;
    task->entity->mode = 2;
    // Scale z serves as the sway frame here, so whatever the placement held in it is replaced by
    // 0.
    task->entity->scale.z = 0.0f;
}

void Plant3(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = SwayExec;
    task->display = SwayDisplay;
    task->entity->mode = 3;
    task->entity->scale.z = 0.0f;
}

void SwayExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Scale y is the speed parameter and scale z the frame, which is why neither takes part in the
    // drawn size.
    e->scale.z = SwayStep(e->scale.z, e->scale.y);
}

void SwayDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(e->mode == 2 ? "dl_plant2" : "dl_plant3"));
    if (!tree || !qzMtxPush()) return;
    PlacementMatrix(e);
    const float s = Scale(e);
    qzMtxScale(s, s, s);
    UseTexture(e->mode == 2 ? "texlist_dl_plant2" : "texlist_dl_plant3");
    // The tree posed and morphed at the sway frame.
    qzMotionContextSet(static_cast<const qzMotion*>(DataLibGetSymbol(e->mode == 2 ? "dl_plant2_motion" : "dl_plant3_motion")),
                       e->scale.z);
    qzShapeContextSet(static_cast<const qzMotion*>(DataLibGetSymbol(e->mode == 2 ? "dl_plant2_shape" : "dl_plant3_shape")),
                      e->scale.z);
    // The draw uses the two contexts set above, so both must come first; they get the same frame,
    // which keeps pose and morph in step.
    qzObjectTreeDrawShape(tree);
    qzMtxPop();
}
