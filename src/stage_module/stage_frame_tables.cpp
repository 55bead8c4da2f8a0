// The stage frame's per-stage tables, one table per column (see the header).
// Every stage that loads a land map frees it again in its release.
#include "src/stage_module/stage_frame_tables.h"

#include "src/stage_module/stage_module_frame.h"

// Linear search over kFrameStages, so the result is the column index and not the stage number:
// stage 3 gives 0, stage 11 gives 8 and stage 49 gives 9.
int StageFrameIndex(int stage) {
    for (int i = 0; i < kFrameStageCount; ++i)
        if (kFrameStages[i] == stage) return i;
    // Stages 12 to 48 end up here as well, since the list jumps from 11 to 49. Test for -1 before
    // indexing a column with the result.
    return -1;
}

// Indexed by StageHookSlot, so the order has to follow that enum: entry 9 is the water splash
// because kHookWaterSplash is 9. The array size is fixed, so a name left out would shift the later
// ones and leave a null pointer at the end without a compile error.
const char* const kHookSlotNames[kHookSlotCount] = {
    "ring-loss", "dig dust", "item panel",   "emerald piece", "emerald sign", "item-box burst",
    "skull",     "water ripple", "flash",    "water splash",  "jet flame",
    "glow draw",
};

namespace {

// --- Load orders ---

using L = StageLoadRow;
// The light step runs only its file part here, which is why this stage's row of kStageLightAmbient
// is zero. Stage 03 is also the one stage with a clip range step, and its player effects are cut
// down to the splash.
constexpr L kLoad03[] = {
    {kLoadBgmStart, 0},      {kLoadLand, 0},       {kLoadLandMap, 0},    {kLoadTextures, 0},
    {kLoadPlacement, 0},     {kLoadCameras, 0},    {kLoadParticles, 0},  {kLoadLights, kLightsFileOnly},
    {kLoadMusic, 0},         {kLoadClipRange, 0},  {kLoadPaths, 0},      {kLoadBackground, 0},
    {kLoadKillZones, 0},     {kLoadMotions, 0},    {kLoadHooks, 0},      {kLoadSplashTextures, 0},
    {kLoadMessages, kMessagesMh}, {kLoadCallbacks, 0}, {kLoadPlayerEffects, kEffectsSplashOnly},
    {kLoadTail, 0},          {kLoadSoundBank, 0},  {kLoadFog, 0},
};
// Message parts are bits, so mh and bh together are 1 | 2 = 3 and one row loads both. The tail row
// is what makes the per-player tasks that kFree04 takes down again.
constexpr L kLoad04[] = {
    {kLoadBgmStart, 0},  {kLoadLand, 0},        {kLoadLandMap, 0},   {kLoadTextures, 0},
    {kLoadPlacement, 0}, {kLoadCameras, 0},     {kLoadParticles, 0}, {kLoadLights, 0},
    {kLoadMusic, 0},     {kLoadPaths, 0},       {kLoadBackground, 0}, {kLoadKillZones, 0},
    {kLoadMotions, 0},   {kLoadHooks, 0},       {kLoadSplashTextures, 0}, {kLoadFog, 0},
    {kLoadFogOff, 0},    {kLoadObjectLights, 0}, {kLoadMessages, kMessagesMh | kMessagesBh},
    {kLoadCallbacks, 0}, {kLoadTail, 0},        {kLoadSoundBank, 0},
};
// Messages take two rows because a single row would run its parts in the order mh, bh, eh, and
// this stage needs eh ahead of the other two. There is no land map row, in step with the null
// picture in kStageLandMapPicture and with kFree05.
constexpr L kLoad05[] = {
    {kLoadLand, 0},       {kLoadTextures, 0},   {kLoadPlacement, 0}, {kLoadCameras, 0},
    {kLoadParticles, 0},  {kLoadLights, 0},     {kLoadMusic, 0},     {kLoadPaths, 0},
    {kLoadBackground, 0}, {kLoadKillZones, 0},  {kLoadMotions, 0},   {kLoadHooks, 0},
    {kLoadFog, 0},        {kLoadFogOff, 0},     {kLoadObjectLights, 0}, {kLoadMessages, kMessagesEh},
    {kLoadMessages, kMessagesMh | kMessagesBh}, {kLoadPlayerEffects, 0}, {kLoadCallbacks, 0},
    {kLoadSoundBank, 0},
};
// Only the mh part is named because the bh and eh columns are null for this stage. The kill-zone
// step still runs although kStageKillZones is null here, as the stage brings its own list.
constexpr L kLoad06[] = {
    {kLoadBgmStart, 0},  {kLoadLand, 0},       {kLoadLandMap, 0},   {kLoadTextures, 0},
    {kLoadPlacement, 0}, {kLoadCameras, 0},    {kLoadParticles, 0}, {kLoadLights, 0},
    {kLoadMusic, 0},     {kLoadPaths, 0},      {kLoadBackground, 0}, {kLoadKillZones, 0},
    {kLoadMotions, 0},   {kLoadHooks, 0},      {kLoadFog, 0},       {kLoadFogOff, 0},
    {kLoadObjectLights, 0}, {kLoadMessages, kMessagesMh}, {kLoadPlayerEffects, 0}, {kLoadCallbacks, 0},
    {kLoadSoundBank, 0},
};
// All three message parts fit in one row here, 1 | 2 | 4 = 7, since the step's own order mh, bh,
// eh is the wanted one. There are no path or kill-zone steps.
constexpr L kLoad07[] = {
    {kLoadLand, 0},      {kLoadLandMap, 0},    {kLoadTextures, 0},   {kLoadPlacement, 0},
    {kLoadCameras, 0},   {kLoadParticles, 0},  {kLoadLights, 0},     {kLoadMusic, 0},
    {kLoadBackground, 0}, {kLoadMotions, 0},   {kLoadHooks, 0},      {kLoadSplashTextures, 0},
    {kLoadFog, 0},       {kLoadObjectLights, 0}, {kLoadWater, 0},
    {kLoadMessages, kMessagesMh | kMessagesBh | kMessagesEh}, {kLoadPlayerEffects, 0},
    {kLoadCallbacks, 0}, {kLoadSwitchesClear, 0}, {kLoadSoundBank, 0},
};
// Two steps are split to let others run in between: the callbacks go in after mh and bh but before
// eh, and the sound bank after the radar half of the tail but before the rest. A tail row with
// part 0 would run both halves in one go.
constexpr L kLoad08[] = {
    {kLoadLand, 0},       {kLoadTextures, 0},  {kLoadPlacement, 0}, {kLoadCameras, 0},
    {kLoadParticles, 0},  {kLoadLights, 0},    {kLoadMusic, 0},     {kLoadPaths, 0},
    {kLoadBackground, 0}, {kLoadKillZones, 0}, {kLoadMotions, 0},   {kLoadHooks, 0},
    {kLoadFog, 0},        {kLoadFogOff, 0},    {kLoadMessages, kMessagesMh | kMessagesBh},
    {kLoadCallbacks, 0},  {kLoadMessages, kMessagesEh}, {kLoadTail, kTailRadar}, {kLoadSoundBank, 0},
    {kLoadTail, kTailRest},
};
// Object lights and a tail are absent, so kFree09 has no row for either. A step added here that
// acquires something needs its counterpart there.
constexpr L kLoad09[] = {
    {kLoadLand, 0},      {kLoadLandMap, 0},   {kLoadTextures, 0},  {kLoadPlacement, 0},
    {kLoadCameras, 0},   {kLoadParticles, 0}, {kLoadLights, 0},    {kLoadMusic, 0},
    {kLoadPaths, 0},     {kLoadBackground, 0}, {kLoadKillZones, 0}, {kLoadMotions, 0},
    {kLoadHooks, 0},     {kLoadFog, 0},       {kLoadFogOff, 0},    {kLoadMessages, kMessagesMh | kMessagesBh},
    {kLoadCallbacks, 0}, {kLoadSoundBank, 0},
};
// Footsteps must stay behind the background step, because they are made as a child of the
// background task and need that parent to exist.
constexpr L kLoad10[] = {
    {kLoadLand, 0},       {kLoadTextures, 0},  {kLoadPlacement, 0}, {kLoadCameras, 0},
    {kLoadParticles, 0},  {kLoadLights, 0},    {kLoadMusic, 0},     {kLoadPaths, 0},
    {kLoadBackground, 0}, {kLoadFootsteps, 0}, {kLoadKillZones, 0}, {kLoadMotions, 0},
    {kLoadHooks, 0},      {kLoadSplashTextures, 0}, {kLoadFog, 0},  {kLoadFogOff, 0},
    {kLoadMessages, kMessagesMh}, {kLoadCallbacks, 0}, {kLoadSoundBank, 0},
};
// The sound bank comes before the callbacks and the tail here, whereas in the other load orders
// the callbacks are already in place when it loads.
constexpr L kLoad11[] = {
    {kLoadLand, 0},      {kLoadLandMap, 0},   {kLoadTextures, 0},  {kLoadPlacement, 0},
    {kLoadCameras, 0},   {kLoadParticles, 0}, {kLoadLights, 0},    {kLoadMusic, 0},
    {kLoadBackground, 0}, {kLoadKillZones, 0}, {kLoadMotions, 0},  {kLoadHooks, 0},
    {kLoadFog, 0},       {kLoadObjectLights, 0}, {kLoadMessages, kMessagesMh | kMessagesBh},
    {kLoadSoundBank, 0}, {kLoadCallbacks, 0}, {kLoadTail, 0},
};
// Step for step the same as kLoad07, and released through kFree07 too. A step added to only one of
// the two load orders must therefore leave a release that still suits both stages.
constexpr L kLoad49[] = {
    {kLoadLand, 0},      {kLoadLandMap, 0},    {kLoadTextures, 0},   {kLoadPlacement, 0},
    {kLoadCameras, 0},   {kLoadParticles, 0},  {kLoadLights, 0},     {kLoadMusic, 0},
    {kLoadBackground, 0}, {kLoadMotions, 0},   {kLoadHooks, 0},      {kLoadSplashTextures, 0},
    {kLoadFog, 0},       {kLoadObjectLights, 0}, {kLoadWater, 0},
    {kLoadMessages, kMessagesMh | kMessagesBh | kMessagesEh}, {kLoadPlayerEffects, 0},
    {kLoadCallbacks, 0}, {kLoadSwitchesClear, 0}, {kLoadSoundBank, 0},
};

// --- Release orders ---

using R = StageReleaseRow;
// Slots 0, 1, 2, 3, 4 and 7, which makes 1 + 2 + 4 + 8 + 16 + 128 = 159. It is kept apart from the
// splash bit so that kFree07 can clear the two groups at different moments.
constexpr std::uint16_t kSet0407 = HookBit(kHookRingLoss) | HookBit(kHookDigDust) | HookBit(kHookItemPanel) |
                                   HookBit(kHookEmeraldPiece) | HookBit(kHookEmeraldSign) |
                                   HookBit(kHookWaterRipple); // stage 07's set but its splash
// Hooks with part 0 clear the stage's whole set from kStageHookSet. They go before the splash
// textures, so the splash slot is already empty when the textures it belongs with are freed.
constexpr R kFree03[] = {
    {kFreeFog, 0},       {kFreePlayerTasks, 0}, {kFreeMessages, 0},  {kFreeLandMap, 0},
    {kFreeHooks, 0},     {kFreeSplashTextures, 0}, {kFreeParticles, 0}, {kFreeTextures, 0},
    {kFreeSetObject, 0}, {kFreePlacement, 0},   {kFreeLand, 0},      {kFreeMotions, 0},
};
// The hook set is cleared in two rows around the splash textures: first the splash, 1 << 9 = 512,
// then ring loss, 1. Together they make 513, the stage's full entry in kStageHookSet. A slot added
// to that entry must also be named in one of these rows, or it stays installed after the stage has
// gone.
constexpr R kFree04[] = {
    {kFreeFogSet, 0},   {kFreePlayerTasks, 0}, {kFreeHintBox, 0},     {kFreeMessages, 0},
    {kFreeLandMap, 0},  {kFreeObjectLights, 0}, {kFreeFog, 0},        {kFreeHooks, HookBit(kHookWaterSplash)},
    {kFreeSplashTextures, 0}, {kFreeHooks, HookBit(kHookRingLoss)}, {kFreeParticles, 0}, {kFreeTextures, 0},
    {kFreeSetObject, 0}, {kFreePlacement, 0},  {kFreeLand, 0},        {kFreeMotions, 0},
};
// Part 0 on the hunt row frees the hint file and the hunt's tables together. Hunt rows occur just
// in the releases of stages whose kStageEmeraldCount is not 0.
constexpr R kFree05[] = {
    {kFreeHintBox, 0},   {kFreeMessages, 0},  {kFreeHunt, 0},      {kFreeObjectLights, 0},
    {kFreeFog, 0},       {kFreeHooks, 0},     {kFreeParticles, 0}, {kFreeTextures, 0},
    {kFreeSetObject, 0}, {kFreePlacement, 0}, {kFreeLand, 0},      {kFreeMotions, 0},
};
// No hint box row, because this stage has no bh messages. The same pairing holds across the
// tables: a release frees the hint box exactly where kStageMessagesBh has a name.
constexpr R kFree06[] = {
    {kFreeMessages, 0},  {kFreeLandMap, 0},   {kFreeObjectLights, 0}, {kFreeFog, 0},
    {kFreeHooks, 0},     {kFreeParticles, 0}, {kFreeTextures, 0},     {kFreeSetObject, 0},
    {kFreePlacement, 0}, {kFreeLand, 0},      {kFreeMotions, 0},
};
// Hunt, water and hooks are each released in two parts, interleaved: the hint file first, then the
// debris, the hunt tables and the water manager. For the hooks, 512 and kSet0407's 159 add up to
// 671, which is kSet07, so no slot of the set is left over. Stage 49 runs these rows too, so a
// change here touches both stages.
constexpr R kFree07[] = {
    {kFreeHunt, kHuntFile},      {kFreeHintBox, 0},      {kFreeMessages, 0},
    {kFreeWater, kWaterDebris},  {kFreeHunt, kHuntTables}, {kFreeWater, kWaterManager},
    {kFreeLandMap, 0},           {kFreeObjectLights, 0}, {kFreeFog, 0},
    {kFreeHooks, HookBit(kHookWaterSplash)}, {kFreeSplashTextures, 0}, {kFreeHooks, kSet0407},
    {kFreeParticles, 0},         {kFreeTextures, 0},     {kFreeSetObject, 0},
    {kFreePlacement, 0},         {kFreeLand, 0},         {kFreeMotions, 0},
};
// The radar row undoes the radar half of this stage's tail and comes before everything else. The
// hunt is freed in one piece, after the fog.
constexpr R kFree08[] = {
    {kFreeRadar, 0},     {kFreeHintBox, 0},   {kFreeMessages, 0},  {kFreeFog, 0},
    {kFreeHunt, 0},      {kFreeHooks, 0},     {kFreeParticles, 0}, {kFreeTextures, 0},
    {kFreeSetObject, 0}, {kFreePlacement, 0}, {kFreeLand, 0},      {kFreeMotions, 0},
};
// The stage-end row stands last, after the fog has been reset and switched off, and deals with
// this stage's fog colour.
constexpr R kFree09[] = {
    {kFreeHintBox, 0},   {kFreeMessages, 0},  {kFreeLandMap, 0},   {kFreeFog, 0},
    {kFreeHooks, 0},     {kFreeParticles, 0}, {kFreeTextures, 0},  {kFreeSetObject, 0},
    {kFreePlacement, 0}, {kFreeLand, 0},      {kFreeMotions, 0},   {kFreeStageEnd, 0},
};
// As in kFree03, the hooks are emptied before the splash textures go. Land map, hint box and
// object lights have no rows because kLoad10 sets none of them up.
constexpr R kFree10[] = {
    {kFreeMessages, 0},  {kFreeFog, 0},        {kFreeHooks, 0},     {kFreeSplashTextures, 0},
    {kFreeParticles, 0}, {kFreeTextures, 0},   {kFreeSetObject, 0}, {kFreePlacement, 0},
    {kFreeLand, 0},      {kFreeMotions, 0},
};
// The two rows of this stage's own frame the common ones: the bomb-flash hook is cleared before
// anything is freed, and the billboard flag is handled once everything else is gone.
constexpr R kFree11[] = {
    {kFreeBombFlash, 0}, {kFreeHintBox, 0},   {kFreeMessages, 0},  {kFreeLandMap, 0},
    {kFreeObjectLights, 0}, {kFreeFog, 0},    {kFreeHooks, 0},     {kFreeParticles, 0},
    {kFreeTextures, 0},  {kFreeSetObject, 0}, {kFreePlacement, 0}, {kFreeLand, 0},
    {kFreeMotions, 0},   {kFreeStageEnd, 0},
};

// --- Names ---

constexpr const char* kTex03[] = {"objtex_stg03", "efftex_common", "objtex_common", "landtx03",
                                  "landtx03_suimen", "levupdai_thtex", "testtex03"};
constexpr const char* kTex04[] = {"objtex_stg04", "efftex_common", "objtex_common"};
constexpr const char* kTex05[] = {"objtex_stg05", "efftex_common", "objtex_common"};
// Has levupdai_thtex as an extra fourth table, which stage 03 lists as well. The lists differ in
// length, and the spans in kStageObjectTextures carry each one's count.
constexpr const char* kTex06[] = {"objtex_stg06", "efftex_common", "objtex_common", "levupdai_thtex"};
constexpr const char* kTex07[] = {"objtex_stg07", "efftex_common", "objtex_common", "stg07_suimenanim"};
constexpr const char* kTex08[] = {"objtex_stg08", "efftex_common", "objtex_common"};
constexpr const char* kTex09[] = {"objtex_stg09", "efftex_common", "objtex_common"};
constexpr const char* kTex10[] = {"objtex_stg10", "efftex_common", "objtex_common"};
constexpr const char* kTex11[] = {"objtex_stg11", "efftex_common", "objtex_common"};
// Stage 07's object textures come before the stage's own, so efftex_common and objtex_common sit
// at entries 2 and 3 here, against 1 and 2 in the other lists.
constexpr const char* kTex49[] = {"objtex_stg07", "objtex_stg49", "efftex_common", "objtex_common",
                                  "stg07_suimenanim"};

// Three texture lists for one land, where the other stages have one. Readers have to go by the
// span's length and not take entry 0 alone.
constexpr const char* kLand03[] = {"texlist_landtx03_main", "texlist_landtx03_suimen", "texlist_landtx03"};
constexpr const char* kLand04[] = {"texlist_landtx04"};
constexpr const char* kLand05[] = {"texlist_landtx05"};
constexpr const char* kLand06[] = {"texlist_landtx06"};
constexpr const char* kLand07[] = {"texlist_landtx07"};
constexpr const char* kLand08[] = {"texlist_landtx08"};
constexpr const char* kLand09[] = {"texlist_landtx09"};
constexpr const char* kLand10[] = {"texlist_landtx10"};
constexpr const char* kLand11[] = {"texlist_landtx11"};
constexpr const char* kLand49[] = {"texlist_landtx49"};

// --- Motion rows ---

constexpr std::int16_t kNodes = 62;
// A row with number -1 ends the list. It has to stay, because kStageMotionRows keeps only a
// pointer and no length. The arrays are writable and static, so whatever is stored in a row
// remains there until it is overwritten.
StageMotionRow g_motions03[] = {
    {185, kNodes, nullptr}, {186, kNodes, nullptr}, {187, kNodes, nullptr}, {188, kNodes, nullptr},
    {189, kNodes, nullptr}, {194, kNodes, nullptr}, {195, kNodes, nullptr}, {196, kNodes, nullptr},
    {197, kNodes, nullptr}, {198, kNodes, nullptr}, {86, kNodes, nullptr},  {-1, 0, nullptr},
};
StageMotionRow g_motions04[] = {
    {185, kNodes, nullptr}, {186, kNodes, nullptr}, {187, kNodes, nullptr}, {188, kNodes, nullptr},
    {189, kNodes, nullptr}, {86, kNodes, nullptr},  {-1, 0, nullptr},
};
StageMotionRow g_motions05[] = {{86, kNodes, nullptr}, {-1, 0, nullptr}};
// Same contents as g_motions05 but separate storage: the rows are writable, and sharing one array
// would let one stage's writes show up in the other's.
StageMotionRow g_motions06[] = {{86, kNodes, nullptr}, {-1, 0, nullptr}};
StageMotionRow g_motions07[] = {
    {86, kNodes, nullptr},  {117, kNodes, nullptr}, {118, kNodes, nullptr}, {119, kNodes, nullptr},
    {120, kNodes, nullptr}, {121, kNodes, nullptr}, {122, kNodes, nullptr}, {-1, 0, nullptr},
};
StageMotionRow g_motions08[] = {{86, kNodes, nullptr}, {-1, 0, nullptr}};
// Motion 86 has 33 nodes here and in stage 11, but 62 in the other lists that name it. The count
// belongs to the row and can't be derived from the motion number.
StageMotionRow g_motions09[] = {{86, 33, nullptr}, {-1, 0, nullptr}};
StageMotionRow g_motions11[] = {{86, 33, nullptr}, {-1, 0, nullptr}};
// Motions 117 to 122 are shared with stage 07, but 86 is not in this list; 182 to 187 are added in
// its place.
StageMotionRow g_motions49[] = {
    {117, kNodes, nullptr}, {118, kNodes, nullptr}, {119, kNodes, nullptr}, {120, kNodes, nullptr},
    {121, kNodes, nullptr}, {122, kNodes, nullptr}, {182, kNodes, nullptr}, {183, kNodes, nullptr},
    {184, kNodes, nullptr}, {185, kNodes, nullptr}, {186, kNodes, nullptr}, {187, kNodes, nullptr},
    {-1, 0, nullptr},
};

// 159 | 512 = 671. Stages 07 and 49 both use it, and kFree07 must clear exactly these bits.
constexpr std::uint16_t kSet07 = kSet0407 | HookBit(kHookWaterSplash);

} // namespace

