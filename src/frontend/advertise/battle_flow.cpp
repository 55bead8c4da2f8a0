// Front-end mode 16, the two-player battle menus: player 2 joins and both
// players confirm on their own pads, a game kind is chosen, each player picks
// a character on his own pad, then a stage (or a random one) and the battle
// settings, and the flow leaves for the stage with return route 10 (route 9
// for the random battle), which brings the players back here after the
// match. The words the battle character select and the battle options show
// are written here. A stage this program holds no module for is refused where
// it is chosen, so the menus never leave for a stage that cannot load.
#include "platform/crt/crt_rand.h"
#include "port/controller.h"
#include "port/sound.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/stage/two_player.h"
#include "src/stage_module/stage_module.h"

#include <cstring>

BattleFlowWork BattleFlow;

const std::int8_t BattleKindCharacters[kBattleKinds][kBattleSlots] = {
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, 0, 1, 8, 12, -1, -1, -1, -1, -1, -1, -1},  // the action race: the runners
    {4, 15, 16, 5, -1, -1, -1, -1, -1, -1, -1, -1}, // the treasure hunt: the hunters
    {6, 13, 14, 7, -1, -1, -1, -1, -1, -1, -1, -1}, // the shooting battle: the walkers
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

namespace {

constexpr int kKindMessages[kBattleKinds] = {550, 551, 552, 553, 555, 554, 556};
constexpr int kMessageCharacters = 557;
constexpr int kMessageRandom = 628;
constexpr int kMessageUnavailable = 629;
constexpr int kMessageLevel = 630;
constexpr int kMessageHeader = 634;
constexpr int kMessageSettingsBack = 635;
constexpr int kMessageSetting = 636;
constexpr int kMessageJoin = 708;
constexpr int kMessageConfirm = 709;
constexpr int kRandomDraws = 4096;
// The characters of the random battle's families, four a family.
constexpr std::int8_t kFamilies[3][4] = {{0, 1, 8, 12}, {4, 5, 15, 16}, {6, 7, 13, 14}};

std::uint32_t Press(int pad) { return MenuPress[pad]; }
std::uint32_t PressEither() { return MenuPress[0] | MenuPress[1]; }

void Message(int index) { BattleA.message = index; }

int Entry(int kind, int slot) {
    if (kind < 0 || kind >= kBattleKinds || slot < 0 || slot >= kBattleSlots) return -1;
    return BattleKindCharacters[kind][slot];
}

void ScreensClose() {
    BattleA.header.active = 0;
    BattleA.header.open = 0;
    BattleA.cursorsShown = 0;
    BattleOptions.header.active = 0;
    BattleOptions.header.open = 0;
    FrontEndHelpShown = 0;
}

// The battle character select's words for the kind's character select: who
// is lit, where the cursors stand, who has decided.
void FiguresShow() {
    const int kind = BattleA.kindCursor;
    for (BattleACharacter& c : BattleA.characters) {
        c.lit = 0;
        c.variant = 0;
    }
    for (int slot = 0; slot < kBattleSlots; ++slot) {
        const int entry = Entry(kind, slot);
        if (entry >= 0) BattleA.characters[BattleEntryFigure(entry)].lit = 1;
    }
    // A character and its alternate look share a figure: it shows the
    // alternate while a cursor stands on the alternate's slot.
    for (int p = 0; p < 2; ++p) {
        const int entry = Entry(kind, BattleFlow.slot[p]);
        BattleA.cursor[p] = static_cast<std::int8_t>(entry < 0 ? -1 : BattleEntryFigure(entry));
        BattleA.decided[p] = BattleFlow.ready[p];
        if (entry == 8 || entry == 12) BattleA.characters[BattleEntryFigure(entry)].variant = 2;
    }
}

void CharacterSelectOpen(int first, int second) {
    BattleFlow.slot[0] = static_cast<std::int8_t>(first);
    BattleFlow.slot[1] = static_cast<std::int8_t>(second);
    BattleFlow.ready[0] = BattleFlow.ready[1] = 0;
    BattleA.allLit = 0;
    BattleA.cursorsShown = 1;
    BattleA.infoShown = 1;
    FiguresShow();
}

void CharacterSelectClose() {
    BattleA.allLit = 1;
    BattleA.cursorsShown = 0;
    BattleA.infoShown = 0;
    BattleA.cursor[0] = BattleA.cursor[1] = -1;
    BattleFlow.ready[0] = BattleFlow.ready[1] = 0;
}

// A player's slot one step left (-1) or right (+1), over holes and the other
// player's slot; at the end the move is refused.
void SlotMove(int player, int direction) {
    const int kind = BattleA.kindCursor;
    const int other = BattleFlow.slot[1 - player];
    for (int s = BattleFlow.slot[player] + direction; s >= 0 && s < kBattleSlots; s += direction) {
        if (Entry(kind, s) < 0 || s == other) continue;
        BattleFlow.slot[player] = static_cast<std::int8_t>(s);
        SePlay(kSeMenuCursor);
        return;
    }
    SePlay(kSeMenuRefused);
}

void StageSet(int stage) {
    PreviousStage = StageNumber;
    if (StagePendingMarker == 1) StagePendingMarker = 0;
    StageNumberSet(stage);
}

void PlayersSet(int entry1, int entry2) {
    std::int32_t characters[2];
    std::uint8_t alternates[2];
    BattleEntryCharacter(entry1, &characters[0], &alternates[0]);
    BattleEntryCharacter(entry2, &characters[1], &alternates[1]);
    Player1Character = characters[0];
    Player2Character = characters[1];
    PlayerAlternate[0] = alternates[0];
    PlayerAlternate[1] = alternates[1];
}

void Remember(int route) {
    BattleA.saved[0] = BattleFlow.slot[0];
    BattleA.saved[1] = BattleFlow.slot[1];
    MenuWorkSave();
    FrontEndReturnRoute = route;
}

void Leave() {
    TwoPlayerMode = 1;
    DemoMode = 0;
    NextGameMode = kModeStageEntry;
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
}

// The pet race (entry 1) and the pet karate (entry 2) of the pet world: the
// pet world opens on the activity the entry byte names. The marker byte the
// menu also raises has no reader in this program.
void PetWorldBattleLeave(int entry) {
    StoryStepBytes[0] = 0;
    StoryStepBytes[1] = 0;
    StoryStepBytes[2] = 0;
    StoryStepBytes[3] = 1;
    PetEntry = static_cast<std::uint8_t>(entry);
    StageSet(90);
    NextGameMode = kModeStageEntry;
    Player1Character = 0;
    StoryKind = 0;
    DemoMode = 0;
}

// The stage a random cell of a level stands for: drawn from the frame counter
// among the level's stages this program can load; -1 when none.
int LevelRandomStage(int kind, int level) {
    const int count = BattleLevelStages(kind, level);
    if (count == 0) return -1;
    const int drawn = static_cast<int>(FrameCounter % static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) {
        const int stage = BattleStageGrid[kind - 1][level][(drawn + k) % count].stage;
        if (StageModuleAvailable(stage)) return stage;
    }
    return -1;
}

// The stage the cursor's cell stands for; -1 when it cannot be played.
int CellStage() {
    const int kind = BattleA.kindCursor;
    if (BattleOptions.column == 0) return LevelRandomStage(kind, BattleOptions.level);
    const int stage = battleOptionsStage();
    return stage >= 0 && StageModuleAvailable(stage) ? stage : -1;
}

void AssignSecondController() {
    QXVControllerManager* manager = QXVControllerManager_GetInstance();
    TwoPlayerPadSetting = 2;
    manager->startIndex = manager->FindStartPressed();
}

void ForgetSecondController() { TwoPlayerPadSetting = 0; }

void Join() {
    BattleJoinState = 1;
    Message(kMessageJoin);
    BattleJoinBlink = (BattleJoinBlink + 1) % 30;
    if ((Press(1) & kMenuStart) || BattleFlow.joined >= 2) {
        // The second pad's port already serves player 2; the controllers
        // learn of the choice (the vibration's port mapping reads it) and
        // keep the controller Start was pressed on.
        AssignSecondController();
        PlayKind = 1;
        BattleFlow.confirmed[0] = BattleFlow.confirmed[1] = 0;
        SePlay(kSeMenuDecide);
        BattleFlow.joined = 2;
        FrontEndStep = 14;
    } else if (Press(0) & kMenuBack) {
        BattleJoinState = 0;
        ScreensClose();
        FrontEndStep = 6;
        SePlay(kSeMenuBack);
    }
}

void JoinConfirm() {
    BattleJoinState = 2;
    Message(kMessageConfirm);
    for (int p = 0; p < 2; ++p) {
        const std::uint32_t press = Press(p);
        if (press & kMenuConfirm) {
            if (!BattleFlow.confirmed[p]) {
                BattleFlow.confirmed[p] = 1;
                SePlay(kSeMenuDecide);
            }
        } else if (press & kMenuBack) {
            if (BattleFlow.confirmed[p]) {
                BattleFlow.confirmed[p] = 0;
                SePlay(kSeMenuBack);
            } else {
                BattleFlow.joined = 1;
                ForgetSecondController();
                SePlay(kSeMenuBack);
                FrontEndStep = 13;
                return;
            }
        }
    }
    if (BattleFlow.confirmed[0] && BattleFlow.confirmed[1]) {
        BattleFlow.wait = 0;
        FrontEndStep = 15;
    }
}

void KindSelect() {
    std::int8_t& kind = BattleA.kindCursor;
    Message(kKindMessages[kind]);
    const std::uint32_t press = PressEither();
    if (press & kMenuRight) {
        if (kind < kBattleKinds - 1) {
            ++kind;
            SePlay(kSeMenuCursor);
        } else {
            SePlay(kSeMenuRefused);
        }
    } else if (press & kMenuLeft) {
        if (kind > 0) {
            --kind;
            SePlay(kSeMenuCursor);
        } else {
            SePlay(kSeMenuRefused);
        }
    } else if (press & kMenuConfirm) {
        if (!BattleA.kindEnabled[kind]) {
            SePlay(kSeMenuRefused);
            return;
        }
        switch (kind) {
        case 1:
        case 2:
        case 3:
            SePlay(kSeMenuDecide);
            if (kind == 1) CharacterSelectOpen(1, 2);
            else CharacterSelectOpen(0, 3);
            FrontEndStep = 3;
            RowTableLookup(2);
            break;
        case 6:
            SePlay(kSeMenuDecide);
            ScreensClose();
            FrontEndStep = 12;
            break;
        default:
            ScreensClose();
            FrontEndStep = 7;
            SePlay(kSeMenuDecide);
            break;
        }
    } else if (press & kMenuBack) {
        ScreensClose();
        FrontEndStep = 6;
        SePlay(kSeMenuBack);
    }
}

void CharacterSelect() {
    Message(kMessageCharacters);
    for (int p = 0; p < 2; ++p) {
        const std::uint32_t press = Press(p);
        const int slot = BattleFlow.slot[p];
        if (press & kMenuBack) {
            SePlay(kSeMenuBack);
            if (BattleFlow.ready[p]) {
                BattleFlow.ready[p] = 0;
            } else {
                CharacterSelectClose();
                FrontEndStep = 2;
                return;
            }
        } else if (BattleFlow.ready[p]) {
            continue;
        } else if (press & kMenuConfirm) {
            BattleFlow.ready[p] = 1;
            SePlay(kSeMenuDecide);
        } else if (press & kMenuLeft) {
            SlotMove(p, -1);
        } else if (press & kMenuRight) {
            SlotMove(p, 1);
        } else if ((press & (kMenuUp | kMenuDown)) && slot >= 0 && slot < kBattleSlots) {
            // Only a slot with a second costume may change it.
            if (BattleFlow.costume[slot]) {
                BattleFlow.alternate[p][slot] ^= 1;
                SePlay(kSeMenuCursor);
            }
        }
    }
    FiguresShow();
    if (BattleFlow.ready[0] && BattleFlow.ready[1]) {
        BattleFlow.wait = 0;
        FrontEndStep = 4;
    }
}

// The stage screen stands over the character select, whose characters and
// panels give way to it.
void StageOpen() {
    BattleA.modelsShown = 0;
    BattleA.infoShown = 0;
    BattleOptions.header.active = 1;
    BattleOptions.header.open = 1;
    BattleOptions.stageOpen = 1;
    BattleOptions.titleOpen = 1;
    BattleOptions.settingsOpen = 0;
    BattleOptions.settingsMode = 0;
}

void StageSelect() {
    BattleOptionsWork& o = BattleOptions;
    const int kind = BattleA.kindCursor;
    const int stages = BattleLevelStages(kind, o.level);
    if (BattleFlow.headerRow) Message(kMessageHeader);
    else if (CellStage() < 0) Message(kMessageUnavailable);
    else Message(o.column == 0 ? kMessageRandom : kMessageLevel + o.level);
    const std::uint32_t press = PressEither();
    if (press & kMenuUp) {
        if (BattleFlow.headerRow) return;
        SePlay(kSeMenuCursor);
        if (o.level == 0) {
            BattleFlow.headerRow = 1;
        } else {
            --o.level;
            if (o.column > BattleLevelStages(kind, o.level)) o.column = static_cast<std::int8_t>(BattleLevelStages(kind, o.level));
        }
    } else if (press & kMenuDown) {
        if (BattleFlow.headerRow) {
            BattleFlow.headerRow = 0;
            SePlay(kSeMenuCursor);
        } else if (o.level < kBattleLevels - 1) {
            ++o.level;
            if (o.column > BattleLevelStages(kind, o.level)) o.column = static_cast<std::int8_t>(BattleLevelStages(kind, o.level));
            SePlay(kSeMenuCursor);
        }
    } else if (press & kMenuLeft) {
        if (!BattleFlow.headerRow && o.column > 0) {
            --o.column;
            SePlay(kSeMenuCursor);
        }
    } else if (press & kMenuRight) {
        if (!BattleFlow.headerRow && o.column < stages) {
            ++o.column;
            SePlay(kSeMenuCursor);
        }
    } else if (press & kMenuConfirm) {
        if (BattleFlow.headerRow) {
            o.settingsOpen = 1;
            o.settingsMode = 1;
            o.stageOpen = 0;
            o.settingsCursor = 0;
            o.onBack = 0;
            FrontEndStep = 10;
            SePlay(kSeMenuDecide);
        } else if (CellStage() < 0) {
            SePlay(kSeMenuRefused);
        } else {
            Remember(10);
            o.header.active = 0;
            BattleA.header.active = 0;
            FrontEndStep = 11;
            SePlay(kSeMenuDecide);
        }
    } else if (press & kMenuBack) {
        o.header.active = 0;
        FrontEndStep = 9;
        SePlay(kSeMenuBack);
    }
}

void SettingsSelect() {
    BattleOptionsWork& o = BattleOptions;
    Message(o.onBack ? kMessageSettingsBack : kMessageSetting + o.settingsCursor);
    const std::uint32_t press = PressEither();
    if (press & kMenuUp) {
        if (o.onBack) o.onBack = 0;
        else if (o.settingsCursor > 0) --o.settingsCursor;
        else return;
        SePlay(kSeMenuCursor);
    } else if (press & kMenuDown) {
        if (o.onBack) return;
        if (o.settingsCursor < 3) ++o.settingsCursor;
        else o.onBack = 1;
        SePlay(kSeMenuCursor);
    } else if ((press & (kMenuLeft | kMenuRight)) && !o.onBack) {
        // The handicap's level has no say while the automatic handicap is on.
        if (o.settingsCursor == 1 && o.settings[0]) {
            SePlay(kSeMenuRefused);
            return;
        }
        o.settings[o.settingsCursor] ^= 1;
        SePlay(kSeMenuDecide);
    } else if ((press & kMenuBack) || ((press & kMenuConfirm) && o.onBack)) {
        o.settingsOpen = 0;
        o.settingsMode = 0;
        o.stageOpen = 1;
        FrontEndStep = 8;
        SePlay(kSeMenuDecide);
    }
}

// Step 11: the stage, the players and the battle rules, and off.
int BattleStart() {
    const int stage = CellStage();
    if (stage < 0) {
        // The level lost its last loadable stage: back to the choice.
        StageOpen();
        BattleA.header.active = 1;
        FrontEndStep = 8;
        SePlay(kSeMenuRefused);
        return 0;
    }
    const int kind = BattleA.kindCursor;
    const int entry1 = Entry(kind, BattleFlow.slot[0]);
    const int entry2 = Entry(kind, BattleFlow.slot[1]);
    StageSet(stage);
    PlayersSet(entry1, entry2);
    const bool walkers1 = Player1Character == kCharKitsoWalker || Player1Character == kCharGorvakWalker;
    const bool walkers2 = Player2Character == kCharKitsoWalker || Player2Character == kCharGorvakWalker;
    NotWalkerPair = walkers1 && walkers2 ? 0 : 1;
    const BattleOptionsWork& o = BattleOptions;
    TwoPlayerNotShooting = kind != 3 ? 1 : 0;
    TwoPlayerLevel = static_cast<std::uint8_t>(o.level + 1);
    TwoPlayerOption = static_cast<std::uint8_t>(o.settings[0] ? 0 : o.settings[1] + 1);
    TwoPlayerTimeLimitSwitch = o.settings[2];
    PlayKind = o.settings[3] ? 1 : 2;
    Leave();
    return 1;
}

} // namespace

