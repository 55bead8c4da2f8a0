// The character families' shared task steps.
#include "src/figure/character_task.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/characters.h"
#include "src/figure/lives_icon.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_archive.h"

namespace {
constexpr const char* kSource = "character_task";
} // namespace

Task* CharacterTaskCreate(TaskFunc exec, const char* name, std::size_t workSize, int player, int character,
                          int kind) {
    Task* task = TaskCreate(1, exec, name);
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    task->work3 = task->entity ? TaskAllocWork3() : nullptr;
    task->work2 = task->work3 ? MemCallocTagged(1, sizeof(PlayerMoveWork), kSource, __LINE__) : nullptr;
    task->work4 = task->work2 ? MemCallocTagged(1, workSize, kSource, __LINE__) : nullptr;
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    auto* head = static_cast<PlayerWork*>(task->work4);
    head->playerIndex = static_cast<std::uint8_t>(player);
    head->characterId = static_cast<std::int8_t>(character);
    head->physicsKind = static_cast<std::int8_t>(kind);
    task->entity->action = 0;
    task->entity->command = 0;
    head->actionCounter = 0;
    if (PlayerInitCommon(task, player) != 0) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

bool CharacterTakesAlternate(int player) {
    return TwoPlayerMode && player >= 0 && player < 2 && PlayerAlternate[player];
}

void CharacterExit(Task* task, PlayerWork* head) {
    PlayerExitCommon(head->playerIndex, head);
    SeStopByOwner(task->entity);
}

void CharacterRelease(Task* task, PlayerWork* head, void** modelArchive, void** motionArchive) {
    CharacterExit(task, head);
    CharacterReleaseFiles(head, modelArchive, motionArchive);
}

void CharacterReleaseFiles(PlayerWork* head, void** modelArchive, void** motionArchive) {
    if (qzTexList* icon = LivesIconTexList(head->physicsKind)) qzTexListRelease(icon);
    ReleasePlayerModelFile(*modelArchive);
    ReleasePlayerMotionFile(*motionArchive);
    *modelArchive = nullptr;
    *motionArchive = nullptr;
}

bool CharacterMissedStep(EntityData* entity, PlayerWork* head, bool* restarted) {
    *restarted = false;
    if (entity->action != 55 && entity->action != 57) return false;
    if ((entity->flags & kEntityCommandPending) && entity->command == 36) {
        entity->flags &= static_cast<std::uint16_t>(~0x3C);
        head->powerUpFlags &= 0x3FFC;
        PlayerStand(entity, head);
        *restarted = true;
    }
    return true;
}

bool CharacterTakesPart(const EntityData* entity, const PlayerWork* head) {
    const int requested = head->motion.requestedEntry;
    return requested != 54 && requested != 85 && entity->action != 54;
}

qzObject* CharacterModel(const void* modelArchive, int slot) {
    if (!modelArchive || slot < 0 || slot >= kPlayerModelSlots) return nullptr;
    return PlayerModelTable[slot].object;
}

void CharacterHeadLook(const void* modelArchive, const int slots[3], int player) {
    static qzObject* nodes[8][3];
    if (player < 0 || player >= 8) return;
    for (int i = 0; i < 3; ++i) {
        nodes[player][i] = CharacterModel(modelArchive, slots[i]);
        if (!nodes[player][i]) return;
    }
    CreatePlayerHeadLook(nodes[player], player);
}

ModelDeformer* CharacterDeformerCreate(qzObject* node, int mode, std::int32_t frequency, qzObject* reference) {
    if (!node) return nullptr;
    ModelDeformer* d = ModelDeformerCreate(node);
    if (!d) return nullptr;
    d->mode = static_cast<std::uint8_t>(mode);
    d->amplitude = 0.4f;
    d->frequency = frequency;
    d->phaseStep = 1024;
    // The loaders' word after the phase step is the other node whose records
    // a bend reads as its rest shape (mode 16 in a glide): `target`. `source`
    // stays the deformed node itself; writing the reference there (or null,
    // as the speed characters and the fox pass) would leave every mode
    // reading the wrong rest shape or none, and the quills, plumes and hair
    // would never move.
    d->target = reference;
    return d;
}

GravitySet CharacterGravityEnter(bool swap) {
    const GravitySet saved = {GravityDirection, GravityAngleX, GravityAngleZ};
    if (swap) {
        GravityDirection = StageSecondGravity.direction;
        GravityAngleX = StageSecondGravity.angleX;
        GravityAngleZ = StageSecondGravity.angleZ;
    }
    return saved;
}

void CharacterGravityLeave(bool swap, const GravitySet& saved) {
    if (!swap) return;
    GravityDirection = saved.direction;
    GravityAngleX = saved.angleX;
    GravityAngleZ = saved.angleZ;
}

namespace {
// The power-ups' item auras are character effects. They register here, with
// the code every character family shares, so that every program with
// characters has them: nothing else names the aura file.
const bool g_auraHooksSet = [] {
    BarrierAuraHook = CreateNBarrier;
    ThunderBarrierAuraHook = CreateTBarrier;
    InvincibilityAuraHook = CreateMuteki;
    return true;
}();
} // namespace
