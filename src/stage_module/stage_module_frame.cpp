// The stage modules' shared frame: a stage's load and release run from its
// rows of the frame's tables through the frame's services, lending the
// stage's motion rows to the player motion table and taking them back with
// the players' motions reset, and the two-player music starter.
#include "src/stage_module/stage_module_frame.h"

#include "port/sound.h"
#include "port/sound/adx.h"

#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/object/o_switch.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/stage_light.h"

namespace {

// StageMotionsRemove and the music starter both test this action, with different conditions:
// PlayerDropStageMotion also needs the player's EventHoldMask bit, while BothPosing looks at the
// action alone.
constexpr std::uint8_t kActionEventHold = 54;

bool InTable(int id) { return id >= 0 && id < kPlayerMotionSlots; }

// A player whose rows are about to go: no blend may read a lent motion, and
// its next switch happens at once from a standing motion.
void PlayerDropStageMotion(int n) {
    // Work and entity are both needed, so a player with either missing is left untouched.
    PlayerWork* work = PlayerWorks[n];
    EntityData* entity = PlayerEntities[n];
    if (!work || !entity) return;
    PlayerMotionRecord& motion = work->motion;
    if (motion.mode == kMotionModeBlend) {
        // The blend ends on the current entry, played in its own mode.
        if (motion.table && motion.currentEntry >= 0) motion.mode = motion.table[motion.currentEntry].mode;
        // Making the request equal to the current entry leaves no switch to another entry pending
        // once the blend is freed.
        motion.requestedEntry = motion.currentEntry;
        PlayerMotionFreeBlend(&motion);
        PlayerMotionResetFrame(&motion);
    }
    // Set before the event-hold test below, so a held player also gets the flag, although the
    // standing motion is not forced on that player.
    motion.flags |= kMotionFlagNoBlend;
    // The mask has one bit per player: with EventHoldMask 2, player 1 in action 54 keeps the
    // present motion, and player 0 in the same action is still put back to standing.
    if (entity->action == kActionEventHold && (EventHoldMask & (1u << n))) return;
    // Back to standing as the stand action puts a player there (action and
    // its counter 0); the requested motion word is cleared so that the
    // standing motion is chosen afresh rather than kept.
    entity->action = 0;
    work->actionCounter = 0;
    motion.requestedEntry = 0;
    PlayerSetStandingMotion(entity, PlayerMoveWorks[n], work);
}

} // namespace

void StageMotionsInstall(const StageMotionRow* rows) {
    if (!rows) return;
    for (const StageMotionRow* row = rows; row->id != -1; ++row) {
        if (!InTable(row->id)) continue;
        PlayerMotionSlot& slot = PlayerMotionTable[row->id];
        // The first motion in a slot wins, also within one list: of two rows with the same id, the
        // second is skipped. The node count is written together with the motion, so a skipped row
        // changes neither.
        if (slot.motion) continue;
        slot.nodes = row->nodes;
        slot.motion = row->motion;
    }
}

// The players are reset before any slot is emptied, because a blend may still be reading a lent
// motion. This comes before the null test, so a null list empties nothing but still puts the
// present players back to standing.
void StageMotionsRemove(const StageMotionRow* rows) {
    for (int n = 0; n < 2; ++n) {
        if (PlayerTasks[n]) PlayerDropStageMotion(n);
    }
    if (!rows) return;
    for (const StageMotionRow* row = rows; row->id != -1; ++row) {
        if (!InTable(row->id)) continue;
        PlayerMotionSlot& slot = PlayerMotionTable[row->id];
        // The motion pointer is what shows that a slot was lent: a slot that was occupied at
        // install, or was given another motion since, differs from the row and keeps both its
        // motion and its node count.
        if (slot.motion != row->motion) continue;
        slot.motion = nullptr;
        slot.nodes = 0;
    }
}

// --- Two-player music starter ---

namespace {

// Value of StartPoseCountdown at which the track starts, used for stages whose
// kStageStartPoseFrame entry is negative.
constexpr int kBgmStartCountdown = 198;

// A missing player entity counts as not posing, so the starter waits until both players exist and
// both are in the action.
bool BothPosing() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionEventHold) return false;
    return true;
}

} // namespace

Task* BgmStartCreate() { return TaskCreateWithWork(kTaskEntity, 0, BgmStartExec, "BgmStart"); }

