// A garden creature's rest and swim: a child of the neutral garden, worn
// out (its condition 8 at the top), chooses to sleep at its next decision,
// lies down and falls fast asleep before the player; set down in the pond
// where it is deep, it swims. The garden is left through the pause menu's
// exit, and the garden file keeps the child's record as the garden left it.
// Pictures before it, of the sleeper, of the pond and of the swim
// ("pet_life_before.png", "_sleep", "_pond", "_swim" in the build folder).
// A hungry creature takes a fruit the player lifted and holds out, and eats
// it up; the fruit is gone from the garden and from its file
// ("pet_eat_held.png", "pet_eat.png").
// A child the player pets with the action button before its face takes the
// strokes, cheered; walked up to from behind, the button takes it up and it
// rests in the player's arms; set down with the button it stands again, and
// the player with it; taken up again and thrown from a run it lands in a
// heap some way off, warier of the player; a ball thrown before it sets it
// running after the toy. The garden file keeps the petting's and the
// throw's marks on its record ("pet_handle_petted.png", "_held", "_thrown",
// "_ball").
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/behavior/al_behavior_kit.h"
#include "src/petworld/behavior/al_fruit.h"
#include "src/petworld/behavior/al_handling.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/behavior/al_water.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_genes.h"
#include "src/petworld/creature/vobi_memory.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

constexpr int kLifePetWorld = 90;
constexpr int kLifeChangeAt = 30;

std::vector<char> LifeFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The creature task whose record is `record`, null while there is none.
Task* CreatureOf(const VobiRecord* record) {
    for (const WorldEntity& e : WorldEntities.entries[kAlwCreature])
        if (e.owner)
            if (const VobiWork* w = AL_GetVobiWork(e.owner); w && w->record == record) return e.owner;
    return nullptr;
}

// A child of garden 1 put into a free record of the garden block, as the
// lobby finds one saved; its index.
int PutChild() {
    GardenSaveBlock* block = AL_GetGardenBlock();
    for (int i = 0; i < kGardenRecords; ++i) {
        VobiRecord& r = block->records[i];
        if (r.bytes[vobi::kType] != 0) continue;
        std::memset(r.bytes, 0, sizeof r.bytes);
        r.bytes[vobi::kType] = 2;
        r.bytes[vobi::kGarden] = 1;
        r.bytes[vobi::kStatus] = 0xFF;
        std::uint8_t* g = r.bytes + vobi::kGenes;
        for (int k = vobi_genes::kGrades; k < vobi_genes::kColour; ++k) g[k] = static_cast<std::uint8_t>(k % 3);
        return i;
    }
    return -1;
}

// The sleep's deep step (the creature lies asleep, eyes shut).
constexpr int kSleepDeepStep = 3;

