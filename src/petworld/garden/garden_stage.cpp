// The gardens' masters: the prolog creates the master and the shadow task;
// the master's first frame builds the garden and hands the master over to
// the garden's ambient function; its destructor releases what was built.
#include "src/petworld/garden/garden_stage.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/qxv_file.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/petworld/al_toy/alo_tv.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/objects/garden_object_lists.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stage/alw_control.h"
#include "src/petworld/stage/pet_camera.h"
#include "src/petworld/stage/pet_sky.h"
#include "src/petworld/stage/pet_stage_look.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"

#include <cstring>

namespace {

// The gardens' water rows: each surface one texture of its garden's list, its
// coordinates scrolling (in 1/256 of the texture a frame): the ponds and the
// river drift, the falls and spouts run down fast, the pot and the hot
// spring turn slowly on both axes. The speeds are ours.
constexpr AlWaterRow kNeutWater[] = {
    {"object_gneut_nc_water_nc_water", "texlist_al_stg_neut_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.25f, 1.0f},
    {"object_gneut_nc_fwater00_nc_fwater00", "texlist_al_stg_neut_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 6.0f},
    {"object_gneut_nc_fwater01_nc_fwater01", "texlist_al_stg_neut_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 4.0f},
    {},
};
// The table is handed on without a count, so the empty last row marks its end. A speed of 6 wraps
// the texture in about 43 frames (256 / 6), the river's 2 in 128 and the pot's 0.5 in 512.
constexpr AlWaterRow kHeroWater[] = {
    {"object_ghero_nc_spout00_spout00", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 6.0f},
    {"object_ghero_nc_spout01_spout01", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 6.0f},
    {"object_ghero_nc_spout02_spout02", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 6.0f},
    {"object_ghero_nc_spout03_spout03", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 6.0f},
    {"object_ghero_nc_pot_pot", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.5f, 0.5f},
    {"object_ghero_nc_river00_river00", "texlist_al_stg_hero_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.0f, 2.0f},
    {},
};
constexpr AlWaterRow kDarkWater[] = {
    {"object_gdark_nc_hotspring00_hotspring00", "texlist_al_stg_dark_tex", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, 0.5f,
     0.5f},
    {},
};

} // namespace

// Indexed by garden number minus one, and the same index is cast to PetStageLook, so the rows must
// keep this order. A null light file means none is loaded.
const GardenStageData GardenStages[3] = {
    {"VobiStgNeut",
     "AL_NeutGardenMaster",
     "objLandTableNeut",
     "set_vobi_neut.bin",
     "AL_NEUT_OBJ_TEX",
     "stg13_light.bin",
     "vobi_g_bgm_n.adx",
     {0, 0, 0},
     {72.0f, 10.0f, 28.0f},
     0x6000,
     kNeutWater},
    {"VobiStgHero",
     "AL_HeroGardenMaster",
     "objLandTableHero",
     "set_vobi_hero.bin",
     "AL_HERO_OBJ_TEX",
     nullptr,
     "vobi_g_bgm_h.adx",
     {12303359, 3355647, 3355647},
     {135.0f, 0.0f, 133.0f},
     24940,
     kHeroWater},
    {"VobiStgDark",
     "AL_DarkGardenMaster",
     "objLandTableDark",
     "set_vobi_dark.bin",
     "AL_DARK_OBJ_TEX",
     nullptr,
     "vobi_g_bgm_d.adx",
     {12303359, 3355647, 3355647},
     {-116.0f, 3.5f, -113.0f},
     -8192,
     kDarkWater},
};

// Columns are the garden, the flag as a mask (not a bit number), the toy kind and the place.
const GardenToyRow GardenToys[] = {
    {1, 8, 0, {-8.0f, 5.0f, -46.0f}},    {1, 1, 1, {30.0f, 1.5f, -83.0f}},
    {1, 4, 2, {9.0f, 0.0f, -116.0f}},    {2, 0x10, 0, {60.0f, 0.0f, 40.0f}},
    {2, 0x40, 3, {-82.0f, 0.0f, 35.0f}}, {3, 0x20, 0, {40.0f, 5.0f, -63.0f}},
    {3, 2, 4, {-30.0f, 1.5f, 9.0f}},
};
const int GardenToyCount = static_cast<int>(sizeof GardenToys / sizeof GardenToys[0]);

namespace {

// What the garden built, for its destructor.
struct GardenBuilt {
    // Held from the constructor until the destructor hands it to placementFree.
    void* setFile;
    std::int32_t frame;
};
// One instance serves the constructor, the ambient function and the destructor, so it can describe
// just one garden at a time.
GardenBuilt g_built;

// May be null, and single hooks may be null too, so callers test both before a call.
const StageServices* Services() {
    return StageServicesCurrent;
}

// Gives 0 for a task without an entity, a number the constructor rejects.
int GardenOf(const Task* task) {
    return task->entity ? task->entity->index : 0;
}

// The second flag word's bit tests take a mask here (the table's bits are
// single bits already).
bool Flag2(int mask) {
    // Turns the mask into the bit number the flag query wants: 0x40 asks for bit 6. With several
    // bits set the lowest alone decides, and a mask of 0 gives false.
    for (int bit = 0; bit < 32; ++bit)
        if ((mask >> bit) & 1) return AL_IsGardenFlag2Set(bit) != 0;
    return false;
}

void SetGardenFlags(std::uint32_t bits) {
    if (GardenSaveBlock* block = AL_GetGardenBlock()) block->flags |= bits;
}

void PlaceToys(int garden) {
    for (int i = 0; i < GardenToyCount; ++i) {
        const GardenToyRow& row = GardenToys[i];
        // A toy is made when its row belongs to this garden and its flag is set; the flag is read
        // here once, while the garden is being built.
        if (row.garden != garden || !Flag2(row.bit)) continue;
        const qzVector at = {row.at[0], row.at[1], row.at[2]};
        const qzVector still = {0.0f, 0.0f, 0.0f};
        switch (row.toy) {
        case 0:
            ALO_CreateBall(&at, &still);
            break;
        case 1:
            ALO_CreateTV(&at);
            break;
        case 2:
            ALO_CreateBox(&at);
            break;
        case 3:
            ALO_CreateHorse(&at);
            break;
        // Kind 4 lands here, as would any kind without a case of its own.
        default:
            ALO_CreateRadicase(&at);
            break;
        }
    }
}

void Prolog(int garden) {
    const GardenStageData& d = GardenStages[garden - 1];
    Task* master = TaskCreateWithWork(kTaskEntity, 3, AL_GardenConstructor, d.master);
    // The constructor runs as the task's function and reads its garden from this index, so the
    // number has to be stored before the task first runs.
    if (master) master->entity->index = static_cast<std::uint8_t>(garden);
    AL_CreateShadowTex();
}

// Sounds of a garden's ambient function: sound, every so many frames, with
// a probability, at a random point for a random time.
struct AmbientRow {
    int garden;
    int sound;
    int period;
    float chance;
};
// Rows roll independently, so several can sound in the same frame: at frame 600 garden 2 rolls for
// five of its rows. A period of 900 with a chance of 0.4 sounds about once in 2,250 frames.
constexpr AmbientRow kAmbient[] = {
    {1, 3, 900, 0.4f}, {2, 3, 900, 0.4f}, {2, 3, 60, 0.1f},   {2, 5, 120, 0.1f}, {2, 6, 150, 0.1f},
    {2, 7, 100, 0.1f}, {2, 8, 180, 0.1f}, {2, 4, 120, 0.03f}, {3, 3, 200, 0.1f}, {3, 4, 220, 0.1f},
    {3, 6, 250, 0.1f}, {3, 8, 180, 0.1f}, {3, 9, 160, 0.1f},  {3, 7, 230, 0.1f},
};

void NeutSkyDisplay(Task*) {
    AL_DrawSky(kNeutSky);
}

} // namespace

void AL_NeutGardenProlog() {
    Prolog(1);
}
void AL_HeroGardenProlog() {
    Prolog(2);
}
void AL_DarkGardenProlog() {
    Prolog(3);
}

void AL_GardenConstructor(Task* task) {
    const int garden = GardenOf(task);
    // Guards the table index below. The destructor is not set yet at this point, so a rejected
    // master does not run the garden's teardown.
    if (garden < 1 || garden > 3) {
        TaskSetDeleted(task);
        return;
    }
    const GardenStageData& d = GardenStages[garden - 1];
    QXVLog("%s Constructor\n", d.row);
    // Starts the ambient frame count at 0 and drops any earlier set file pointer before the new
    // load.
    g_built = {};
    if (const auto* land = static_cast<const LandTable*>(StageSymbol(d.land))) {
        LandLitMode = 0; // a lit hall before (karate, a kindergarten room) leaves the flag set
        LandManager(land);
        LandDrawEnabled = 1;
    } else {
        // A missing land table is logged and the rest of the garden is still built.
        QXVLog("%s: the data has no \"%s\"\n", d.row, d.land);
    }
    g_built.setFile = AL_LoadGardenSetFile(d.setFile);
    // Objects are placed if the file was loaded and the service exists; the pointer stays in
    // g_built either way, since it is still to be freed.
    if (g_built.setFile && Services() && Services()->placementSet)
        Services()->placementSet(AL_GardenObjectList(garden), g_built.setFile);
    AL_LoadTexList(1, d.texList);
    AL_StageFogLightApply(static_cast<PetStageLook>(garden - 1));
    // Comes before the light file is loaded, so the reset cannot undo what that file sets.
    if (garden == 1) AL_StageLightReset();
    if (d.lightFile && Services() && Services()->lightFileLoad) Services()->lightFileLoad(d.lightFile);
    AL_StageMusicStart(d.music);
    if (Services() && Services()->fogColourAverage)
        Services()->fogColourAverage(d.fog[0], d.fog[1], d.fog[2]);
    AL_CreateCameraManager();
    AL_CreateNormalCamera();
    AL_CreateMinimalCreateManager();
    ALW_CreateControl();
    AL_PopulateGarden();
    AL_RestoreGarden();
    AL_CreateCarriedCreature();
    AL_RestoreCarriedObject();
    if (garden == 1) SetGardenFlags(2 | 4);
    const qzVector machine = {d.machine[0], d.machine[1], d.machine[2]};
    ALO_CreateOdekakeMachine(&machine, d.machineFacing);
    PlaceToys(garden);
    AL_CreateWaterManagers(d.water);
    // Replacing the task's function is what makes the building above happen once; from the next
    // run on the master does the ambient sounds.
    task->exec = AL_GardenAmbient;
    // Only the neutral garden has a sky of its own.
    if (garden == 1) task->display = NeutSkyDisplay;
    task->destructor = AL_GardenDestructor;
}

void AL_GardenAmbient(Task* task) {
    const int garden = GardenOf(task);
    // Counted before the return below, so the periods keep advancing while a stage change is
    // pending.
    ++g_built.frame;
    // Nothing sounds while a change of pet stage is pending.
    if (AL_CurrentKind() != AL_NextKind()) return;
    // Gardens 1 and 2 ask for the sound of their own number on each frame that gets here; garden 3
    // has its table rows alone.
    if (garden == 1 || garden == 2) SePlayTimed(garden, task, 0, 0, 10);
    for (const AmbientRow& row : kAmbient) {
        // The period test comes first, so a random number is drawn just on frames that are a
        // multiple of it: 900, 1,800 and so on for garden 1's row.
        if (row.garden != garden || g_built.frame % row.period != 0) continue;
        if (platform::crt::Rand01() >= row.chance) continue;
        // With a random value from 0 to 1, x falls between -50 and 100 and z between -150 and 0,
        // always at height 0.
        const float at[3] = {(platform::crt::Rand01() - 0.5f) * 150.0f + 25.0f, 0.0f,
                             (platform::crt::Rand01() - 0.5f) * 150.0f - 75.0f};
        // The time comes out between 120 and about 420 frames.
        SePlayTimedAt(row.sound, task, at, 0, 0, static_cast<int>(platform::crt::Rand01() * 300.0f) + 120);
    }
}

// Needs no task, because what it has to release is in g_built or reached through the services.
// Sounds stop first, then the texture lists loaded under 1 are released, and the land goes last.
void AL_GardenDestructor(Task*) {
    SeStopAll();
    MusicStop(0);
    VoiceStopAll();
    AL_ReleaseTexLists(1);
    // The placed objects are deleted before the set file they were placed from is freed.
    if (Services() && Services()->setObjectDelete) Services()->setObjectDelete();
    if (g_built.setFile && Services() && Services()->placementFree)
        Services()->placementFree(g_built.setFile);
    // Cleared so that a later run of the destructor cannot free the same file twice.
    g_built.setFile = nullptr;
    if (Services() && Services()->landManagerDelete) Services()->landManagerDelete();
}