void BattleEntryCharacter(int entry, std::int32_t* character, std::uint8_t* alternate) {
    int c = entry;
    std::uint8_t alt = 1;
    switch (entry) {
    case 8: c = kCharVexon; break;
    case 12: c = kCharUmbrix; break;
    case 13: c = kCharKitsoWalker; break;
    case 14: c = kCharGorvakWalker; break;
    case 15: c = kCharBrawlkin; break;
    case 16: c = kCharSorla; break;
    default: alt = 0; break;
    }
    if (c < 0 || c >= kCharacterLoaderCount) c = kCharVexon;
    *character = c;
    *alternate = alt;
}

int BattleEntryFigure(int entry) {
    static constexpr std::int8_t kFigures[17] = {0, 1, 6, 7, 4, 5, 2, 3, 0, 8, 9, 14, 1, 10, 11, 12, 13};
    return entry >= 0 && entry < 17 ? kFigures[entry] : 0;
}

int BattleStageDraw() {
    platform::crt::Srand(FrameCounter);
    for (int n = 0; n < kRandomDraws; ++n) {
        const int type = platform::crt::Rand() % 3;
        const int level = platform::crt::Rand() % 4;
        const int family = platform::crt::Rand() % 3;
        // A family plays the battle of its own kind only.
        if (family != type) continue;
        const int stage = LevelRandomStage(type + 1, level);
        if (stage < 0) continue;
        int entry1 = -1, entry2 = -1;
        while (entry1 == entry2 || entry1 < 0 || entry2 < 0) {
            entry1 = kFamilies[family][platform::crt::Rand() % 4];
            entry2 = kFamilies[family][platform::crt::Rand() % 4];
            ++FrameCounter;
        }
        StageSet(stage);
        PlayersSet(entry1, entry2);
        NotWalkerPair = family == 2 ? 0 : 1;
        PlayKind = 2;
        TwoPlayerLevel = 2;
        return 1;
    }
    return 0;
}