TEST(PetCreatureLifeRun, AWornOutChildSleepsThenSwimsInThePondAndTheGardenSaveKeepsItsRecord) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[4] = {folder + "/pet_life_pond.png", folder + "/pet_life_swim.png",
                                  folder + "/pet_life_sleep.png", folder + "/pet_life_before.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path gardenFile = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(gardenFile);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    enum Phase { kEnter, kSleep, kSwim, kLeave, kDone };
    Phase phase = kEnter;
    int child = -1, phaseAt = -1, leaveAt = -1, sleptAt = -1, deepAt = -1, swimAt = -1;
    int phaseAtSwim = -1;
    VobiRecord record{};
    Task* creature = nullptr;
    bool changed = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kLifeChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            child = PutChild();
            AL_ChangeStage(1);
            changed = true;
        }
        if (leaveAt >= 0) {
            static constexpr const char* kPresses[5] = {"press START", "press UP", "press A", "press LEFT", "press A"};
            const int step = frame - leaveAt;
            if (step % 30 == 0 && step / 30 < 5) testsupport::ScriptNextFrame(kPresses[step / 30]);
            return;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0] || child < 0) return;
        if (!creature) creature = CreatureOf(&AL_GetGardenBlock()->records[child]);
        if (!creature) return;
        VobiWork* w = AL_GetVobiWork(creature);
        const EntityData& p = *PlayerEntities[0];
        const float yaw = static_cast<float>(p.rot.y & 0xFFFF) * 6.2831853f / 65536.0f;
        const VobiBehavior now = AL_CurrentBehavior(creature);
        switch (phase) {
        case kEnter:
            if (frame < 260) return;
            // Before the player, worn out.
            w->head.pos = {p.pos.x + 6.0f * std::sin(yaw), p.pos.y, p.pos.z + 6.0f * std::cos(yaw)};
            albehavior::SetCondition(creature, 8, 10000);
            phase = kSleep;
            phaseAt = frame;
            break;
        case kSleep:
            if (now == AL_BehaviorSleep && sleptAt < 0) sleptAt = frame;
            if (now == AL_BehaviorSleep && w->behavior.step == kSleepDeepStep && deepAt < 0) {
                deepAt = frame;
                testsupport::ScriptNextFrame("shot " + shots[2]);
            }
            if ((deepAt >= 0 && frame >= deepAt + 60) || frame - phaseAt > 1200) {
                phase = kSwim;
                phaseAt = frame;
                phaseAtSwim = frame;
            }
            break;
        case kSwim: {
            // Player 1 on the bank south of the pond, facing north, the
            // camera before it looking over it at the water.
            const int in = frame - phaseAt;
            if (in < 90) {
                PlayerEntities[0]->pos = {-50.0f, p.pos.y, -150.0f};
                PlayerEntities[0]->rot.y = 0;
            }
            if (in == 90) testsupport::ScriptNextFrame("shot " + shots[0]);
            // Set down in the water, where it is deep.
            if (in == 95) w->head.pos = {-50.0f, -6.0f, -170.0f};
            if (in > 95 && swimAt < 0 &&
                (now == AL_BehaviorSwimSlow || now == AL_BehaviorSwimFast || now == AL_BehaviorSwimStruggle ||
                 now == AL_BehaviorFloat || now == AL_BehaviorSwimAnimal))
                swimAt = frame;
            if (swimAt >= 0 && frame == swimAt + 60) testsupport::ScriptNextFrame("shot " + shots[1]);
            if (in > 400 || (swimAt >= 0 && frame > swimAt + 70)) {
                phase = kLeave;
                record = AL_GetGardenBlock()->records[child];
            }
            break;
        }
        case kLeave:
            leaveAt = frame + 1;
            phase = kDone;
            break;
        default:
            break;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kLifePetWorld, kCharVexon, "255 shot " + shots[3] + "\n", 2400);
    rig->Watch({});
    const std::vector<char> file = LifeFileBytes(gardenFile);
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    ASSERT_GE(child, 0) << "a free record for the child";
    ASSERT_NE(creature, nullptr) << "the child came to life in the garden";
    // Worn out, it chose to sleep at its next decision (after the idle it
    // came into the garden with), lay down and fell asleep.
    ASSERT_GE(sleptAt, 0) << "the worn-out creature went to sleep";
    EXPECT_LT(sleptAt - 260, 400);
    ASSERT_GE(deepAt, sleptAt) << "and fell fast asleep";
    // Set down in deep water at the swim phase's frame 95, it swims from the
    // next frame's water check on.
    ASSERT_GE(swimAt, 0) << "set down in the water, it swam";
    EXPECT_LE(swimAt - (phaseAtSwim + 95), 2);
    EXPECT_LT(report.frames, 2400) << "the pet world saved and ended the play itself";

    // The garden file: the child's record as the garden left it (still worn
    // out: a short sleep takes little off), in a block that checks.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1);
    const VobiRecord& saved = block.records[child];
    EXPECT_EQ(saved.bytes[vobi::kType], 2) << "a child";
    EXPECT_EQ(saved.bytes[vobi::kGarden], 1);
    EXPECT_EQ(saved.bytes[vobi::kGenes + vobi_genes::kApplied], 1) << "its genes expressed when it came to life";
    std::uint16_t tired;
    std::memcpy(&tired, saved.bytes + vobi::kConditionsB, sizeof tired);
    EXPECT_GT(tired, kSleepThreshold) << "condition 8 kept";
    EXPECT_EQ(std::memcmp(saved.bytes, record.bytes, sizeof saved.bytes), 0)
        << "the record saved as it was when the garden was left";

    // The sleeper before the player, in the body colour of the demo set's
    // children (a light blue), where nothing of it was before.
    const testsupport::PngPicture empty = testsupport::PngRead(shots[3]), asleep = testsupport::PngRead(shots[2]);
    ASSERT_TRUE(empty.ok && asleep.ok);
    auto body = [](const testsupport::PngPicture& p) {
        int n = 0;
        for (int y = p.height * 55 / 100; y < p.height * 82 / 100; ++y)
            for (int x = p.width * 35 / 100; x < p.width * 62 / 100; ++x) {
                const std::uint32_t v = p.At(x, y);
                const int red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
                n += red < 140 && green > 160 && green < 215 && blue > 230;
            }
        return n;
    };
    EXPECT_LT(body(empty), 5);
    EXPECT_GT(body(asleep), 40) << "the creature lies before the player";
}

// Fruit lying in the garden now.
int FruitInGarden() {
    int n = 0;
    for (const WorldEntity& e : WorldEntities.entries[kAlwFruit])
        n += e.owner != nullptr;
    return n;
}

