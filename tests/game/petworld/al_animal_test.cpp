// Small animals, body parts and part motions on the behaviour rig: the slot
// and texture rules, part motions, what taking in an animal does to the
// record, the checks and the take, and the imitations' table rows.
#include "tests/game/petworld/behavior_rig.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/petworld/behavior/al_animal.h"
#include "src/petworld/behavior/al_body_parts.h"
#include "src/petworld/behavior/al_param_balloon.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/pet_activities.h"

#include <cstring>

namespace al_animal_test {

using creaturetest::BehaviorRig;
using creaturetest::SeedDraws;

// A tree of 40 nodes without models numbered in walk order: the root, its
// child 1 and the others the child's siblings.
struct FortyNodes {
    // The nodes are allocated zeroed, so a node without an explicit link has a null child and
    // sibling. Node 0 gets one child and the rest hang off it as a sibling chain, which is why an
    // index into the array equals the walk number used by the slot table.
    FortyNodes() {
        for (auto& n : nodes)
            n = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
        nodes[0]->child = nodes[1];
        // The bound i + 1 < kShapeNodes keeps nodes[i + 1] inside the array. The last node
        // therefore keeps its zero sibling, and that ends the chain.
        for (int i = 1; i + 1 < kShapeNodes; ++i)
            nodes[i]->sibling = nodes[i + 1];
    }
    // Runs when the fixture object is destroyed, which GoogleTest does after TearDown, so the
    // nodes still exist while the rig takes its shape tree down.
    ~FortyNodes() {
        for (auto* n : nodes)
            MemFreeTagged(n, "test", __LINE__);
    }
    qzObject* nodes[kShapeNodes];
};

// Fixture for an adult creature with eight empty part slots, whose shape tree is rebuilt over the
// forty plain nodes so that part textures and part motions can be read back by node number.
class AnimalTest : public BehaviorRig {
  protected:
    // The rig's own set-up has to come first because it provides the task and its work. The tree
    // it built is then freed before the new one is built into the same shape. Type 5 is the adult
    // in these tests and type 2 the child.
    void SetUp() override {
        BehaviorRig::SetUp();
        AL_FreeShapeTree(&W()->shape);
        ASSERT_EQ(AL_BuildShapeTree(&W()->shape, tree_.nodes[0]), 1);
        Record(task_)->bytes[vobi::kType] = 5;
        // 0xFF marks a slot as empty. Zero would not do, since kind 0 is a real animal whose part
        // can be stored.
        std::memset(Record(task_)->bytes + vobi::kPartSlots, 0xFF, kBodyPartSlotCount);
    }
    // The balloon pointer is a global that taking an animal fills in, so it is reset here to keep
    // one test's balloon from being seen by the next.
    void TearDown() override {
        AL_BalloonTask = nullptr;
        BehaviorRig::TearDown();
    }
    AlShapeNode* Node(int n) { return W()->shape.byWalk[n]; }
    // Widened to int, so an empty slot compares as 255 and not as -1.
    int Slot(int s) { return Record(task_)->bytes[vobi::kPartSlots + s]; }
    float AxisA() { return vobi::Get<float>(Record(task_), vobi::kAxisA); }
    float AxisB() { return vobi::Get<float>(Record(task_), vobi::kAxisB); }
    std::uint32_t Animals() { return vobi::Get<std::uint32_t>(Record(task_), kAnimalBitsRecord); }
    // A small animal of `kind` touching the creature, with its saved entry.
    Task* Animal(int kind, qzVector at = {0.0f, 0.0f, 3.0f}) {
        // The entity's entry keeps a pointer to this member, so it must outlive the call; a local
        // would dangle. There is one per fixture, so a second animal in the same test would
        // overwrite the kind and place of the first.
        entry_ = ItemSaveEntry{static_cast<std::int16_t>(kind), 1, 0, 0, at.x, at.y, at.z};
        Task* animal = PutEntity(kAlwMinimal, at);
        ALW_EntryOf(animal)->data = &entry_;
        const CollisionShape shape{kAnimalAttribute, kShapeSphere, 0x77, 0, 0, {0, 0, 0}, 1.0f, 0.0f, 0.0f, 0, 0,
                                   0, 0};
        CollisionInit(animal, &shape, 1, 0);
        // Taking an animal ends by flinging it, and the velocity is written to this movement work,
        // which the take test reads back through work2.
        MoveWorkCreate(animal);
        // Contact is set up from the creature's side: the hit is entered for its task and the
        // touched flag is raised on its own collision, not on the animal's.
        Hit(task_, animal);
        task_->entity->colli->flags |= kColliTouched;
        return animal;
    }
    FortyNodes tree_;
    ItemSaveEntry entry_{};
};

// Pins the table that joins a slot to its shape nodes and texture indices. A slot drives one or
// two nodes; -1 in the second place marks a single-node slot and always stands in both columns.
// The texture indices run from 0 to 12 without a gap.
TEST_F(AnimalTest, TheSlotTableAndThePartTextures) {
    const AL_PartSlot expected[kBodyPartSlotCount] = {
        {{3, 10}, {0, 1}},  {{24, 26}, {2, 3}}, {{29, -1}, {4, -1}}, {{30, 31}, {5, 6}},
        {{6, 13}, {7, 8}},  {{8, -1}, {9, -1}}, {{37, 39}, {10, 11}}, {{28, -1}, {12, -1}},
    };
    for (int s = 0; s < kBodyPartSlotCount; ++s)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(AL_PartSlots[s].node[i], expected[s].node[i]) << s;
            EXPECT_EQ(AL_PartSlots[s].texture[i], expected[s].texture[i]) << s;
        }
    // These three kinds have no texture for any part at either age. Kind 16 is used further down
    // as the animal that can only remove parts.
    for (int k : {15, 16, 17})
        for (int t = 0; t < kPartTextureIndices; ++t) {
            EXPECT_EQ(AL_PartTexture(false, k, t), 0) << k;
            EXPECT_EQ(AL_PartTexture(true, k, t), 0) << k;
        }
    // Counts filled places, not particular textures. A difference needs at least one of the two
    // tables to be non-zero, so when both fill the same places, three equal totals mean that each
    // filled place has a separate child texture.
    int adult = 0, child = 0, differ = 0;
    for (int k = 0; k < kAnimalKinds; ++k)
        for (int t = 0; t < kPartTextureIndices; ++t) {
            adult += AL_PartTexture(false, k, t) != 0;
            child += AL_PartTexture(true, k, t) != 0;
            differ += AL_PartTexture(false, k, t) != AL_PartTexture(true, k, t);
        }
    EXPECT_GT(adult, 0);
    EXPECT_EQ(adult, child);
    EXPECT_EQ(differ, adult) << "a child's parts look different";
    // A kind or texture index outside the table gives 0, the same answer as a kind without that
    // part, so a bad request reads as no part.
    EXPECT_EQ(AL_PartTexture(false, 21, 0), 0);
    EXPECT_EQ(AL_PartTexture(false, 3, 13), 0);
    EXPECT_EQ(AL_PartTexture(false, -1, 0), 0);
}