void BgmStartExec(Task*) {
    if (StageState == kStagePrePlay) {
        // Before play begins the music is stopped on each run, provided the sound work exists and
        // music is enabled; no track is chosen in this state.
        if (AdxWork && MusicEnabled) MusicStop(0);
        return;
    }
    const int i = StageFrameIndex(StageNumber);
    // The index must be tested before the table is read, since a stage without a row gives a
    // negative one. Stages not marked for the starter leave here and get their track from
    // LoadMusic.
    if (StageState != kStagePlay || i < 0 || !kStageMusicByStarter[i] || !BothPosing()) return;
    const int poseFrame = kStageStartPoseFrame[i];
    bool start, early;
    if (poseFrame >= 0) {
        // The pose counter counts up. With a pose frame of 30 in state 1, counter 29 is early, 30
        // starts the track, and 31 is neither, so the music then runs on undisturbed.
        start = StartPoseState == 1 && StartPoseCounter == poseFrame;
        early = StartPoseState < 1 || (StartPoseState == 1 && StartPoseCounter < poseFrame);
    } else {
        // The countdown runs the other way: 199 is early, 198 starts the track, and 197 does
        // nothing more.
        start = StartPoseCountdown == kBgmStartCountdown;
        early = StartPoseCountdown > kBgmStartCountdown;
    }
    const StageServices& s = *StageServicesCurrent;
    if (start) {
        if (s.musicFadeIn) s.musicFadeIn(0);
        if (s.musicSetStage) s.musicSetStage(kStageMusicTwoPlayer[i]);
    } else if (early) {
        // Until the start moment the music is stopped again on each run, so nothing started
        // elsewhere is heard under the pose.
        if (s.musicStop) s.musicStop();
    }
}

// --- The stage frame ---

namespace {

// The pointer is read afresh at each call, so a replaced service set takes effect at once. It must
// not be null; the single services in it may be.
const StageServices& Services() { return *StageServicesCurrent; }


// Lets one step depend on whether another belongs to the stage's load rows, whatever their order
// and whether or not that other step has run yet.
bool HasLoadStep(int i, int step) {
    for (const StageLoadRow& row : kStageLoadOrder[i])
        if (row.step == step) return true;
    return false;
}

// Without the twoPlayer service the frame behaves as for one player, which also sets PlayerCount
// to 1.
bool TwoPlayers() { return Services().twoPlayer && Services().twoPlayer(); }
int PlayerCount() { return TwoPlayers() ? 2 : 1; }

// The default light records: one direction and colour, the second record
// half as bright.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

void LoadMusic(int i) {
    const StageServices& s = Services();
    // BgmStartExec starts the track for these stages, so starting it here as well would play it
    // before the pose reaches its moment.
    if (kStageMusicByStarter[i] && TwoPlayers()) return;
    const char* track = kStageMusic[i];
    // The play-mode byte is 0 in story play: a story script is running.
    if (kStageMusicOutsideStory[i] && !(s.storyPlay && s.storyPlay())) track = kStageMusicOutsideStory[i];
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, track);
}

// The stage's motion rows: its table's, or the data library's converted by
// the stage (never the data's 32-bit rows read as native ones).
const StageMotionRow* MotionRowsOf(const StageModule& stage, int i) {
    // Used by both the install and the release step. The removal compares motion pointers, so a
    // stage's motionRows must give the same ids and motions both times, or the lent slots would
    // stay filled.
    if (kStageMotionRows[i]) return kStageMotionRows[i];
    const void* data = StageSymbol(kStageMotionSymbol[i]);
    return data && stage.motionRows ? stage.motionRows(data) : nullptr;
}

void LoadFog(const StageModule& stage, int i) {
    const StageServices& s = Services();
    // A second fog file takes precedence over the hook test: both files are then loaded into their
    // own records, and fogStart is not called even for a stage with another hook.
    if (kStageFogFileB[i]) {
        StageServiceRun(s.fogLoad, kStageFogFile[i], stage.fog);
        StageServiceRun(s.fogLoad, kStageFogFileB[i], stage.fogB);
    } else if (kStageFrameHook[i] == kFrameHookFogStarter) {
        StageServiceRun(s.fogLoad, kStageFogFile[i], stage.fog); // its hook starts the fog task
    } else {
        StageServiceRun(s.fogStart, kStageFogFile[i], stage.fog);
    }
}