// Each span takes its length from the array it is built from, so rows can be added without
// updating a count. The entries must follow kFrameStages; one left out at the end would be an
// empty span, a stage with no load steps at all.
const std::span<const StageLoadRow> kStageLoadOrder[kFrameStageCount] = {
    kLoad03, kLoad04, kLoad05, kLoad06, kLoad07, kLoad08, kLoad09, kLoad10, kLoad11, kLoad49};
// The last entry repeats kFree07 for stage 49, whose load order matches stage 07's.
const std::span<const StageReleaseRow> kStageReleaseOrder[kFrameStageCount] = {
    kFree03, kFree04, kFree05, kFree06, kFree07, kFree08, kFree09, kFree10, kFree11, kFree07};

const char* const kStageLandTable[kFrameStageCount] = {
    "objLandTable0003", "objLandTable0004", "objLandTable0005", "objLandTable0006", "objLandTable0007",
    "objLandTable0008", "objLandTable0009", "objLandTable0010", "objLandTable0011", "objLandTable0049"};
// Null for stages 05, 08 and 10, the same stages whose load and release orders have no land map
// row. Giving one of them a picture means adding both rows as well.
const char* const kStageLandMapPicture[kFrameStageCount] = {
    "GREENWOODS.BMP", "White_Jungle.Bmp", nullptr, "SKY.BMP", "WATER.BMP",
    nullptr, "KITSO_PRISON.BMP", nullptr, "GRV_WEAPON.BMP", "WATER.BMP"};