TEST(PetCreatureLifeRun, AHungryChildEatsTheFruitThePlayerHoldsOutAndTheGardenSaveKeepsItEaten) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[2] = {folder + "/pet_eat_held.png", folder + "/pet_eat.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path gardenFile = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(gardenFile);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    // The fruit is set 2.5 before the player (a yaw y faces (cos y, 0,
    // sin y), the way it runs), where walking up to it would bring it.
    constexpr int kFruitAt = 260, kLiftAt = 300, kOfferAt = 340;
    constexpr int kHungry = 9000;
    // The bite comes after the eater's first pause: about 1,300 frames here.
    constexpr int kEatFrames = 2000;
    constexpr int kRunFrames = kOfferAt + kEatFrames + 400;
    int child = -1, slot = -1, liftedAt = -1, takenAt = -1, goneAt = -1, leaveAt = -1;
    int fruitBefore = -1, fruitAfter = -1, lifeMaxBefore = -1, lifeMaxAfter = -1;
    float heldHeight = -1.0f;
    Task* creature = nullptr;
    Task* fruit = nullptr;
    ItemSaveEntry* entry = nullptr;
    VobiRecord record{};
    bool changed = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kLifeChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            child = PutChild();
            AL_ChangeStage(1);
            changed = true;
        }
        if (leaveAt >= 0) {
            static constexpr const char* kPresses[5] = {"press START", "press UP", "press A", "press LEFT", "press A"};
            const int step = frame - leaveAt;
            if (step % 30 == 0 && step / 30 < 5) testsupport::ScriptNextFrame(kPresses[step / 30]);
            return;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0] || !PlayerWorks[0] || child < 0) return;
        if (!creature) creature = CreatureOf(&AL_GetGardenBlock()->records[child]);
        if (!creature) return;
        VobiWork* w = AL_GetVobiWork(creature);
        const EntityData& p = *PlayerEntities[0];
        if (frame == kFruitAt) {
            fruitBefore = FruitInGarden();
            const float yaw = static_cast<float>(p.rot.y) / 10430.38f;
            const qzVector at = {p.pos.x + 2.5f * std::cos(yaw), p.pos.y + 0.5f, p.pos.z + 2.5f * std::sin(yaw)};
            const qzVector still = {0.0f, 0.0f, 0.0f};
            entry = AL_FindFreeItemSaveSlot(kAlwFruit);
            slot = entry ? static_cast<int>(entry - AL_GetGardenBlock()->fruit) : -1;
            fruit = ALO_CreateFruit(0, &at, 0, &still, entry);
            // Bitten three times already, as a saved fruit may be, so that
            // one bite finishes it: the eater's pauses between bites run to
            // about 500 frames each.
            if (fruit && fruit->entity) fruit->entity->rot.z = 1;
            if (entry) entry->value = 1;
            // Away behind the player meanwhile, so it does not come for the
            // fruit lying there.
            w->head.pos = {p.pos.x - 20.0f * std::cos(yaw), p.pos.y, p.pos.z - 20.0f * std::sin(yaw)};
        }
        // The player lifts it with the action button.
        if (frame == kLiftAt) testsupport::ScriptNextFrame("press B");
        if (frame > kLiftAt && liftedAt < 0 && fruit && PlayerWorks[0]->carriedTask == fruit &&
            (p.flags & kEntityCarrying)) {
            liftedAt = frame;
            heldHeight = fruit->entity->pos.y - p.pos.y;
        }
        // Held out: the hungry child set down just beyond the fruit.
        if (frame == kOfferAt && liftedAt >= 0) {
            const float fx = fruit->entity->pos.x - p.pos.x, fz = fruit->entity->pos.z - p.pos.z;
            const float l = std::max(0.01f, std::sqrt(fx * fx + fz * fz));
            w->head.pos = {fruit->entity->pos.x + 2.0f * fx / l, p.pos.y, fruit->entity->pos.z + 2.0f * fz / l};
            albehavior::SetCondition(creature, 10, kHungry);
            lifeMaxBefore = vobi::Get<std::uint16_t>(w->record, vobi::kLifeMax);
            testsupport::ScriptNextFrame("shot " + shots[0]);
        }
        if (frame > kOfferAt && takenAt < 0 && AL_CurrentBehavior(creature) == AL_BehaviorEat) {
            takenAt = frame;
            testsupport::ScriptNextFrame("shot " + shots[1]);
        }
        // Eaten up: the fruit's save entry freed and the fruit ended.
        if (takenAt >= 0 && goneAt < 0 && entry && entry->kind == -1) {
            goneAt = frame;
            fruit = nullptr;
        }
        if ((goneAt >= 0 && frame == goneAt + 30) || (frame > kOfferAt + kEatFrames && goneAt < 0)) {
            fruitAfter = FruitInGarden();
            lifeMaxAfter = vobi::Get<std::uint16_t>(w->record, vobi::kLifeMax);
            record = AL_GetGardenBlock()->records[child];
            leaveAt = frame + 1;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kLifePetWorld, kCharVexon, "", kRunFrames);
    rig->Watch({});
    const std::vector<char> file = LifeFileBytes(gardenFile);
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    ASSERT_NE(creature, nullptr) << "the child came to life in the garden";
    ASSERT_GE(slot, 0) << "a free fruit entry";
    // Lifted at the lift motion's frame 2, facing it, and held out before
    // the player, above the ground.
    ASSERT_GE(liftedAt, 0) << "the player lifted the fruit before it";
    EXPECT_LT(liftedAt - kLiftAt, 30);
    EXPECT_GT(heldHeight, 2.0f);
    // The hungry child noticed the fruit held out, took it and ate it up.
    ASSERT_GE(takenAt, 0) << "the child took the fruit";
    EXPECT_LT(takenAt - kOfferAt, 120);
    ASSERT_GE(goneAt, 0) << "and ate it up";
    EXPECT_EQ(fruitAfter, fruitBefore) << "the eaten fruit is gone from the garden";
    // A bite raises a child's life maximum by 5.
    ASSERT_GE(lifeMaxBefore, 0);
    EXPECT_EQ(lifeMaxAfter, lifeMaxBefore + 5) << "the last bite fed the child";
    EXPECT_LT(report.frames, kRunFrames) << "the pet world saved and ended the play itself";

    // The garden file: the fruit's entry free, the child's record as left.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1);
    EXPECT_EQ(block.fruit[slot].kind, -1) << "the eaten fruit is not saved";
    EXPECT_EQ(std::memcmp(block.records[child].bytes, record.bytes, sizeof record.bytes), 0)
        << "the record saved as it was when the garden was left";
    EXPECT_EQ(vobi::Get<std::uint16_t>(&block.records[child], vobi::kLifeMax), lifeMaxBefore + 5);

    // The pictures: the fruit held out before the player in the first, the
    // child at the fruit in the second (the children's light blue).
    const testsupport::PngPicture held = testsupport::PngRead(shots[0]), eating = testsupport::PngRead(shots[1]);
    ASSERT_TRUE(held.ok && eating.ok);
    auto body = [](const testsupport::PngPicture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t v = p.At(x, y);
                const int red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
                n += red < 140 && green > 160 && green < 215 && blue > 230;
            }
        return n;
    };
    EXPECT_GT(body(eating), 40) << "the child shows at the fruit";
}

} // namespace