// Checks both effects of setting a slot: the byte kept in the record and the texture on the nodes.
// Kind 20 is stored, while 21, 25 and -1 leave 0xFF; kind 0 is stored as 0 and must not be
// mistaken for empty.
TEST_F(AnimalTest, ASlotShowsAKindsPartOrIsCleared) {
    struct Case {
        int slot, kind;
        bool child;
        int stored;
    };
    const Case cases[] = {
        {0, 3, false, 3}, {0, 3, true, 3}, {2, 20, false, 20}, {2, 21, false, 0xFF},
        {2, 25, false, 0xFF}, {6, -1, false, 0xFF}, {1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.kind << " " << c.child);
        Record(task_)->bytes[vobi::kType] = c.child ? 2 : 5;
        // Kind 4 goes in first so that a clearing case has something to clear, and so that no case
        // passes on what the one before it left.
        AL_SetBodyPart(task_, c.slot, 4); // something shown before
        AL_SetBodyPart(task_, c.slot, c.kind);
        EXPECT_EQ(Slot(c.slot), c.stored);
        for (int i = 0; i < 2; ++i) {
            const int node = AL_PartSlots[c.slot].node[i];
            // A single-node slot has -1 here, which must be skipped before it is used as an index.
            // Slot 2 checks node 29 only.
            if (node < 0) continue;
            // For slot 0 and kind 3 this looks up texture index 0 for node 3 and index 1 for node
            // 10, in the adult or the child table. A cleared slot must show 0 on its nodes.
            const int want = c.stored == 0xFF ? 0 : AL_PartTexture(c.child, c.kind, AL_PartSlots[c.slot].texture[i]);
            EXPECT_EQ(Node(node)->partTexture, want) << node;
        }
    }
}

