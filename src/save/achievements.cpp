// Achievement unlocks for the save's owner and the achievements overlay.
#include "src/save/achievements.h"

#include "engine/Base/Log.h"
#include "port/controller.h"
#include "port/store.h"
#include "port/store/local_store.h"
#include "src/core/swap_once.h"
#include "src/save/save_record.h"

int AchievementControllerWord() { return QXVControllerManager_GetInstance()->primaryIndex; }

void GameAchievementUnlock(int n, int value) {
    // The last word of the story record: the store account that owns the save.
    if (LoadU32(SaveRecordData + kSaveRecordOwner) != StoreAccountNumber) return;
    QXVWAchievement_GetInstance()->QueueUnlock(value, n - 1);
}

int AchievementsOverlayOpen() {
    Magic::Base::Log(Magic::Base::kLogTrace, "Store", "the store overlay cannot open here (page \"Achievements\")");
    Magic::Store::LocalStore::Get().ActivateGameOverlay("Achievements");
    return 0;
}

int AchievementsEarnedCount() {
    int earned = 0;
    for (const QXVWAchievementEntry& entry : QXVWAchievementTable) {
        bool achieved = false;
        if (Magic::Store::LocalStore::Get().GetAchievement(entry.storeName, &achieved) && achieved) ++earned;
    }
    return earned;
}