namespace {

// The light blue of the demo set's children in a picture, within the part
// [x0, x1) x [y0, y1) given in hundredths of its width and height.
int ChildPixels(const testsupport::PngPicture& p, int x0 = 0, int y0 = 0, int x1 = 100, int y1 = 100) {
    int n = 0;
    for (int y = p.height * y0 / 100; y < p.height * y1 / 100; ++y)
        for (int x = p.width * x0 / 100; x < p.width * x1 / 100; ++x) {
            const std::uint32_t v = p.At(x, y);
            const int red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
            n += red < 140 && green > 160 && green < 215 && blue > 230;
        }
    return n;
}

float Apart(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool HeldBehaviour(VobiBehavior b) {
    return b == AL_BehaviorHeldStart || b == AL_BehaviorHeldCalm || b == AL_BehaviorHeldWorried ||
           b == AL_BehaviorHeldStruggle || b == AL_BehaviorHeldAsleep;
}

// `d` ahead of the player, where it runs with its yaw (its local x turned to
// world: (cos y, 0, sin y)).
qzVector AheadOf(const EntityData& p, float d) {
    const float yaw = static_cast<float>(p.rot.y) / 10430.38f;
    return {p.pos.x + d * std::cos(yaw), p.pos.y, p.pos.z + d * std::sin(yaw)};
}

// The creature's facing that looks along (dx, dz) (a creature faces
// (sin r, 0, cos r)).
std::int32_t FacingAlong(float dx, float dz) {
    return static_cast<std::int32_t>(std::atan2(dx, dz) * 10430.38f);
}

// The child, `d` before the player, looking at it (`face`) or away from it.
void StandBefore(VobiWork* w, const EntityData& p, float d, bool face) {
    w->head.pos = AheadOf(p, d);
    const float dx = w->head.pos.x - p.pos.x, dz = w->head.pos.z - p.pos.z;
    w->head.rot.y = face ? FacingAlong(-dx, -dz) : FacingAlong(dx, dz);
}

// Player 1 turned to `yaw`, and its move work with it.
void Face(EntityData& p, std::int32_t yaw) {
    p.rot.y = yaw & 0xFFFF;
    if (PlayerMoveWorks[0]) PlayerMoveWorks[0]->wantedRotation.y = p.rot.y;
}

// From a watcher: several script lines from the next frame on (one line
// alone would end what the script holds).
void ScriptNextFrameAll(std::initializer_list<std::string> lines) {
    const std::string at = std::to_string(testsupport::ScriptFrameNow() + 1) + " ";
    std::string text;
    for (const std::string& line : lines)
        text += at + line + "\n";
    FrameScriptParse(text);
}

bool Offered(const PlayerWork& pw, int code) {
    for (int i = 0; i < pw.contextActionCount && i < 8; ++i)
        if (pw.contextActions[i] == code) return true;
    return false;
}

TEST(PetCreatureLifeRun, AChildPettedTakenUpSetDownThrownAndGivenTheBallAndTheGardenSaveKeepsItAll) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[4] = {folder + "/pet_handle_held.png", folder + "/pet_handle_thrown.png",
                                  folder + "/pet_handle_ball.png", folder + "/pet_handle_petted.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path gardenFile = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(gardenFile);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};

    // The child likes the player (like byte 60, calm in its arms from 51 on).
    constexpr int kLike = 60;
    enum Phase { kPet, kPetted, kWalkUp, kHold, kSetDown, kTakeAgain, kThrow, kLanding, kBall, kLeave,
                 kDone };
    Phase phase = kPet;
    int child = -1, phaseAt = -1, leaveAt = -1;
    int petPressAt = -1, pettingAt = -1, pettedAt = -1, pettedPeak = -1, petEndAt = -1, standAfterPet = -1;
    int likeBeforePet = -1000, likeAfterPet = -1000, moodBeforePet = 0, moodAfterPet = 0;
    bool petOffered = false, liftOffered = false, petOfferedBehind = true;
    int walkFrom = -1, pressAt = -1, takenAs = -1, takenAgainAs = -1, takenAgainAt = -1;
    int heldAt = -1, setDownAt = -1, standAt = -1, throwAt = -1, letGoAt = -1, landedAt = -1, chaseAt = -1;
    int actionAfterPress = -1, throwAction = -1, ballAt = -1, ballThrownAt = -1;
    // The like and fear bytes of the child's entry for the player's character.
    int relation = kRelationEntries;
    VobiBehavior heldAs = nullptr, setDownAs = nullptr, thrownAs = nullptr;
    float heldHeight = -100.0f, landedOff = -1.0f, landedHeight = 100.0f, walked = -1.0f;
    int fearBefore = -1, fearAfter = -1, moodBefore = 0, moodAfter = 0;
    qzVector letGoFrom{}, walkStart{}, walkTo{};
    std::int32_t walkFacing = 0, lastYaw = 0, startYaw = 0;
    VobiRecord record{};
    Task* creature = nullptr;
    bool changed = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kLifeChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            child = PutChild();
            relation = kRelationEntries + 6 * AL_GetPlayerCharIndex();
            if (child >= 0) AL_GetGardenBlock()->records[child].bytes[relation] = kLike;
            AL_ChangeStage(1);
            changed = true;
        }
        if (leaveAt >= 0) {
            static constexpr const char* kPresses[5] = {"press START", "press UP", "press A", "press LEFT", "press A"};
            const int step = frame - leaveAt;
            if (step % 30 == 0 && step / 30 < 5) testsupport::ScriptNextFrame(kPresses[step / 30]);
            return;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0] || !PlayerWorks[0] || child < 0) return;
        if (!creature) creature = CreatureOf(&AL_GetGardenBlock()->records[child]);
        if (!creature) return;
        VobiWork* w = AL_GetVobiWork(creature);
        EntityData& p = *PlayerEntities[0];
        PlayerWork& pw = *PlayerWorks[0];
        const VobiBehavior now = AL_CurrentBehavior(creature);
        const bool carried = static_cast<std::int16_t>(w->head.flags) < 0;
        const int in = phaseAt >= 0 ? frame - phaseAt : 0;
        const int like = static_cast<std::int8_t>(w->record->bytes[relation]);
        auto next = [&](Phase to) {
            phase = to;
            phaseAt = frame;
        };
        switch (phase) {
        case kPet:
            // The player has control once the garden's title has gone.
            if (frame < 300) return;
            if (phaseAt < 0) {
                phaseAt = frame;
                // Turned a quarter from the camera, which looks at the player
                // from the front, so the picture shows the two side by side.
                startYaw = p.rot.y;
                Face(p, startYaw + 0x4000);
            }
            // Before the player, looking at it: the action button, held,
            // pets it (the player steps up and strokes it with its hand).
            if (in < 32) StandBefore(w, p, 5.0f, true);
            if (in == 30) {
                petOffered = Offered(pw, 43);
                likeBeforePet = like;
                moodBeforePet = vobi::Get<std::int16_t>(w->record, vobi::kMood);
                testsupport::ScriptNextFrame("hold 200 B");
                petPressAt = frame;
            }
            if (in > 30 && p.action == 43 && pettingAt < 0) pettingAt = frame;
            if (in > 30 && now == AL_BehaviorPetted && pettedAt < 0) pettedAt = frame;
            if (pettedAt >= 0) pettedPeak = std::max(pettedPeak, albehavior::Condition(creature, 6));
            // The picture while the button is still held.
            if (pettedAt >= 0 && frame == pettedAt + 120)
                ScriptNextFrameAll(
                    {"shot " + shots[3], "hold " + std::to_string(petPressAt + 200 - frame) + " B"});
            if (in > 232) next(kPetted);
            break;
        case kPetted:
            // Let go, the player stands again; the petting warmth drains.
            if (standAfterPet < 0 && p.action == 0) standAfterPet = frame;
            if (now != AL_BehaviorPetted && albehavior::Condition(creature, 6) <= 9 && petEndAt < 0) {
                petEndAt = frame;
                likeAfterPet = like;
                moodAfterPet = vobi::Get<std::int16_t>(w->record, vobi::kMood);
            }
            if (petEndAt >= 0 || in > 600) next(kWalkUp);
            break;
        case kWalkUp:
            // The player runs on the stick; the child stands in its way, its
            // back to it, and the player walks up to it and presses the
            // action button: it takes the child up.
            if (in == 1) testsupport::ScriptNextFrame("hold 40 UP");
            if (walkFrom < 0 && in > 0 && pw.speed.x > 0.1f &&
                std::abs(static_cast<std::int16_t>(p.rot.y - lastYaw)) < 0x100) {
                // Ahead of the run, once; it stays there meanwhile.
                walkFrom = frame;
                walkStart = p.pos;
                StandBefore(w, p, 10.0f, false);
                walkTo = w->head.pos;
                walkFacing = w->head.rot.y;
            }
            if (walkFrom >= 0 && pressAt < 0) {
                w->head.pos = walkTo;
                w->head.rot.y = walkFacing;
            }
            if (walkFrom >= 0 && in == 75) {
                walked = Apart(p.pos, walkStart);
                liftOffered = Offered(pw, 19);
                petOfferedBehind = Offered(pw, 43);
                pressAt = frame;
                testsupport::ScriptNextFrame("press B");
            }
            lastYaw = p.rot.y;
            if (pressAt >= 0 && frame == pressAt + 2) takenAs = p.action;
            if (pressAt >= 0 && carried && pw.carriedTask == creature) next(kHold);
            if (in > 200) next(kLeave);
            break;
        case kHold:
            if (heldAt < 0 && carried && pw.carriedTask == creature && (p.flags & kEntityCarrying) &&
                HeldBehaviour(now) && now != AL_BehaviorHeldStart) {
                heldAt = frame;
                heldAs = now;
            }
            // Turned to the camera as the garden began, for the picture.
            if (heldAt >= 0 && frame == heldAt + 40) Face(p, startYaw);
            if (heldAt >= 0 && frame == heldAt + 60) {
                heldHeight = w->head.pos.y - p.pos.y;
                testsupport::ScriptNextFrame("shot " + shots[0]);
            }
            // Standing still, the action button sets it down.
            if (heldAt >= 0 && frame == heldAt + 70) testsupport::ScriptNextFrame("press B");
            if (heldAt >= 0 && frame == heldAt + 72) {
                actionAfterPress = p.action;
                next(kSetDown);
            }
            if (in > 200) next(kLeave);
            break;
        case kSetDown:
            if (setDownAt < 0 && !carried && !pw.carriedTask) {
                setDownAt = frame;
                setDownAs = now;
            }
            if (setDownAt >= 0 && standAt < 0 && p.action == 0) standAt = frame;
            if (standAt >= 0 || in > 300) next(kTakeAgain);
            break;
        case kTakeAgain:
            // Set down before the player, turned away: the button takes it up
            // again.
            if (in < 24) StandBefore(w, p, 7.2f, false);
            if (in == 24) testsupport::ScriptNextFrame("press B");
            if (in == 26) takenAgainAs = p.action;
            if (in > 24 && takenAgainAt < 0 && carried && pw.carriedTask == creature) takenAgainAt = frame;
            if (takenAgainAt >= 0 && HeldBehaviour(now) && now != AL_BehaviorHeldStart) {
                fearBefore = w->record->bytes[relation + 1];
                moodBefore = vobi::Get<std::int16_t>(w->record, vobi::kMood);
                // Running with it, the action button throws it.
                testsupport::ScriptNextFrame("hold 40 DOWN");
                next(kThrow);
            }
            if (in > 200) next(kLeave);
            break;
        case kThrow:
            if (in == 25) testsupport::ScriptNextFrame("press B");
            if (in > 25 && throwAt < 0 && (p.action == 26 || p.action == 20)) {
                throwAt = frame;
                throwAction = p.action;
            }
            if (in > 25 && letGoAt < 0 && !carried) {
                letGoAt = frame;
                letGoFrom = w->head.pos;
            }
            if (letGoAt >= 0 && frame == letGoAt + 2) {
                thrownAs = now;
                next(kLanding);
            }
            if (in > 200) next(kLeave);
            break;
        case kLanding:
            // On the ground again it sits in a heap (the landing's last step).
            if (landedAt < 0 && now == AL_BehaviorThrownLanding && w->behavior.step == 3) {
                landedAt = frame;
                landedOff = Apart(w->head.pos, letGoFrom);
                landedHeight = w->head.pos.y - p.pos.y;
                fearAfter = w->record->bytes[relation + 1];
                moodAfter = vobi::Get<std::int16_t>(w->record, vobi::kMood);
            }
            if (landedAt >= 0 && frame == landedAt + 20) testsupport::ScriptNextFrame("shot " + shots[1]);
            if ((landedAt >= 0 && frame > landedAt + 25) || in > 300) next(kBall);
            break;
        case kBall: {
            // Over the throw (back on its feet), the child keen to play
            // (condition 12) gets a ball: the player takes it up (on its
            // second frame: the first completes it) and throws it from a run.
            if (ballAt < 0) {
                if (now == AL_BehaviorThrownLanding && in < 400) return;
                ballAt = frame;
                albehavior::SetCondition(creature, 12, 9000);
                const qzVector at = {p.pos.x + 3.0f, p.pos.y + 2.0f, p.pos.z};
                const qzVector still = {0.0f, 0.0f, 0.0f};
                ALO_CreateBall(&at, &still);
            }
            Task* ball = ALO_BallTask();
            const int b = frame - ballAt;
            if (b == 2 && ball) PlayerHoldObject(0, ball);
            // A run toward -z (the stick that runs there as the camera shows
            // it, frame by frame), the ball thrown from it.
            if (b >= 30 && b < 55)
                testsupport::ScriptNextFrame("hold 2 " + testsupport::SteerToward(0.0f, -1.0f, CameraViews[0]));
            if (b == 55) testsupport::ScriptNextFrame("press B");
            if (b > 55 && ball && ball->entity && ballThrownAt < 0 && pw.carriedTask != ball) {
                ballThrownAt = frame;
                // The child stands by, 8 to the side of where the ball leaves.
                w->head.pos = {ball->entity->pos.x + 8.0f, p.pos.y, ball->entity->pos.z};
            }
            if (ballThrownAt >= 0 && chaseAt < 0 && now == AL_BehaviorChaseBall) chaseAt = frame;
            if (chaseAt >= 0 && frame == chaseAt + 20) testsupport::ScriptNextFrame("shot " + shots[2]);
            if ((chaseAt >= 0 && frame > chaseAt + 25) || b > 300) next(kLeave);
            break;
        }
        case kLeave:
            record = AL_GetGardenBlock()->records[child];
            leaveAt = frame + 1;
            phase = kDone;
            break;
        default:
            break;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kLifePetWorld, kCharVexon, "", 3000);
    rig->Watch({});
    const std::vector<char> file = LifeFileBytes(gardenFile);
    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    ASSERT_NE(creature, nullptr) << "the child came to life in the garden";
    // Before its face the button pets it: the player steps up and strokes it
    // (action 43) while the button is held, and the child takes it
    // (condition 6, its petting warmth, rising from 0); the first stroke
    // cheers it (mood and like +1). Let go, the player stands again and the
    // warmth drains away.
    EXPECT_TRUE(petOffered) << "petting offered before its face";
    ASSERT_GE(pettingAt, 0) << "the player petted the child";
    ASSERT_GE(pettedAt, pettingAt) << "the child was petted";
    EXPECT_LT(pettedAt - pettingAt, 30);
    EXPECT_GT(pettedPeak, 40) << "its petting warmth rose";
    EXPECT_EQ(likeAfterPet, likeBeforePet + 1);
    EXPECT_EQ(moodAfterPet, moodBeforePet + 1);
    ASSERT_GE(standAfterPet, 0) << "the player stood again";
    ASSERT_GE(petEndAt, 0) << "the petting ended";
    // Walked up to from behind, only the lift is offered, and the button
    // takes the child up (action 19).
    ASSERT_GE(walkFrom, 0) << "the player ran";
    EXPECT_GT(walked, 0.5f) << "and walked up to the child";
    EXPECT_TRUE(liftOffered) << "the lift offered behind the child";
    EXPECT_FALSE(petOfferedBehind) << "no petting from behind";
    EXPECT_EQ(takenAs, 19);
    // Taken up, it rests calmly in the arms of a player it likes (51 or
    // more), held at the waist above the ground.
    ASSERT_GE(heldAt, 0) << "the child was taken up";
    EXPECT_EQ(heldAs, AL_BehaviorHeldCalm);
    EXPECT_GT(heldHeight, 2.0f);
    // Standing still, the action button sets it down (the put-down, action
    // 20): the child stands idle, and the player stands again once the
    // put-down's row has played (blended in over 4 frames, 30 frames
    // played), not left in the put-down for good.
    EXPECT_EQ(actionAfterPress, 20);
    ASSERT_GE(setDownAt, 0) << "the child was let go";
    EXPECT_EQ(setDownAs, AL_BehaviorIdle) << "set down, not thrown";
    ASSERT_GE(standAt, 0) << "the player stood again";
    EXPECT_GE(standAt - (heldAt + 70), 30);
    EXPECT_LE(standAt - (heldAt + 70), 40);
    // Turned away before the player, the button takes it up again.
    EXPECT_EQ(takenAgainAs, 19);
    ASSERT_GE(takenAgainAt, 0) << "the child was taken up again";
    // From a run the button throws it (action 26): it flies, lands some way
    // off on the ground and sits there in a heap; the throw costs 5 of its
    // mood and makes it warier of the player.
    EXPECT_EQ(throwAction, 26);
    ASSERT_GE(letGoAt, 0) << "the child left the arms";
    EXPECT_EQ(thrownAs, AL_BehaviorThrownLanding);
    ASSERT_GE(landedAt, 0) << "the thrown child landed";
    EXPECT_GT(landedOff, 10.0f);
    EXPECT_LT(std::fabs(landedHeight), 1.0f) << "on the ground";
    EXPECT_EQ(moodAfter, moodBefore - 5);
    EXPECT_GT(fearAfter, fearBefore);
    // The ball thrown by it sets it running after the toy.
    ASSERT_GE(ballThrownAt, 0) << "the player threw the ball";
    ASSERT_GE(chaseAt, 0) << "the child ran after the ball";
    EXPECT_LT(chaseAt - ballThrownAt, 60);
    EXPECT_LT(report.frames, 3000) << "the pet world saved and ended the play itself";