void LoadMessages(const StageModule& stage, int i, int part) {
    const StageServices& s = Services();
    StageModuleSlots& slots = *stage.slots;
    // The part is a bit mask, so one row can ask for several kinds of messages, and several rows
    // can spread them over the load order.
    if (part & kMessagesMh) StageServiceRun(s.messagesLoad, kStageMessagesMh[i]);
    if ((part & kMessagesBh) && kStageMessagesBh[i]) StageServiceRun(s.hintBoxLoad, kStageMessagesBh[i]);
    if ((part & kMessagesEh) && kStageMessagesEh[i]) {
        // The hunt tables are set on each such load, even when the hint file from an earlier load
        // is kept.
        StageServiceRun(s.huntTablesSet, stage.huntHints, stage.huntCandidates, kStageEmeraldCount[i]);
        // A hint file still held from an earlier load is kept, not loaded over.
        if (!slots.huntFile) slots.huntFile = StageServiceMake(s.huntFileLoad, kStageMessagesEh[i]);
    }
}

void LoadPlayerEffects(const StageModule& stage, int i, int part) {
    const StageServices& s = Services();
    StageModuleSlots& slots = *stage.slots;
    const bool water = HasLoadStep(i, kLoadWater); // a splash watcher after each smoke
    // For two players in a stage with water, the order is smoke 0, splash 0, smoke 1, splash 1. A
    // smoke task has a slot and is not started twice; the splash watcher has none, so it is
    // started whenever this runs.
    for (int n = 0; n < PlayerCount(); ++n) {
        if (part != kEffectsSplashOnly && !slots.smoke[n]) slots.smoke[n] = StageServiceMake(s.smokeStart, n);
        if (part == kEffectsSplashOnly || water) StageServiceRun(s.splashStart, n);
    }
}

void LoadTail(const StageModule& stage, int i, int part) {
    const StageServices& s = Services();
    StageModuleSlots& slots = *stage.slots;
    // The tail can be split over two rows: kTailRadar stops after the radar, kTailRest leaves the
    // radar out, and another value does both in one go.
    if (part != kTailRest) {
        if (kFrameStages[i] == 8) StageServiceRun(s.radarSet, true);
        if (part == kTailRadar) return;
    }
    // The per-player tasks start only when both slots are empty: a load that
    // finds either one still running starts none.
    if (kStagePlayerTaskParameter[i][0] && stage.playerTask && !slots.playerTasks[0] && !slots.playerTasks[1]) {
        const int parameter = kStagePlayerTaskParameter[i][TwoPlayers() ? 1 : 0];
        for (int n = 0; n < PlayerCount(); ++n) {
            if (!slots.playerTasks[n]) slots.playerTasks[n] = stage.playerTask(n, parameter);
        }
    }
    if (kFrameStages[i] == 8) {
        for (int n = 0; n < PlayerCount(); ++n) {
            if (!slots.breath[n]) slots.breath[n] = StageServiceMake(s.whiteBreathStart, n);
        }
        // The land is split for two players only; StageLandSplitMark accepts the null that a
        // missing land table gives.
        if (TwoPlayers()) StageLandSplitMark(static_cast<LandTable*>(StageSymbol(kStageLandTable[i])), kStage08SplitHeight);
    }
    if (kFrameStages[i] == 11 && !slots.brokenSmoke)
        slots.brokenSmoke = StageServiceMake(s.brokenSmokeStart);
    if (stage.tail) stage.tail();
}

void FreeHunt(const StageModule& stage, int i, int part) {
    const StageServices& s = Services();
    StageModuleSlots& slots = *stage.slots;
    // Each part is tested by exclusion: kHuntTables spares the file, kHuntFile spares the tables,
    // and another value frees both. The slot is emptied so that the next load reads its hint file
    // again.
    if (part != kHuntTables && slots.huntFile) {
        StageServiceRun(s.huntFileFree, slots.huntFile);
        slots.huntFile = nullptr;
    }
    // The service is told whether the stage's emerald count is exactly 5.
    if (part != kHuntFile) StageServiceRun(s.huntTablesClear, kStageEmeraldCount[i] == 5);
}

// Takes the slot by reference and empties it in each case, so a second call on the same slot
// deletes nothing.
void FreeTask(Task*& slot) {
    if (slot) StageServiceRun(Services().taskDelete, slot);
    slot = nullptr;
}

} // namespace