const std::span<const char* const> kStageObjectTextures[kFrameStageCount] = {
    kTex03, kTex04, kTex05, kTex06, kTex07, kTex08, kTex09, kTex10, kTex11, kTex49};
const std::span<const char* const> kStageLandTextureLists[kFrameStageCount] = {
    kLand03, kLand04, kLand05, kLand06, kLand07, kLand08, kLand09, kLand10, kLand11, kLand49};
// A null entry does not mean that the background step is skipped: every load order has that step,
// including those of stages 07, 08, 09, 11 and 49, which have no table here.
const char* const kStageBackgroundList[kFrameStageCount] = {
    "bgtex03", "bgtex04", "bgtex05", "bgtex06", nullptr, nullptr, nullptr, "bgtex10", nullptr, nullptr};
// Plain counts with no link to the lists they describe, so each must be kept in step with its
// object list by hand. Stages 07 and 49 have the same count, 111.
const int kStageObjectListRows[kFrameStageCount] = {89, 83, 88, 85, 111, 85, 99, 93, 92, 111};
const char* const kStageMusic[kFrameStageCount] = {
    "g_fores.adx", "w_jungl.adx", "p_hill.adx", "s_rail.adx", "A_MINE.ADX",
    "s_hall.adx",  "p_lane.adx",  "m_harb1.adx", "i_gate.adx", "A_MINE.ADX"};