    // The garden file: the child's record as the garden left it, warier of
    // the player than before the throw.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1);
    const VobiRecord& saved = block.records[child];
    EXPECT_EQ(std::memcmp(saved.bytes, record.bytes, sizeof saved.bytes), 0)
        << "the record saved as it was when the garden was left";
    EXPECT_GE(saved.bytes[relation + 1], fearAfter) << "the throw's wariness kept";
    // The like byte moves with every mood change: +1 for the petting, +1
    // when first taken up (the petting warmth, condition 6, drained below 10
    // again), nothing when taken up again (the arms left it at 200), -5 for
    // the throw.
    EXPECT_EQ(static_cast<std::int8_t>(saved.bytes[relation]), kLike + 1 + 1 - 5);

    // The pictures: the child before the kneeling player while petted; at
    // the player's waist; gone from there, far off where it landed; by the
    // ball (the children's light blue).
    const testsupport::PngPicture petted = testsupport::PngRead(shots[3]);
    const testsupport::PngPicture held = testsupport::PngRead(shots[0]), thrown = testsupport::PngRead(shots[1]),
                                  ball = testsupport::PngRead(shots[2]);
    ASSERT_TRUE(petted.ok && held.ok && thrown.ok && ball.ok);
    EXPECT_GT(ChildPixels(petted, 30, 30, 70, 80), 40) << "the petted child before the player";
    EXPECT_GT(ChildPixels(held, 38, 25, 56, 55), 40) << "held at the player's side";
    EXPECT_EQ(ChildPixels(thrown, 38, 25, 56, 55), 0) << "no longer in the arms";
    EXPECT_GT(ChildPixels(thrown), 5) << "landed in sight";
    EXPECT_GT(ChildPixels(ball), 40) << "the child by the ball";
}

} // namespace