void StageLoadStep(const StageModule& stage, int step, int part) {
    const int i = StageFrameIndex(stage.stage);
    if (i < 0) return;
    const StageServices& s = Services();
    // The slots must be present when a step is called directly: StageModuleLoad and
    // StageModuleRelease test for null, the steps do not.
    StageModuleSlots& slots = *stage.slots;
    switch (step) {
    case kLoadBgmStart:
        if (TwoPlayers() && !slots.bgmStart) slots.bgmStart = StageServiceMake(s.bgmStart);
        break;
    case kLoadLand:
        if (kFrameStages[i] == 5) StageServiceRun(s.landInstallWhole, StageSymbol(kStageLandTable[i]));
        else StageServiceRun(s.landInstall, StageSymbol(kStageLandTable[i]));
        break;
    case kLoadLandMap:
        // Switched on for stage 11 before the map is loaded; the kFreeStageEnd step switches it
        // off again.
        if (kFrameStages[i] == 11) StageServiceRun(s.billboardCombine, 1);
        StageServiceRun(s.landMapLoad, kStageLandMapPicture[i], stage.landMap);
        break;
    case kLoadTextures: {
        const auto lists = kStageLandTextureLists[i];
        // The shorter of the two lists sets the count: with landRows {4, 7} and three names, rows
        // 4 and 7 take the first two and the third is unused. The lists must be filled in before
        // the load service is given the table.
        for (std::size_t n = 0; n < lists.size() && n < stage.landRows.size() && stage.textures; ++n)
            stage.textures[stage.landRows[n]].list = static_cast<qzTexList*>(StageSymbol(lists[n]));
        if (stage.textures) StageServiceRun(s.texturesLoad, stage.textures, stage.textureModels);
        if (stage.bgTextures) StageServiceRun(s.texturesLoad, stage.bgTextures, stage.bgTextureModels);
        break;
    }
    case kLoadPlacement:
        slots.placement = StageServiceMake(s.placementLoad);
        if (kFrameStages[i] == 5) StageServiceRun(s.landDrawDistance, StageSymbol(kStageLandTable[i]), 3000.0f); // again
        // The set service receives the joined files just stored in the slot, so the placement load
        // has to come first.
        StageServiceRun(s.placementSet, stage.objects, slots.placement);
        break;
    case kLoadCameras: StageServiceRun(s.camerasLoad); break;
    case kLoadParticles: StageServiceRun(s.particlesStart); break;
    case kLoadLights:
        // kLightsFileOnly leaves the present default lights and the selector as they are.
        // Otherwise the defaults go in first, and the stage's light file is loaded after them.
        if (part != kLightsFileOnly) {
            const LightSlot first = DefaultLight(1.0f, kStageLightAmbient[i][0]);
            const LightSlot second = DefaultLight(0.5f, kStageLightAmbient[i][1]);
            StageServiceRun(s.lightDefaults, &first, &second);
            // The objects' light-slot selector goes to 0 with the players' two.
            LightMode2Set(0);
        }
        StageServiceRun(s.lightFileLoad, kStageLightFile[i]);
        break;
    case kLoadMusic: LoadMusic(i); break;
    case kLoadClipRange: StageServiceRun(s.clipRange, -3.0f, -28000.0f); break;
    case kLoadPaths: {
        // Static, so the list outlives this call; its single null entry makes it an empty list
        // rather than a null pointer.
        static const PathRecord* const kNoPaths[] = {nullptr};
        StageServiceRun(s.paths, stage.paths ? stage.paths : kNoPaths);
        break;
    }
    case kLoadBackground: {
        if (stage.fogTask) stage.fogTask();
        Task* background = stage.background ? stage.background() : nullptr;
        if (kStageKeepsBackground[i] && !slots.background) slots.background = background;
        if (!kStageKeepsBackground[i]) slots.background = background;
        break;
    }
    // The footsteps are handed the background slot, so the stage's background row must come before
    // this one; otherwise they get whatever the slot held, null after a release.
    case kLoadFootsteps: StageServiceRun(s.footstepsStart, slots.background); break;
    case kLoadKillZones: {
        // The rows of the stage's data are read into the game's own rows (the
        // data's are half their size); a data set without them gives none.
        static KillZoneEntry zones[kKillZoneTableRoom];
        const KillZoneEntry* list = stage.killZones;
        // A name in the frame's table takes precedence over the module's own killZones list.
        if (const char* name = kStageKillZones[i]) {
            KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol(name)), zones, kKillZoneTableRoom);
            list = zones;
        }
        StageServiceRun(s.killZones, list);
        break;
    }
    case kLoadMotions:
        StageServiceRun(s.motionsInstall, MotionRowsOf(stage, i));
        break;
    case kLoadHooks:
        // One bit per hook slot: a set of 5 installs slots 0 and 2.
        for (int slot = 0; slot < kHookSlotCount; ++slot)
            if (kStageHookSet[i] & (1u << slot)) StageServiceRun(s.hookInstall, slot);
        break;
    case kLoadSplashTextures: StageServiceRun(s.splashTexturesLoad); break;
    case kLoadFog: LoadFog(stage, i); break;
    case kLoadFogOff: StageServiceRun(s.fogOff); break;
    case kLoadObjectLights: StageServiceRun(s.objectLightsStart); break;
    case kLoadWater:
        StageServiceRun(s.muddyStart);
        if (stage.waterStart) stage.waterStart();
        // The debris task is kept in its slot and started again only after kFreeWater has emptied
        // it, while the muddy and water starts above run on each load.
        if (!slots.debris && stage.debrisStart) slots.debris = stage.debrisStart();
        break;
    case kLoadMessages: LoadMessages(stage, i, part); break;
    case kLoadPlayerEffects: LoadPlayerEffects(stage, i, part); break;
    case kLoadCallbacks: StageServiceRun(s.callbacksSet); break;
    case kLoadSwitchesClear: StageServiceRun(s.switchesClear); break;
    case kLoadSoundBank:
        // A stage without a table of its own takes the common one (stage
        // sound n is cue n of its bank): with none, its objects' sounds
        // would play nothing.
        StageServiceRun(s.soundBank, kStageSoundBank[i], stage.soundTable ? stage.soundTable : &StageCommonSoundTable);
        break;
    case kLoadTail: LoadTail(stage, i, part); break;
    default: break;
    }
}

