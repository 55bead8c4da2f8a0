// Front-end mode 3, the stage select: feeds the map screen the pad's moves,
// opens the row of missions of the chosen entry, refuses what cannot be
// played, and leaves the front end for the stage with return route 3, so
// that the next load of the front end reopens the map where it was.
#include "port/sound.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/stage_map.h"
#include "src/frontend/front_end.h"

namespace {

constexpr int kKartMenuMode = 10;
constexpr int kRouteStageSelect = 3;

enum Step : int {
    kStepOpen = 0,
    kStepLayers = 1,
    kStepMap = 2,
    kStepMissions = 3,
    kStepBack = 4,
    kStepStart = 5,
};

bool SlotPlayable(int entry) {
    if (entry < 0 || entry >= kStageMapEntries || !StageMapAnim.available[entry]) return false;
    // The kart race is played with the kart menu's choices; until that menu
    // exists its entries are refused.
    if (StageMapKindOf(entry) == kStageMapKindKart && !FrontEndHandlers[kKartMenuMode]) return false;
    return true;
}

void MapClose() {
    StageMap.header.active = 0;
    StageMap.header.open = 0;
    FrontEndHelpShown = 0;
}

void Leave() {
    SePlay(kSeMenuDecide);
    StageMap.infoTextShown = 0;
    MenuWorkSave();
    FrontEndReturnRoute = kRouteStageSelect;
    MapClose();
    FrontEndStep = kStepStart;
}

void MapInput(std::uint32_t press) {
    if (press & kMenuBack) {
        MapClose();
        FrontEndStep = kStepBack;
        SePlay(kSeMenuBack);
        return;
    }
    static const std::uint32_t kDirections[4] = {kMenuUp, kMenuDown, kMenuLeft, kMenuRight};
    for (int d = 0; d < 4; ++d)
        if (press & kDirections[d]) {
            if (StageMapCursorMove(d)) SePlay(kSeMenuCursor);
            return;
        }
    if (!(press & kMenuConfirm)) return;
    const int entry = StageMap.selected;
    if (!SlotPlayable(entry)) {
        SePlay(kSeMenuRefused);
        return;
    }
    const int stage = StageMapTable[entry].stage;
    if (stage == kStageMapRetro) {
        Leave();
        return;
    }
    SePlay(kSeMenuDecide);
    StageMap.labelWord = 0;
    StageMap.missionRowShown = 0;
    StageMap.infoPanelShown = 1;
    StageMap.infoTextShown = 1;
    StageMap.missionCursor = 0;
    FrontEndStep = kStepMissions;
    if (stage == kStageMapGarden) RowTableLookup(2);
}

void MissionInput(std::uint32_t press) {
    if (press & kMenuBack) {
        StageMap.infoPanelShown = 0;
        StageMap.infoTextShown = 0;
        StageMap.labelWord = 1;
        StageMap.missionRowShown = 1;
        StageMap.missionCursor = 0;
        FrontEndStep = kStepMap;
        SePlay(kSeMenuBack);
        return;
    }
    const int count = StageMap.slotCount > 0 ? StageMap.slotCount : 5;
    if (press & kMenuLeft) {
        if (StageMap.missionCursor > 0) {
            StageMap.missionCursor = static_cast<std::int8_t>(StageMap.missionCursor - 1);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuRight) {
        if (StageMap.missionCursor < count - 1) {
            StageMap.missionCursor = static_cast<std::int8_t>(StageMap.missionCursor + 1);
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (!(press & kMenuConfirm)) return;
    if (StageMapMissionCheck() == 0) {
        SePlay(kSeMenuRefused);
        return;
    }
    Leave();
}

} // namespace

void StageSelectEnter() {
    static const int kRows[] = {kRowAlphaTitle, kRowStageMap};
    MenuRowsSwitch(kRows, 2, "advsng_4.adx");
    FrontEndStep = kStepOpen;
    FrontEndHelpShown = 0;
}

int StageSelectHandler() {
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case kStepOpen:
        StageMap.header.active = 1;
        StageMap.backgroundShown = 1;
        // A return from a stage reopens the map with the mission panel closed.
        StageMap.infoPanelShown = 0;
        StageMap.infoTextShown = 0;
        FrontEndStep = kStepLayers;
        break;
    case kStepLayers:
        if (StageMap.header.busy) break;
        StageMap.iconsShown = 1;
        StageMap.cursorShown = 1;
        StageMap.missionRowShown = 1;
        StageMap.labelWord = 1;
        RowTableLookup(3);
        FrontEndStep = kStepMap;
        break;
    case kStepMap:
        if (StageMap.backgroundMoving) break;
        MapInput(press);
        break;
    case kStepMissions:
        MissionInput(press);
        break;
    case kStepBack:
        if (StageMap.header.busy) break;
        FrontEndStart();
        MainMenuReopen(0);
        FrontEndMode = 1;
        break;
    case kStepStart: {
        if (StageMap.header.busy) break;
        const int started = StageMapStart();
        if (started >= 1 && started <= 3) {
            StoryStepBytes[0] = 0;
            StoryStepBytes[1] = 0;
            StoryStepBytes[2] = 0;
            StoryStepBytes[3] = 1;
            return 1;
        }
        // Nothing could be started (the garden's destination closed
        // meanwhile): back to the map rather than waiting here for ever.
        FrontEndReturnRoute = 0;
        FrontEndStep = kStepOpen;
        break;
    }
    default:
        break;
    }
    return 0;
}
