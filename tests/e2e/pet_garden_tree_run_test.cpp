// A tree grown in the neutral garden and kept by its save: a seed planted in
// an empty tree spot (as a planting creature hands it over), watered as a
// creature's watering does, grows through its sprout, seedling and young
// tree into an adult tree; watered again it ripens three fruit, and shaken
// as the player shakes it, it drops them. The garden is left through the
// pause menu's exit (the pet world saves) and entered again: the tree and
// its fruit come back from the garden file. Pictures of the empty spot, the
// fruiting tree and the tree after the re-entry ("pet_tree_a.png", "_b",
// "_c" in the build folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/behavior/al_seed_hat.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/objects/alo_growtree.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_field.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kTreePetWorld = 90;
constexpr int kTreeChangeAt = 30;
constexpr int kTreeSeedKind = 2;                // grows into tree kind 3
constexpr int kTreeKind = kTreeSeedKind + 1;
constexpr int kTreeFruitKind = kTreeKind + 2;   // the fruit a planted tree of kind 3 bears

std::vector<char> TreeFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tree spots of the garden in play, in the entity table's order.
std::vector<Task*> TreeSpots() {
    std::vector<Task*> found;
    for (const WorldEntity& e : WorldEntities.entries[kAlwTree])
        if (e.owner) found.push_back(e.owner);
    return found;
}

// The fruit of `kind` in the garden now.
int FruitOfKind(int kind) {
    int n = 0;
    for (const WorldEntity& e : WorldEntities.entries[kAlwFruit])
        if (e.owner && e.owner->entity && e.owner->entity->rot.x == kind) ++n;
    return n;
}

// The spot's place in the garden block's tree list of garden 1, -1 for none.
int SpotIndex(Task* spot) {
    const AL_TreeWork* w = AL_GetTreeWork(spot);
    if (!w) return -1;
    for (int t = 0; t < kGardenTrees; ++t)
        if (w->record == AL_GetGardenBlock()->trees[0][t]) return t;
    return -1;
}

// The tree shown where the camera sees it whole: 40 beyond player 1 (the
// camera looks at the player from the front) and 18 to its side.
void TreeBeforePlayer(Task* spot) {
    const EntityData& p = *PlayerEntities[0];
    const float yaw = static_cast<float>(p.rot.y & 0xFFFF) * 6.2831853f / 65536.0f;
    const float s = std::sin(yaw), c = std::cos(yaw);
    spot->entity->pos = {p.pos.x + 4.0f * s - 16.0f * c, p.pos.y - 1.1f, p.pos.z + 4.0f * c + 16.0f * s};
}

// The watering a creature leaves where it waters: a watered field of radius
// 5 for 10 frames.
void WaterTree(Task* spot) {
    const qzVector at = spot->entity->pos;
    AL_CreateField(kWateredAttribute, &at, 5.0f, 10);
}