void StageReleaseStep(const StageModule& stage, int step, int part) {
    const int i = StageFrameIndex(stage.stage);
    if (i < 0) return;
    const StageServices& s = Services();
    StageModuleSlots& slots = *stage.slots;
    switch (step) {
    case kFreeFogSet:
        StageServiceRun(s.fogSet, 0, 0.0f, 10.0f, 0u);
        StageServiceRun(s.fogOff);
        break;
    case kFreeBombFlash:
        if (stage.tailFree) stage.tailFree();
        break;
    case kFreeRadar: StageServiceRun(s.radarSet, false); break;
    case kFreeHintBox: StageServiceRun(s.hintBoxFree); break;
    case kFreeMessages: StageServiceRun(s.messagesFree); break;
    case kFreeHunt: FreeHunt(stage, i, part); break;
    case kFreeWater:
        // kWaterManager leaves the debris running, kWaterDebris leaves the water manager, and
        // another value ends both, the debris first.
        if (part != kWaterManager) FreeTask(slots.debris);
        if (part != kWaterDebris && stage.waterFree) stage.waterFree();
        break;
    case kFreeLandMap: StageServiceRun(s.landMapFree); break;
    case kFreeObjectLights: StageServiceRun(s.objectLightsFree); break;
    case kFreeFog:
        StageServiceRun(s.fogReset);
        StageServiceRun(s.fogOff);
        break;
    case kFreeHooks: {
        // Part 0 stands for the stage's whole set. Another value is limited to that set: part 6
        // with set 5 leaves 4, so slot 2 alone is cleared and a hook the stage never installed is
        // not touched.
        const unsigned mask = part ? part : kStageHookSet[i];
        for (int slot = 0; slot < kHookSlotCount; ++slot)
            if (mask & kStageHookSet[i] & (1u << slot)) StageServiceRun(s.hookClear, slot);
        break;
    }
    case kFreeSplashTextures: StageServiceRun(s.splashTexturesFree); break;
    case kFreePlayerTasks:
        for (Task*& task : slots.playerTasks) FreeTask(task);
        break;
    case kFreeParticles: StageServiceRun(s.particlesFree); break;
    case kFreeTextures:
        // The same table and model groups go back to the free service as were given to the load,
        // including the land lists bound by kLoadTextures.
        if (stage.textures) StageServiceRun(s.texturesFree, stage.textures, stage.textureModels);
        if (stage.bgTextures) StageServiceRun(s.texturesFree, stage.bgTextures, stage.bgTextureModels);
        break;
    case kFreeSetObject: StageServiceRun(s.setObjectDelete); break;
    case kFreePlacement:
        if (slots.placement) StageServiceRun(s.placementFree, slots.placement);
        // Emptied even when no free service exists, so the released files cannot be passed on a
        // second time.
        slots.placement = nullptr;
        break;
    case kFreeLand: StageServiceRun(s.landManagerDelete); break;
    case kFreeMotions:
        StageServiceRun(s.motionsRemove, MotionRowsOf(stage, i));
        break;
    case kFreeStageEnd:
        if (kFrameStages[i] == 9) StageServiceRun(s.fogColourAverage, 0u, 0u, 0u);
        if (kFrameStages[i] == 11) StageServiceRun(s.billboardCombine, 0);
        break;
    default: break;
    }
}