void BattleEnter() {
    static const int kRows[] = {kRowBattleA, kRowBattleB};
    MenuRowsSwitch(kRows, 2, "btl_sel.adx");
    FrontEndStep = 0;
    BattleJoinState = 0;
    PlayerAlternate[0] = PlayerAlternate[1] = 0;
    BattleA.kindEnabled[0] = BattleA.kindEnabled[1] = BattleA.kindEnabled[2] = BattleA.kindEnabled[3] = 1;
    // The pet race and the pet karate once the pet world has opened them.
    BattleA.kindEnabled[4] = SaveRecordData[kSaveRecordPetRaceOpen] ? 1 : 0;
    BattleA.kindEnabled[5] = SaveRecordData[kSaveRecordPetKarateOpen] ? 1 : 0;
    BattleA.kindEnabled[6] = MenuProgressFlag(kProgressKartBoth) ? 1 : 0;
    FrontEndHelpShown = 1;
    // The automatic handicap and the match of several battles are on.
    BattleOptions.settings[0] = 1;
    BattleOptions.settings[3] = 1;
    for (std::uint8_t& flag : BattleOptions.previewFlags) flag = 1;
}

void BattleReenter() {
    const int route = FrontEndReturnRoute;
    MenuWorkRestore();
    // The players' settings stay as they left them.
    std::uint8_t settings[4];
    std::memcpy(settings, BattleOptions.settings, sizeof settings);
    BattleEnter();
    std::memcpy(BattleOptions.settings, settings, sizeof settings);
    FrontEndMode = 16;
    if (route != 10) {
        FrontEndStep = 0;
        return;
    }
    BattleFlow.slot[0] = BattleA.saved[0];
    BattleFlow.slot[1] = BattleA.saved[1];
    BattleFlow.ready[0] = BattleFlow.ready[1] = 1;
    BattleFlow.headerRow = 0;
    BattleA.header.active = 1;
    BattleA.header.open = 1;
    BattleA.backgroundShown = 1;
    BattleA.modelsShown = 1;
    BattleA.cursorsShown = 1;
    BattleA.infoShown = 1;
    BattleA.allLit = 0;
    FiguresShow();
    StageOpen();
    FrontEndStep = 8;
}