TEST(PetGardenTreeRun, ASeedGrowsIntoATreeThatBearsFruitAndTheGardenSaveKeepsThem) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string shots[3] = {folder + "/pet_tree_a.png", folder + "/pet_tree_b.png", folder + "/pet_tree_c.png"};
    for (const std::string& shot : shots)
        std::filesystem::remove(shot);
    // A new garden (no file): the three own trees and four empty spots. What
    // the plays add to the save folder is removed afterwards.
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

    // --- The first visit: plant, grow, ripen, shake, leave. ---
    constexpr int kPlantAt = 300, kFirstLimit = 2400;
    Task* spot = nullptr;
    int spotIndex = -1, plantedAt = -1, adultAt = -1, ripeAt = -1, droppedAt = -1, leaveAt = -1;
    int waterings = 0, fruitBefore = -1, fruitAfter = -1, shotAt = -1;
    std::set<int> states;
    bool changed = false, drinking = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kTreeChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        if (leaveAt >= 0) {
            // The pause menu's "exit" answered "yes", a press each 30 frames.
            static constexpr const char* kPresses[5] = {"press START", "press UP", "press A", "press LEFT", "press A"};
            const int step = frame - leaveAt;
            if (step % 30 == 0 && step / 30 < 5) testsupport::ScriptNextFrame(kPresses[step / 30]);
            return;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0]) return;
        if (!spot) {
            for (Task* t : TreeSpots())
                if (AL_GetTreeWork(t)->state == kTreeEmpty && !spot) spot = t;
            if (!spot) return;
            spotIndex = SpotIndex(spot);
        }
        TreeBeforePlayer(spot);
        AL_TreeWork* w = AL_GetTreeWork(spot);
        states.insert(w->state);
        if (plantedAt < 0 && frame >= kPlantAt + 5) {
            // The planting creature's hand-over: the spot told the seed's kind.
            WorldEntity* e = ALW_EntryOf(spot);
            e->notice = kSpotGetsSeed;
            e->spareA = kTreeSeedKind;
            plantedAt = frame;
            fruitBefore = FruitOfKind(kTreeFruitKind);
            return;
        }
        if (plantedAt < 0) return;
        // A young tree takes water only once it is thirsty (its water under
        // 6,000, some 4,900 frames after it sprang up): that wait is skipped.
        if (w->state == kTreeYoungGrowing && !w->thirsty) w->water = std::min(w->water, 5990);
        // Watered once as a sprout and once as a thirsty young tree.
        if ((w->state == kTreeSprout && waterings == 0) ||
            (w->state == kTreeYoungGrowing && w->thirsty && waterings == 1)) {
            WaterTree(spot);
            ++waterings;
        }
        if (w->state == kTreeAdultGrown && adultAt < 0) {
            adultAt = frame;
            // The first fruit takes up to 6,000 frames to set on a new adult
            // tree, and the tree takes water again only once thirsty (some
            // 31,000 frames on): both waits are skipped.
            for (AL_TreeSlot& s : w->slots) s.ripeness = 0.0f;
        }
        // Each watering of the thirsty adult brings its set fruit 0.6 nearer
        // ripe: twice.
        // (A watering is taken once the tree has drunk: it is no longer thirsty.)
        if (drinking && !w->thirsty) drinking = false;
        if (adultAt >= 0 && waterings < 4 && !drinking) {
            if (!w->thirsty) {
                w->water = std::min(w->water, 5990);
            } else {
                WaterTree(spot);
                ++waterings;
                drinking = true;
            }
        }
        if (adultAt >= 0 && ripeAt < 0 && w->slots[0].ripeness > 0.9f && w->slots[1].ripeness > 0.9f &&
            w->slots[2].ripeness > 0.9f) {
            ripeAt = frame;
            // The picture with the ripe fruit on the tree, the next frame.
            testsupport::ScriptNextFrame("shot " + shots[1]);
            shotAt = frame + 1;
        }
        // Shaken as a player shakes it: hard, then still, over and over.
        if (ripeAt >= 0 && frame > shotAt + 2 && droppedAt < 0) {
            if (AL_TreeShake* shake = AL_GetTreeShake(spot))
                shake->shake = w->hardShake ? qzVector{0.0f, 0.0f, 0.0f} : qzVector{1.2f, 0.0f, 0.4f};
            if (FruitOfKind(kTreeFruitKind) - fruitBefore == 3) droppedAt = frame;
        }
        if (droppedAt >= 0 && frame >= droppedAt + 90) {
            fruitAfter = FruitOfKind(kTreeFruitKind);
            // Left through the pause menu: the pet world saves and ends the play.
            leaveAt = frame + 1;
        }
    });
    const testsupport::StageRunReport first =
        rig->Run(kTreePetWorld, kCharVexon, std::to_string(kPlantAt) + " shot " + shots[0] + "\n", kFirstLimit);
    rig->Watch({});
    const std::vector<char> file = TreeFileBytes(gardenFile);

    // --- The second visit: the garden entered again from its file. ---
    constexpr int kSecondLimit = 420;
    int treeState = -1, treeKind = -1, treeStage = -1, fruitBack = -1;
    Task* again = nullptr;
    changed = false;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!changed && frame >= kTreeChangeAt && AL_GetStageKind() == 7 && AL_ExecTask) {
            AL_ChangeStage(1);
            changed = true;
        }
        if (!changed || AL_GetStageKind() != 1 || !PlayerEntities[0]) return;
        if (!again)
            for (Task* t : TreeSpots())
                if (SpotIndex(t) == spotIndex) again = t;
        if (!again) return;
        TreeBeforePlayer(again);
        const AL_TreeWork* w = AL_GetTreeWork(again);
        treeState = w->state;
        treeKind = w->kind;
        treeStage = w->stage;
        fruitBack = FruitOfKind(kTreeFruitKind);
    });
    const testsupport::StageRunReport second =
        rig->Run(kTreePetWorld, kCharVexon, "400 shot " + shots[2] + "\n", kSecondLimit);
    rig->Watch({});

    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());

    ASSERT_TRUE(first.entered);
    ASSERT_NE(spot, nullptr) << "the new garden has an empty tree spot";
    ASSERT_GE(spotIndex, 3) << "one of the planting spots after the three own trees";
    ASSERT_GE(plantedAt, 0);
    for (int s : {kTreeSprout, kTreeSeedling, kTreeSpringing, kTreeYoungGrowing, kTreeWatered, kTreeSpurt,
                  kTreeAdultGrown})
        EXPECT_TRUE(states.count(s)) << "the tree passed state " << s;
    EXPECT_EQ(waterings, 4);
    ASSERT_GE(adultAt, 0) << "the seed grew into an adult tree";
    // Sprout to seedling at the watering, the seedling's 181 frames, the
    // spring's 201, the young tree's thirst a frame on, its watering 181 and
    // the spurt's 201.
    EXPECT_GT(adultAt - plantedAt, 181 + 201 + 181 + 201);
    EXPECT_LT(adultAt - plantedAt, 181 + 201 + 181 + 201 + 30);
    ASSERT_GE(ripeAt, 0) << "the watered tree ripened its fruit";
    // Thirsty at each 111-frame count of the adult, then ripe 0.08 a frame.
    EXPECT_LE(ripeAt - adultAt, 2 * 112 + 20) << "ripe after the second watering";
    ASSERT_GE(droppedAt, 0) << "shaking dropped the three fruit";
    EXPECT_EQ(fruitAfter - fruitBefore, 3) << "the dropped fruit stay in the garden";
    EXPECT_LT(first.frames, kFirstLimit) << "the pet world saved and ended the play itself";
    EXPECT_EQ(first.errors, 0);

    // The garden file: the tree's record and the fruit's entries.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1) << "the file's block checks";
    const std::uint8_t* r = block.trees[0][spotIndex];
    EXPECT_EQ(r[0], kTreeKind) << "the planted kind";
    EXPECT_EQ(r[1], kTreeStagePlanted) << "an adult planted tree";
    // Life 6,000 less one for each 111 frames with plenty of water.
    EXPECT_GE(r[2], 58);
    EXPECT_LE(r[2], 60);
    for (int i = 0; i < kTreeSlots; ++i)
        EXPECT_LT(static_cast<std::int8_t>(r[4 + i]), 0) << "slot " << i << " waits for a new fruit";
    int saved = 0;
    for (const ItemSaveEntry& f : block.fruit)
        if (f.kind == kTreeFruitKind) {
            ++saved;
            EXPECT_EQ(f.garden, 1);
            EXPECT_EQ(f.value, 4) << "whole";
        }
    EXPECT_EQ(saved, 3) << "the dropped fruit were saved";

    ASSERT_TRUE(second.entered);
    ASSERT_NE(again, nullptr) << "the spot came back";
    EXPECT_EQ(treeState, kTreeAdultGrown) << "as the adult tree";
    EXPECT_EQ(treeKind, kTreeKind);
    EXPECT_EQ(treeStage, kTreeStagePlanted);
    EXPECT_EQ(fruitBack, 3) << "with its three fruit lying in the garden";
    EXPECT_EQ(second.errors, 0);

    // The pictures: the empty spot against the fruiting tree, and the tree
    // after the re-entry, in the same place before the player.
    const testsupport::PngPicture empty = testsupport::PngRead(shots[0]), fruiting = testsupport::PngRead(shots[1]),
                                  back = testsupport::PngRead(shots[2]);
    ASSERT_TRUE(empty.ok && fruiting.ok && back.ok);
    ASSERT_EQ(empty.width, fruiting.width);
    ASSERT_EQ(empty.width, back.width);
    // The tree stands left of the player, in the upper left of the view; the
    // garden's title plate (fading out by the re-entry's picture) lies below.
    auto differ = [&](const testsupport::PngPicture& a, const testsupport::PngPicture& b) {
        int n = 0;
        for (int y = 0; y < a.height * 7 / 10; ++y)
            for (int x = 0; x < a.width * 3 / 10; ++x) {
                const std::uint32_t u = a.At(x, y), v = b.At(x, y);
                int d = 0;
                for (int shift : {0, 8, 16})
                    d += std::abs(static_cast<int>(u >> shift & 0xFF) - static_cast<int>(v >> shift & 0xFF));
                if (d > 90) ++n;
            }
        return n;
    };
    const int grown = differ(empty, fruiting), kept = differ(empty, back);
    EXPECT_GT(grown, 400) << "the tree stands where the spot was empty";
    EXPECT_GT(kept, 400) << "and again after the re-entry";
}

} // namespace