void StageModuleLoad(const StageModule& stage) {
    const int i = StageFrameIndex(stage.stage);
    if (i < 0 || !stage.slots) return;
    // Set before the rows run, so the stage already counts as loaded during its steps and its
    // afterLoadStep calls.
    stage.slots->loaded = true;
    for (const StageLoadRow& row : kStageLoadOrder[i]) {
        StageLoadStep(stage, row.step, row.part);
        // Called after each row, not once per step: a step split over two rows by its part calls
        // it twice, with the same step number and no part.
        if (stage.afterLoadStep) stage.afterLoadStep(row.step);
    }
}

void StageModuleRelease(const StageModule& stage) {
    const int i = StageFrameIndex(stage.stage);
    // The module record stays current after its unload until another
    // module's prolog replaces it, so a second unload can come before any
    // load: what the load made is released once.
    if (i < 0 || !stage.slots || !stage.slots->loaded) return;
    // Cleared before the rows run, so a release entered again from one of the steps returns at
    // once.
    stage.slots->loaded = false;
    for (const StageReleaseRow& row : kStageReleaseOrder[i]) {
        StageReleaseStep(stage, row.step, row.part);
        if (stage.afterReleaseStep) stage.afterReleaseStep(row.step);
    }
    // The music starter goes with the stage; the other tasks started once end
    // with the task lists, and the next load starts them again.
    StageModuleSlots& slots = *stage.slots;
    // Deleted rather than just forgotten, unlike the slots below. The player tasks, debris, hint
    // file and placement are emptied by their own release steps; a stage without such a row
    // carries the slot into its next load.
    FreeTask(slots.bgmStart);
    Stage08SwitchChoice = 0;
    slots.background = nullptr;
    slots.brokenSmoke = nullptr;
    for (int n = 0; n < 2; ++n) slots.smoke[n] = slots.breath[n] = nullptr;
}

void StageLandSplitMark(LandTable* land, float height) {
    if (!land || !land->entries) return;
    LandEntry* entries = land->entries;
    for (int n = 0; n < land->count; ++n) {
        LandEntry& entry = entries[n];
        // Strictly above: an entry whose centre lies exactly at the height counts as below.
        const bool above = entry.centre[1] > height;
        // Either of the two bits is enough to select this branch, where only bit 0 changes:
        // 0x20000000 becomes 0x20000001 above the height. The drawn flag of these entries is left
        // alone.
        if (entry.flags & 0x60000000u) {
            entry.flags = above ? (entry.flags | 1u) : (entry.flags & ~1u);
        } else if (!(entry.flags & 0x200u)) {
            // Entries with 0x200 and neither of the upper bits reach no branch and keep their
            // flags. The others are set or cleared outright, so running the split again with the
            // same height changes nothing.
            entry.flags = above ? (entry.flags | kLandDrawn) : (entry.flags & ~kLandDrawn);
        }
    }
}

// --- Per-frame hooks ---

int Stage08SwitchChoice;

