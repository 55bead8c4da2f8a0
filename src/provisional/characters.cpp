// Provisional bodies of the playable characters, standing in until the
// character families are built: each loader makes a bare player (a level-1
// task with entity data and the work's head) in the player's slot.
#include "src/characters.h"
#include "graphics/math/qz_matrix.h"
#include "src/player.h"
#include "src/task.h"

namespace {

PlayerWork g_works[2];

void BareCharacterExec(Task*) {}

void BareCharacterDestroy(Task* task) {
    for (int n = 0; n < 2; ++n) {
        if (PlayerTasks[n] != task) continue;
        PlayerTasks[n] = nullptr;
        PlayerEntities[n] = nullptr;
        PlayerWorks[n] = nullptr;
    }
}

void BareCharacterLoad(int player, int character, const char* name) {
    if (player < 0 || player > 1) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, BareCharacterExec, name);
    if (!task) return;
    task->destructor = BareCharacterDestroy;
    PlayerWork& work = g_works[player];
    work = {};
    work.playerIndex = static_cast<std::uint8_t>(player);
    work.characterId = static_cast<std::uint8_t>(character);
    work.physicsKind = static_cast<std::uint8_t>(character);
    task->entity->mode = 1;  // a player entity
    task->entity->index = static_cast<std::uint8_t>(player);
    PlayerTasks[player] = task;
    PlayerEntities[player] = task->entity;
    PlayerWorks[player] = &work;
}

} // namespace

void VexonLoad(int player) { BareCharacterLoad(player, 0, "Vexon"); }
void UmbrixLoad(int player) { BareCharacterLoad(player, 1, "Umbrix"); }
void KitsoLoad(int player) { BareCharacterLoad(player, 2, "Kitso"); }
void GorvakLoad(int player) { BareCharacterLoad(player, 3, "Gorvak"); }
void BrawlkinLoad(int player) { BareCharacterLoad(player, 4, "Brawlkin"); }
void SorlaLoad(int player) { BareCharacterLoad(player, 5, "Sorla"); }
void KitsoWalkerLoad(int player) { BareCharacterLoad(player, 6, "KitsoWalker"); }
void GorvakWalkerLoad(int player) { BareCharacterLoad(player, 7, "GorvakWalker"); }

// There is no goal table yet: no stage has a goal point.
int RaceGoalPointGet(int, qzVector* out) {
    *out = {0.0f, 0.0f, 0.0f};
    return -1;
}
