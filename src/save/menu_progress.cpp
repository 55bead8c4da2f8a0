// Which items of the main menu the save record has unlocked: stage select
// once either of the first two stories has progressed, the kart race once
// either kart record has a cleared first mission (for two players, both),
// boss attack once the first or second story has been cleared, and the garden
// once a pet key has been found.
#include "src/save/save_record.h"

namespace {

constexpr int kKartRowA = 60;
constexpr int kKartRowB = 61;
constexpr int kUnlockFirstStoryCleared = 6;
constexpr int kUnlockSecondStoryCleared = 7;
constexpr int kPetKeys = 8;

bool KartCleared(int row) {
    return SaveRecordData[kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row)] != 0;
}

bool Unlock(int n) { return SaveRecordData[kSaveRecordUnlocks + static_cast<std::size_t>(n)] != 0; }

} // namespace

int MenuProgressFlag(int which) {
    switch (which) {
    case kProgressStageSelect:
        return SaveRecordData[kSaveRecordStoryProgress] != 0 || SaveRecordData[kSaveRecordStoryProgress + 1] != 0;
    case kProgressKart: return KartCleared(kKartRowA) || KartCleared(kKartRowB);
    case kProgressBossAttack: return Unlock(kUnlockFirstStoryCleared) || Unlock(kUnlockSecondStoryCleared);
    case kProgressKartBoth: return KartCleared(kKartRowA) && KartCleared(kKartRowB);
    case kProgressGarden:
        for (int i = 0; i < kPetKeys; ++i)
            if (SaveRecordData[kSaveRecordPetKeys + static_cast<std::size_t>(i)] != 0) return 1;
        return 0;
    default: return 0;
    }
}