// The record's slots are shown again when the model is built; the same kind
// shows the adult's part once the creature has grown.
TEST_F(AnimalTest, ApplyingShowsTheRecordsSlotsByAgeAndClearsPartMotions) {
    Record(task_)->bytes[vobi::kType] = 2;
    AL_SetBodyPart(task_, 0, 4);
    const int asChild = Node(3)->partTexture;
    EXPECT_NE(asChild, 0);
    // Set by hand as a leftover motion on a node that belongs to no slot, to show that applying
    // the parts resets part motions beyond the slot nodes too.
    Node(11)->partMotion = 9;
    Node(11)->partMotionActive = 1;
    // Growing up changes only the type byte. Node 3 keeps the child's texture until the parts are
    // applied again, because the texture is chosen at that moment from the stored kind and the
    // current age.
    Record(task_)->bytes[vobi::kType] = 5;
    AL_ApplyBodyParts(task_);
    EXPECT_EQ(Node(3)->partTexture, AL_PartTexture(false, 4, 0));
    EXPECT_NE(Node(3)->partTexture, asChild);
    EXPECT_EQ(Node(24)->partTexture, 0) << "an empty slot";
    EXPECT_EQ(Node(11)->partMotion, 0);
    EXPECT_EQ(Node(11)->partMotionActive, 0);

    // Clearing works on both sides: the record's slots go to 0xFF, so a later apply would bring
    // nothing back, and the nodes lose their textures.
    AL_ClearBodyParts(task_);
    for (int s = 0; s < kBodyPartSlotCount; ++s)
        EXPECT_EQ(Slot(s), 0xFF);
    EXPECT_EQ(Node(3)->partTexture, 0);
}

// Follows one node through being set, repeated, replaced, stopped and cleared. Repeating a motion
// must not disturb its progress, so a behaviour may ask for the same one each frame.
TEST_F(AnimalTest, PartMotionsKeepTheirBlendOnlyWhileTheMotionStaysTheSame) {
    AL_SetPartMotion(task_, 4, 11);
    AlShapeNode* n = Node(11);
    EXPECT_EQ(n->partMotion, 4);
    EXPECT_EQ(n->partMotionActive, 1);
    EXPECT_EQ(n->partMode, 0);
    // An arbitrary mid-blend value: the repeated motion must leave it alone and a different motion
    // must bring it back to 0.
    n->partWeight = 0.6f;
    AL_SetPartMotion(task_, 4, 11);
    EXPECT_EQ(n->partWeight, 0.6f) << "the same motion";
    AL_SetPartMotion(task_, 9, 11);
    EXPECT_EQ(n->partWeight, 0.0f) << "another motion starts its blend again";

    // The first field becomes the node's motion, the 2 its partData, and the six floats its
    // partPlace in order, so partPlace[5] is 6. Setting a motion this way puts the node in mode 1,
    // where a plain motion uses mode 0.
    const AL_PartMotionDesc desc = {kPropShovel, 2, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}};
    n->partFrame = 12.0f;
    AL_SetPartMotionDesc(task_, &desc, 11);
    EXPECT_EQ(n->partFrame, 0.0f);
    EXPECT_EQ(n->partMode, 1);
    EXPECT_EQ(n->partData, 2);
    EXPECT_EQ(n->partPlace[5], 6.0f);
    // The same rule holds for descriptors: the first call moved the stale frame 12 to 0, but a
    // repeat keeps frame 7.
    n->partFrame = 7.0f;
    AL_SetPartMotionDesc(task_, &desc, 11);
    EXPECT_EQ(n->partFrame, 7.0f);

    // Stopping drops only the active flag and keeps the motion number; clearing resets the number
    // as well.
    AL_StopPartMotions(task_);
    EXPECT_EQ(n->partMotionActive, 0);
    EXPECT_EQ(n->partMotion, kPropShovel) << "stopped, not cleared";
    AL_ClearPartMotions(task_);
    EXPECT_EQ(n->partMotion, 0);
    AL_SetPartMotion(task_, 4, 40);
    AL_SetPartMotion(task_, 4, -1); // no such node: nothing
}

