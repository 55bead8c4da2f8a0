// Front-end mode 12, the boss attack: picks one of the three boss runs on the
// boss attack menu and starts it as a story step. A run is playable once the
// story it belongs to has unlocked it; a run whose first stage is not a module
// of this program returns to the menu with our own line on the hint line
// instead of leaving the front end for a stage that cannot load.
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/stage/results.h"

#include <cstring>

namespace {

void ScreenEffectActive(int active) {
    if (MenuWorkHeader* effect = MenuWorkTable[kRowScreenEffect]) effect->active = active;
}

// Our lines leave the hint line once the cursor moves or the menu is left.
void HintClear() {
    BossAttackMenu.noModule = 0;
    BossAttackMenu.locked = 0;
}

void Close() {
    BossAttackMenu.header.active = 0;
    BossAttackMenu.header.open = 0;
    FrontEndHelpShown = 0;
}

void Choose(std::uint32_t press) {
    std::int32_t& cursor = BossAttackMenu.cursor;
    if (press & kMenuUp) {
        if (cursor > 0) {
            --cursor;
            HintClear();
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuDown) {
        if (cursor == 0 || (cursor == 1 && BossRunUnlocked(2))) {
            ++cursor;
            HintClear();
            SePlay(kSeMenuCursor);
        }
        return;
    }
    if (press & kMenuConfirm) {
        if (!BossRunUnlocked(cursor)) {
            BossAttackMenu.noModule = 0;
            BossAttackMenu.locked = 1;
            SePlay(kSeMenuRefused);
            return;
        }
        SePlay(kSeMenuDecide);
        HintClear();
        FrontEndReturnRoute = 5;
        MenuWorkSave();
        Close();
        ScreenEffectActive(0);
        std::memset(&BossAttack, 0, sizeof BossAttack);
        FrontEndStep = 4;
        return;
    }
    if (press & kMenuBack) {
        HintClear();
        Close();
        if (!BossAttackMenu.fromEmblemResults) ScreenEffectActive(0);
        FrontEndStep = 3;
        SePlay(kSeMenuBack);
    }
}

// The run cannot start: back to the menu as the return route would bring
// the player, with our line on the hint line.
void ReturnToMenu() {
    FrontEndReturnRoute = 0;
    BossAttackEnter();
    FrontEndMode = 12;
    FrontEndStep = 0;
    BossAttackMenu.noModule = 1;
    BossAttackMenu.locked = 0;
    SePlay(kSeMenuRefused);
}

} // namespace

// Entered from the emblem results (before BossAttackEnter): backing out goes
// back there.
void BossAttackFromEmblem() { BossAttackMenu.fromEmblemResults = 1; }

void BossAttackEnter() {
    static const int kRows[] = {kRowBossAttack};
    MenuRowsSwitch(kRows, 1, "advsng_4.adx");
    ScreenEffectActive(1);
    HintClear();
    if (BossAttackMenu.cursor < 0 || BossAttackMenu.cursor >= kBossAttackRuns) BossAttackMenu.cursor = 0;
}

int BossAttackHandler() {
    const std::uint32_t press = MenuPress[0];
    switch (FrontEndStep) {
    case 0:
        BossAttackMenu.header.active = 1;
        BossAttackMenu.header.open = 1;
        FrontEndStep = 1;
        break;
    case 1:
        if (!BossAttackMenu.header.busy) FrontEndStep = 2;
        break;
    case 2:
        Choose(press);
        break;
    case 3:
        if (BossAttackMenu.header.busy) break;
        if (BossAttackMenu.fromEmblemResults) {
            BossAttackMenu.fromEmblemResults = 0;
            EmblemResultsEnter();
            FrontEndMode = 15;
        } else {
            FrontEndStart();
            FrontEndMode = 1;
            MainMenuReopen(0);
        }
        break;
    case 4:
        if (BossAttackMenu.header.busy) break;
        PlayKind = 0;
        NotWalkerPair = 0;
        DemoMode = 0;
        MissionNumber = 0;
        if (!BossRunModuleBuilt(BossAttackMenu.cursor)) {
            ReturnToMenu();
            break;
        }
        StoryStepRequest(12 + BossAttackMenu.cursor);
        return 1;
    default:
        break;
    }
    return 0;
}