int BattleHandler() {
    switch (FrontEndStep) {
    case 0: {
        BattleA.header.active = 1;
        BattleA.header.open = 1;
        BattleA.backgroundShown = 1;
        BattleA.modelsShown = 1;
        BattleA.allLit = 1;
        RowTableLookup(7);
        const std::int8_t joined = BattleFlow.secondKept;
        std::memset(&BattleFlow, 0, sizeof BattleFlow);
        BattleFlow.secondKept = joined;
        BattleA.kindCursor = 0;
        BattleA.cursor[0] = BattleA.cursor[1] = -1;
        FrontEndStep = 1;
        break;
    }
    case 1:
        if (BattleA.header.busy) break;
        if (BattleFlow.secondKept) {
            SePlay(kSeMenuBack);
            BattleFlow.joined = 2;
            FrontEndStep = 2;
        } else {
            SePlay(kSeMenuDecide);
            BattleFlow.joined = 1;
            FrontEndStep = 13;
        }
        break;
    case 2:
        BattleJoinState = 0;
        KindSelect();
        break;
    case 3:
        CharacterSelect();
        break;
    case 4:
        if (++BattleFlow.wait >= 181) FrontEndStep = 5;
        break;
    case 5:
        StageOpen();
        BattleFlow.headerRow = 0;
        FrontEndStep = 8;
        RowTableLookup(3);
        break;
    case 6:
        if (BattleA.header.busy) break;
        BattleFlow.secondKept = 0;
        ForgetSecondController();
        MenuReturn = 0;
        Message(-1);
        FrontEndStart();
        MainMenuReopen(3);
        FrontEndMode = 1;
        break;
    case 7:
        if (BattleA.header.busy) break;
        Message(-1);
        if (BattleA.kindCursor <= 3 && BattleStageDraw()) {
            Remember(9);
            Leave();
            return 1;
        }
        if (BattleA.kindCursor == 4 || BattleA.kindCursor == 5) {
            Remember(9);
            PetWorldBattleLeave(BattleA.kindCursor == 4 ? 1 : 2);
            return 1;
        }
        // No stage to draw: the kinds again.
        SePlay(kSeMenuRefused);
        FrontEndStep = 0;
        break;
    case 8:
        StageSelect();
        break;
    case 9:
        if (BattleOptions.header.busy) break;
        BattleFlow.ready[0] = BattleFlow.ready[1] = 0;
        BattleA.decided[0] = BattleA.decided[1] = 0;
        BattleA.modelsShown = 1;
        BattleA.infoShown = 1;
        FrontEndStep = 3;
        break;
    case 10:
        SettingsSelect();
        break;
    case 11:
        if (BattleOptions.header.busy) break;
        Message(-1);
        return BattleStart();
    case 12:
        if (BattleA.header.busy) break;
        Message(-1);
        KartMenuEnter();
        // The kart menu for two, and back here when it is left.
        KartRace.source = 2;
        KartMenuPlayers(2);
        FrontEndMode = 10;
        break;
    case 13:
        Join();
        break;
    case 14:
        JoinConfirm();
        break;
    case 15:
        if (++BattleFlow.wait >= 30) {
            BattleFlow.secondKept = 1;
            BattleJoinState = 0;
            FrontEndStep = 2;
        }
        break;
    default:
        break;
    }
    return 0;
}