// Filled for stages 03, 04 and 06 only, and only stage 04 gets a track that differs from its entry
// in kStageMusic.
const char* const kStageMusicTwoPlayer[kFrameStageCount] = {
    "g_fores.adx", "btl_wj.adx", nullptr, "s_rail.adx", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
const char* const kStageMusicOutsideStory[kFrameStageCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "t9_tolvi.adx", nullptr, nullptr, nullptr};
// True for exactly the stages whose load order begins with kLoadBgmStart and which have a
// two-player track above. The three must be changed together.
const bool kStageMusicByStarter[kFrameStageCount] = {true, true, false, true, false,
                                                     false, false, false, false, false};
// Only the stages with a music starter make use of a moment here: stage 03 waits for frame 118,
// stage 04 for frame 10, and stage 06 has -1 and goes by the countdown instead.
const int kStageStartPoseFrame[kFrameStageCount] = {118, 10, 0, -1, 0, 0, 0, 0, 0, 0};
const char* const kStageLightFile[kFrameStageCount] = {
    "stg03_light.bin", "stg04_light.bin", "stg05_light.bin", "stg06_light.bin", "stg07_light.bin",
    "stg08_light.bin", "stg09_light.bin", "stg10_light.bin", "stg11_light.bin", "stg49_light.bin"};
const float kStageLightAmbient[kFrameStageCount][2] = {
    {0.0f, 0.0f},   {0.3f, 0.3f},   {0.3f, 0.3f},   {0.3f, 0.3f}, {0.3f, 0.3f},
    {0.45f, 0.43f}, {0.45f, 0.43f}, {0.45f, 0.43f}, {0.3f, 0.3f}, {0.3f, 0.3f}};
const char* const kStageFogFile[kFrameStageCount] = {
    "stg03_fog.bin", "stg04_fog.bin", "stg05_fog.bin", "stg06_fog.bin", "stg07_fog.bin",
    "stg08_fog.bin", "stg09_fog.bin", "stg10_fog.bin", "stg11_fog.bin", "stg49_fog.bin"};
// This is where stage 49 parts from stage 07 in spite of the equal step lists: stage 07 has a
// second file, while stage 49 has one file and the fog task.
const char* const kStageFogFileB[kFrameStageCount] = {
    nullptr, nullptr, nullptr, nullptr, "stg07_fogB.bin", "stg08_fogB.bin", nullptr, "stg10_fogB.bin",
    "stg11_fogB.bin", nullptr};
const char* const kStageMessagesMh[kFrameStageCount] = {
    "mh0003", "mh0004", "mh0005", "mh0006", "mh0007", "mh0008", "mh0009", "mh0010", "mh0011", "mh0049"};
const char* const kStageMessagesBh[kFrameStageCount] = {
    nullptr, "bh0004", "bh0005", nullptr, "bh0007", "bh0008", "bh0009", nullptr, "bh0011", "bh0049"};
// Names are present for stages 05, 07, 08 and 49, which are also the stages with a hunt in
// kStageEmeraldCount and with kMessagesEh in their load order.
const char* const kStageMessagesEh[kFrameStageCount] = {
    nullptr, nullptr, "eh0005", nullptr, "eh0007", "eh0008", nullptr, nullptr, nullptr, "eh0049"};
const int kStageEmeraldCount[kFrameStageCount] = {0, 0, 5, 0, 8, 8, 0, 0, 0, 8};
const char* const kStageSoundBank[kFrameStageCount] = {
    "se_ac_gf.mlt", "se_ac_wj.mlt", "se_ac_ph.mlt", "se_ac_sr.mlt", "se_ac_am.mlt",
    "se_ac_sh.mlt", "se_ac_pl.mlt", "se_ac_mh.mlt", "se_ac_ig.mlt", "se_ac_am.mlt"};
const char* const kStageKillZones[kFrameStageCount] = {
    "killzone_stg03", "killzone_stg04", nullptr, nullptr, nullptr,
    "killzone_stg08", "killzone_stg09", "killzone_stg10", "killzone_stg11", nullptr};
const int kStageBackgroundLevel[kFrameStageCount] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
const bool kStageKeepsBackground[kFrameStageCount] = {false, false, false, false, false,
                                                      true,  false, false, true,  false};
// One bit per slot: stage 03 is 1 | 512 = 513, stage 09 is 1 | 4 | 1024 = 1029. The jet flame's
// row in the slot table has null functions, so stage 09 ends up with two slots filled, not three.
// Twelve slots fit in the 16 bits. Stages 04 and 07 also spell their slots out in their release
// rows, which have to follow any change here.
const std::uint16_t kStageHookSet[kFrameStageCount] = {
    HookBit(kHookRingLoss) | HookBit(kHookWaterSplash),
    HookBit(kHookRingLoss) | HookBit(kHookWaterSplash),
    HookBit(kHookRingLoss) | HookBit(kHookDigDust) | HookBit(kHookItemPanel) | HookBit(kHookEmeraldPiece) |
        HookBit(kHookEmeraldSign) | HookBit(kHookItemBoxBurst) | HookBit(kHookSkull) | HookBit(kHookFlash),
    HookBit(kHookRingLoss) | HookBit(kHookDigDust) | HookBit(kHookItemPanel) | HookBit(kHookEmeraldPiece) |
        HookBit(kHookEmeraldSign),
    kSet07,
    HookBit(kHookRingLoss) | HookBit(kHookItemPanel) | HookBit(kHookEmeraldPiece) | HookBit(kHookEmeraldSign),
    HookBit(kHookRingLoss) | HookBit(kHookItemPanel) | HookBit(kHookJetFlame),
    HookBit(kHookRingLoss) | HookBit(kHookItemPanel) | HookBit(kHookWaterSplash),
    HookBit(kHookRingLoss) | HookBit(kHookItemPanel) | HookBit(kHookJetFlame),
    kSet07,
};
// A stage has room for one per-frame hook, so stage 08, though it has two fog files, runs its
// manager here and not the fog starter.
const StagePerFrameHook kStageFrameHook[kFrameStageCount] = {
    kFrameHookNone,       kFrameHookAmbience,   kFrameHookManager05, kFrameHookNone,
    kFrameHookFogStarter, kFrameHookManager08,  kFrameHookFogColour, kFrameHookFogStarter,
    kFrameHookFogStarter, kFrameHookFogStarter};
// Stage 03 uses 1800 with one player and 1000 with two; stage 04 uses 3000 and 300. These are also
// the only stages whose release has a kFreePlayerTasks row, so a new non-zero pair needs that row
// too.
const int kStagePlayerTaskParameter[kFrameStageCount][2] = {
    {1800, 1000}, {3000, 300}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
// Each stage has either rows here or a name in kStageMotionSymbol, never both: stage 10 is the
// null entry here and the one name there. Check for null before walking the rows to their -1.
StageMotionRow* const kStageMotionRows[kFrameStageCount] = {
    g_motions03, g_motions04, g_motions05, g_motions06, g_motions07,
    g_motions08, g_motions09, nullptr,     g_motions11, g_motions49};
const char* const kStageMotionSymbol[kFrameStageCount] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "header_stg10", nullptr, nullptr};