namespace {

// Stage 04's ambient sound: stage bank sound 5, priority 1, volume 0, held
// ten frames at a time.
constexpr int kAmbienceSound = 5;
constexpr int kAmbienceFrames = 10;
// Stage 09's fog colour.
constexpr std::uint32_t kPrisonFogColour = 0xFF250D00u;
// Stage 08: its exclusive switches, and below this height a player has fallen.
constexpr int kExclusiveSwitchFirst = 1, kExclusiveSwitchLast = 3;
constexpr float kStage08FallHeight = -1100.0f;

// One voice and the stage time at which it plays; whileNotEnded holds it back once StageEnded is
// set.
struct TimedVoice {
    StageClock at;
    int voice;
    bool whileNotEnded;
};
constexpr TimedVoice kTimedVoices[] = {
    {{0, 0, 10}, 2019, false}, {{1, 0, 0}, 2020, true},  {{2, 0, 0}, 2021, true},
    {{3, 0, 0}, 2022, true},   {{4, 0, 0}, 2023, true}, {{4, 55, 0}, 2024, true},
};

void ExclusiveSwitches() {
    // Searches from 3 down to 1 for a switch that is on and is not the present choice. With choice
    // 1 and switches 1 and 3 on, 3 becomes the choice; if 2 and 3 come on together, 3 wins.
    for (int n = kExclusiveSwitchLast; n >= kExclusiveSwitchFirst; --n) {
        if (n != Stage08SwitchChoice && (SwitchStates[n] & kSwitchOn)) {
            Stage08SwitchChoice = n;
            break;
        }
    }
    for (int n = kExclusiveSwitchFirst; n <= kExclusiveSwitchLast; ++n) {
        // The choice is held on even if its own switch has gone off, and the other two are forced
        // off. While the choice is still 0 and none is on, all three stay off.
        if (n == Stage08SwitchChoice) SwitchStates[n] |= kSwitchOn;
        else SwitchStates[n] &= static_cast<std::uint8_t>(~kSwitchOn);
        // The changed flag is raised on all three at each run, whether or not the state differs
        // from before.
        SwitchStates[n] |= kSwitchChanged;
    }
}

void TimedVoices() {
    // The voices belong to one-player mission 0, and any player held by an event silences them.
    if (TwoPlayerMode || MissionNumber != 0 || EventHoldMask) return;
    for (const TimedVoice& v : kTimedVoices) {
        // The time must match to the frame: a voice whose moment passes while the test above
        // returns early is not made up for later.
        if (StageTime.minutes != v.at.minutes || StageTime.seconds != v.at.seconds || StageTime.frames != v.at.frames)
            continue;
        if (v.whileNotEnded && StageEnded) continue;
        StageServiceRun(Services().voicePlay, v.voice);
    }
}

void FallCheck() {
    // Without a kill zone task there is no check at all. The child is tested once before the loop,
    // so two players below the height can both be reported in the same run.
    if (!KillZoneTask || KillZoneTask->firstChild) return; // a miss is in progress
    for (int n = 0; n < 2; ++n) {
        if (!PlayerTasks[n] || !PlayerEntities[n] || !PlayerWorks[n]) continue;
        // A player already marked as missed is not reported again while still falling.
        if (PlayerWorks[n]->powerUpFlags & kPowerMissed) continue;
        if (PlayerEntities[n]->pos.y < kStage08FallHeight) StageServiceRun(Services().missedByZone, n);
    }
}

} // namespace

void StageFogStarterExec(Task*) { StageServiceRun(Services().fogStartDefault); }

void Stage04AmbienceExec(Task* task) { StageServiceRun(Services().soundTimed, task, kAmbienceSound, 1, 0, kAmbienceFrames); }

void Stage09FogColourExec(Task*) {
    // The same colour goes in all three places; the release of stage 9 passes zeros there instead.
    StageServiceRun(Services().fogColourAverage, kPrisonFogColour, kPrisonFogColour, kPrisonFogColour);
}

void Stage08ManagerExec(Task*) {
    StageServiceRun(Services().fogStartDefault);
    ExclusiveSwitches();
    TimedVoices();
    FallCheck();
}

// Takes a stage number and returns a pointer to a function that takes a Task pointer.
void (*StagePerFrameHookOf(int stage))(Task*) {
    const int i = StageFrameIndex(stage);
    if (i < 0) return nullptr;
    switch (kStageFrameHook[i]) {
    // A stage with no hook gets a callable function that is not null, which keeps it distinct from
    // the null returned for a stage's own hook or an unknown stage.
    case kFrameHookNone: return NullTaskFunc;
    case kFrameHookFogStarter: return StageFogStarterExec;
    case kFrameHookAmbience: return Stage04AmbienceExec;
    case kFrameHookFogColour: return Stage09FogColourExec;
    case kFrameHookManager08: return Stage08ManagerExec;
    default: break;
    }
    return nullptr;
}