// The form axes move toward the animal's family: c is 0.05 for an adult and
// 0.1 for a child, half of it for the drives (21..24); none past 24.
TEST_F(AnimalTest, TakingInShiftsTheAxesByTheKindsFamily) {
    // Fields a and b are the expected values of the two axes after one animal, starting from 0.
    // The table takes both ends of each family of three, so a border that moved by one kind would
    // show.
    struct Case {
        int kind;
        bool child;
        float a, b;
    };
    const Case cases[] = {
        {0, false, 0.0f, -0.05f},  {2, false, 0.0f, -0.05f}, {3, false, -0.05f, 0.0f}, {5, true, -0.1f, 0.0f},
        {6, false, 0.05f, 0.0f},   {8, false, 0.05f, 0.0f},  {9, false, 0.0f, 0.05f},  {11, true, 0.0f, 0.1f},
        {21, false, 0.0f, -0.025f}, {22, false, -0.025f, 0.0f}, {23, true, 0.05f, 0.0f}, {24, false, 0.0f, 0.025f},
        {25, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Record(task_)->bytes[vobi::kType] = c.child ? 2 : 5;
        vobi::Set<float>(Record(task_), vobi::kAxisA, 0.0f);
        vobi::Set<float>(Record(task_), vobi::kAxisB, 0.0f);
        // The taken-in bits are emptied for each case so that the comparison sees this animal's
        // bit alone. Kinds from 21 up must leave it at 0.
        vobi::Set<std::uint32_t>(Record(task_), kAnimalBitsRecord, 0);
        AL_TakeInAnimal(task_, c.kind);
        EXPECT_FLOAT_EQ(AxisA(), c.a);
        EXPECT_FLOAT_EQ(AxisB(), c.b);
        EXPECT_EQ(Animals(), c.kind < 21 ? 1u << c.kind : 0u);
    }
    // Kinds 12..20 pick the axis by a draw after the eight slots' and the icon's.
    const std::pair<float, float> quarters[] = {{0.05f, 0.0f}, {-0.05f, 0.0f}, {0.0f, 0.05f}, {0.0f, -0.05f}};
    // The last case above left the creature an adult, so the step here is 0.05. The draw's quarter
    // picks axis and sign: for q = 2 it lies between 0.51 and 0.74, which raises axis B.
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        vobi::Set<float>(Record(task_), vobi::kAxisA, 0.0f);
        vobi::Set<float>(Record(task_), vobi::kAxisB, 0.0f);
        const float lo = 0.25f * static_cast<float>(q);
        // The seed is searched for so that the draws land in these ranges in order; 0 means none
        // was found. Nine unrestricted draws stand for the eight slots and the icon, and the tenth
        // picks the axis. A change in the number or order of draws would shift this and break the
        // test.
        ASSERT_NE(SeedDraws({{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                             {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {lo + 0.01f, lo + 0.24f}}),
                  0u);
        AL_TakeInAnimal(task_, 13);
        EXPECT_FLOAT_EQ(AxisA(), quarters[q].first);
        EXPECT_FLOAT_EQ(AxisB(), quarters[q].second);
    }
}

// Kind 16 has no parts: it never adds one, but removes each with
// probability 0.2 (slot 4's removal also clears byte 214).
TEST_F(AnimalTest, AnAnimalWithoutPartsCanOnlyRemoveThem) {
    for (bool removes : {true, false}) {
        SCOPED_TRACE(removes);
        // Both parts are put back on each pass, because the removing pass has just emptied them.
        AL_SetBodyPart(task_, 0, 3);
        AL_SetBodyPart(task_, 4, 3);
        // Set to 1 beforehand so that its clearing is visible. It must stay 1 when slot 4 keeps
        // its part.
        Record(task_)->bytes[214] = 1;
        // One draw a slot; slots 0 and 4 show a part.
        const std::pair<float, float> shown = removes ? std::pair{0.0f, 0.2f} : std::pair{0.2f, 1.0f};
        const std::pair<float, float> any = {0.0f, 1.0f};
        // The draws are listed by slot, so the restricted range stands in places 0 and 4. Below
        // 0.2 removes and from 0.2 up keeps. The other slots are empty already and come out as
        // 0xFF whatever they draw.
        ASSERT_NE(SeedDraws({shown, any, any, any, shown, any, any, any}), 0u);
        AL_TakeInAnimal(task_, 16);
        EXPECT_EQ(Animals() >> 16 & 1u, 1u);
        for (int s = 0; s < kBodyPartSlotCount; ++s)
            EXPECT_EQ(Slot(s), (s == 0 || s == 4) && !removes ? 3 : 0xFF) << s;
        EXPECT_EQ(Record(task_)->bytes[214], removes ? 0 : 1);
    }
}

TEST_F(AnimalTest, AHornOnSlot3TakesSlot1Away) {
    // Kinds 13 and 18 on slot 3 cost the creature its part on slot 1; kind 12 on the same slot is
    // the control and leaves the 5 there.
    for (int horn : {13, 18, 12}) {
        SCOPED_TRACE(horn);
        AL_SetBodyPart(task_, 1, 5);
        AL_SetBodyPart(task_, 3, horn);
        // Every slot's draw lands where nothing changes (no part added, none removed).
        ASSERT_NE(SeedDraws({{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f},
                             {0.5f, 1.0f}, {0.5f, 1.0f}}),
                  0u);
        // Kind 0 is taken in and its draws change no slot, so the loss of slot 1 comes from what
        // slot 3 already shows and not from the new animal.
        AL_TakeInAnimal(task_, 0);
        EXPECT_EQ(Slot(1), horn == 12 ? 5 : 0xFF);
    }
}

TEST_F(AnimalTest, OnlyAnimalsWithAnImitationCanBeImitated) {
    // The creature has taken in five animals, none with an imitation, so the call must return 0
    // and still leave it with a behaviour.
    vobi::Set<std::uint32_t>(Record(task_), kAnimalBitsRecord, 1u << 2 | 1u << 10 | 1u << 15 | 1u << 16 | 1u << 17);
    EXPECT_EQ(AL_BeginAnimalImitation(task_), 0);
    EXPECT_NE(AL_CurrentBehavior(task_), nullptr);
    // Kind 19 is the only one of the two with an imitation, so the choice is certain and needs no
    // seeded draw.
    vobi::Set<std::uint32_t>(Record(task_), kAnimalBitsRecord, 1u << 2 | 1u << 19);
    EXPECT_EQ(AL_BeginAnimalImitation(task_), 1);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorImitate19);
    for (int k : {2, 10, 15, 16, 17})
        EXPECT_EQ(AL_AnimalImitation(k), nullptr) << k;
    EXPECT_EQ(AL_AnimalImitation(18), AL_BehaviorImitate18);
    EXPECT_EQ(AL_AnimalImitation(21), nullptr);
}

TEST_F(AnimalTest, TheCheckNoticesAFreeAnimal) {
    EXPECT_EQ(AL_Interrupts.ordinary[kCheckAnimalRow], AL_CheckAnimal);
    Task* animal = Animal(4, {1.5f, 0.0f, 3.0f});
    // Each row gives the current behaviour, the animal's link bits and whether the check fires. A
    // held animal is not free, and a creature already reaching for or taking one must not be
    // started over.
    const struct {
        VobiBehavior current;
        std::uint16_t bits;
        int fired;
    } rows[] = {{AL_BehaviorStandStill, 0, 1},
                {AL_BehaviorStandStill, kAlwHeldThisFrame, 0},
                {AL_BehaviorReachAnimal, 0, 0},
                {AL_BehaviorTakeAnimal, 0, 0}};
    for (const auto& row : rows) {
        AL_SetBehavior(task_, row.current, -1);
        ALW_EntryOf(animal)->linkBits = row.bits;
        EXPECT_EQ(AL_CheckAnimal(task_), row.fired);
        EXPECT_EQ(AL_CurrentBehavior(task_), row.fired ? AL_BehaviorReachAnimal : row.current);
    }
    // Only the first row fires, so this is the animal's position as stored by the check for the
    // reach that follows.
    EXPECT_FLOAT_EQ(M()->targetPoint.x, 1.5f);
}

// Reaching turns until less than 1,820 remains, then takes the animal; taking
// holds it through motion 203, then takes it in and flings it away.
TEST_F(AnimalTest, ReachingAndTakingAnAnimal) {
    Task* animal = Animal(9, {0.0f, 0.0f, -3.0f}); // behind: 0x8000
    W()->head.rot.y = 0;
    // The check normally leaves this point; here the reach is entered directly, so it is filled in
    // by hand.
    M()->targetPoint = animal->entity->pos;
    Enter(AL_BehaviorReachAnimal);
    int frames = 0;
    // The cap of 40 only keeps a failure from looping for ever. After 20 turns 32,768 - 30,720 =
    // 2,048 still remains, which is too much; the 21st leaves 512 and switches to the take.
    while (AL_CurrentBehavior(task_) == AL_BehaviorReachAnimal && frames < 40) {
        AL_BehaviorReachAnimal(task_);
        ++frames;
    }
    // 32,768 - 1,536n falls below 1,820 at n = 21.
    EXPECT_EQ(frames, 21);
    ASSERT_EQ(AL_CurrentBehavior(task_), AL_BehaviorTakeAnimal);
    // The reach links the two entities before it hands over, and the take finds its animal through
    // that link.
    EXPECT_EQ(ALW_GetMutualPartner(task_), ALW_EntryOf(animal));

    // The first call only starts motion 203 and the balloon. With no motion end reported, the
    // second must not record the animal yet.
    AL_BehaviorTakeAnimal(task_);
    EXPECT_EQ(Row(), 203);
    EXPECT_NE(AL_BalloonTask, nullptr);
    MotionFlags(0);
    AL_BehaviorTakeAnimal(task_);
    EXPECT_EQ(Animals(), 0u);
    // At the motion's end everything happens in one call: bit 9 is set, the axis moves the way of
    // kind 9's family, both partner links are dropped and the animal is thrown off.
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorTakeAnimal(task_);
    EXPECT_EQ(Row(), 204);
    EXPECT_EQ(Animals(), 1u << 9);
    EXPECT_GT(AxisB(), 0.0f);
    EXPECT_EQ(ALW_EntryOf(task_)->partner, nullptr);
    EXPECT_EQ(ALW_EntryOf(animal)->partner, nullptr);
    const MoveWork* m = static_cast<MoveWork*>(animal->work2);
    // The animal stands at z = -3 with the creature facing it, so away means negative z.
    EXPECT_NEAR(m->velocity.z, -0.4f, 1e-5f) << "away from the creature";
    EXPECT_EQ(m->velocity.y, 0.85f);
    EXPECT_EQ(AL_GetBalloonWork(AL_BalloonTask)->state, 6) << "refreshed";
    MotionFlags(kMotionCtrlHeld);
    EXPECT_EQ(AL_BehaviorTakeAnimal(task_), kBehaviorDone);
}

// Table rows of the imitations: the motion, how long (with the shortest
// draw), and how it moves.
TEST_F(AnimalTest, ImitationRows) {
    // The fields dx and dz are the movement per call. The length is in motion ends or in frames,
    // depending on the ends flag.
    struct Case {
        const char* name;
        VobiBehavior behavior;
        int motion;
        bool ends;  // counts motion ends rather than frames
        int length; // the shortest draw
        float dx, dz;
    };
    const Case cases[] = {
        {"kind 0", AL_BehaviorImitate0, 113, true, 120, 0.0f, 0.15f},
        {"kind 1", AL_BehaviorImitate1, 321, false, 500, -0.05f, 0.0f},
        {"kind 3", AL_BehaviorImitate3, 309, true, 4, 0.0f, 0.0f},
        {"kind 4", AL_BehaviorImitate4, 280, true, 2, 0.0f, 0.0f},
        {"kind 6", AL_BehaviorImitate6, 301, false, 120, 0.0f, 0.05f},
        {"kind 14", AL_BehaviorImitate14, 575, false, 400, 0.0f, 0.0f},
        {"kind 20", AL_BehaviorImitate20, 391, false, 300, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        W()->head.rot.y = 0;
        W()->head.pos = {0.0f, 0.0f, 0.0f};
        Enter(c.behavior);
        // A first draw just above 0 gives the shortest length. It is seeded after entering and
        // before the first call, so that the behaviour's own draw is the one that gets it.
        ASSERT_NE(SeedDraws({{0.0f, 0.0001f}}), 0u);
        ASSERT_EQ(c.behavior(task_), kBehaviorKeep);
        EXPECT_EQ(Row(), c.motion);
        // From here every frame reports the motion's end (the ones counting
        // ends), or none.
        MotionFlags(c.ends ? kMotionCtrlEnd : 0);
        // Starts at 1 because the call above, which set the motion, already counts as a frame.
        int frames = 1;
        int result = kBehaviorKeep;
        while (result == kBehaviorKeep && frames < 2000) {
            result = c.behavior(task_);
            ++frames;
        }
        // The first frame sets the motion: no end of it is seen then.
        const int length = c.ends ? c.length + 1 : c.length;
        // Kind 0 needs 120 ends and so 121 calls, and it moves in each of them: 121 times 0.15 is
        // 18.15 along z. Kind 1 counts frames, so 500 calls move it -25 along x.
        EXPECT_EQ(frames, length);
        EXPECT_NEAR(W()->head.pos.x, c.dx * static_cast<float>(length), 1e-3f);
        EXPECT_NEAR(W()->head.pos.z, c.dz * static_cast<float>(length), 1e-3f);
    }
    // Kind 19 has no counted length: it stays in motion 303 until the held flag is reported.
    Enter(AL_BehaviorImitate19);
    MotionFlags(0);
    EXPECT_EQ(AL_BehaviorImitate19(task_), kBehaviorKeep);
    EXPECT_EQ(Row(), 303);
    MotionFlags(kMotionCtrlHeld);
    EXPECT_EQ(AL_BehaviorImitate19(task_), kBehaviorDone);
}

// The imitations with steps of their own.
TEST_F(AnimalTest, ImitationsWithStepsOfTheirOwn) {
    // Kind 5: three motions in turn at each end, then 129 while running on,
    // all at speed 1.5.
    Enter(AL_BehaviorImitate5);
    W()->head.pos = {};
    AL_BehaviorImitate5(task_);
    EXPECT_EQ(Row(), 318);
    EXPECT_EQ(W()->motion.speedScale, 1.5f);
    // Each reported end moves on by one motion, from 318 through 319 and 320 to 129.
    for (int next : {319, 320, 129}) {
        MotionFlags(kMotionCtrlEnd);
        AL_BehaviorImitate5(task_);
        EXPECT_EQ(Row(), next);
    }
    EXPECT_NEAR(W()->head.pos.z, 0.3f, 1e-5f) << "running from motion 320 on";

    // Kind 8: after its wait, 40% done, else 40% the cry (motion 284), else 282 again.
    struct Case {
        float first, second;
        int result, row;
    };
    // A row of -1 means the behaviour has finished and there is no motion to check.
    const Case cases[] = {{0.3f, 0.5f, kBehaviorDone, -1}, {0.5f, 0.3f, kBehaviorKeep, 284},
                          {0.5f, 0.5f, kBehaviorKeep, 282}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Enter(AL_BehaviorImitate8);
        AL_BehaviorImitate8(task_);
        EXPECT_EQ(Row(), 282);
        // Leaves one frame of the wait, so the next call reaches the draws: 0.3 is under 0.4 and
        // ends it; 0.5 then 0.3 gives the cry; 0.5 twice gives the wait's motion again.
        B().timerA = 1;
        ASSERT_NE(SeedDraws({{c.first, c.first + 0.05f}, {c.second, c.second + 0.05f}}), 0u);
        EXPECT_EQ(AL_BehaviorImitate8(task_), c.result);
        if (c.row >= 0) {
            EXPECT_EQ(Row(), c.row);
        }
    }
    // Carries on from the last case, which is in motion 282 for the second time.
    MotionFlags(kMotionCtrlHeld);
    AL_BehaviorImitate8(task_);
    EXPECT_EQ(B().step, 1) << "back to its wait";

    // Kind 11 sits down first.
    Enter(AL_BehaviorImitate11);
    AL_BehaviorImitate11(task_);
    EXPECT_EQ(AL_CurrentBehavior(task_), AL_BehaviorSitDown);
    EXPECT_NE(B().slots[1], nullptr);

    // Kind 7 without a tree nearby ends at once.
    Enter(AL_BehaviorImitate7);
    // Set after entering; -1 is the index for nothing remembered.
    W()->memory[3].nearest = -1;
    EXPECT_EQ(AL_BehaviorImitate7(task_), kBehaviorDone);

    // Kind 13 walks on only after its motion's first end.
    Enter(AL_BehaviorImitate13);
    // Four calls in all: the first starts the motion, the second sees no end and stays at 0, the
    // third sees the end, and after the fourth the head is 0.1 along.
    W()->head.pos = {};
    AL_BehaviorImitate13(task_);
    MotionFlags(0);
    AL_BehaviorImitate13(task_);
    EXPECT_EQ(W()->head.pos.z, 0.0f);
    MotionFlags(kMotionCtrlEnd);
    AL_BehaviorImitate13(task_);
    AL_BehaviorImitate13(task_);
    EXPECT_NEAR(W()->head.pos.z, 0.1f, 1e-6f);
}

// The swirl: two sparkles a frame for 80 frames, then it ends.
TEST_F(AnimalTest, TheSparkleSwirlEndsAfter80Frames) {
    // Created as the creature's child so that firstChild tells whether it still lives. The frames
    // are then run by calling its function directly.
    Task* swirl = TaskCreateChild(kTaskEntity, AL_SparkleSwirl, task_);
    ASSERT_NE(swirl, nullptr);
    for (int i = 0; i < 79; ++i)
        AL_SparkleSwirl(swirl);
    EXPECT_EQ(task_->firstChild, swirl);
    // The angle wraps at 16 bits: 79 times 5,461 is 431,419, which leaves 38,203. The scale has
    // grown by 0.06 a frame to 4.74.
    EXPECT_EQ(swirl->entity->rot.x, (79 * 5461) & 0xFFFF);
    EXPECT_NEAR(swirl->entity->scale.y, 79 * 0.06f, 1e-4f);
    // The 80th call removes the task, so swirl must not be used after this line.
    AL_SparkleSwirl(swirl);
    EXPECT_EQ(task_->firstChild, nullptr);
}

} // namespace al_animal_test
