// The kart course objects: the gate's kinds (first kind by p1, the
// count-down, the lap banner), its panel relinking on the module's own copy
// of the tree, the balloon's gifts, the texture pattern's kept flag bits, the
// clip measured from the players' karts rather than player slot 0, and the
// obstacle cars' path and heading.
#include "tests/game/Cart/cart_fixture.h"

#include "graphics/model/qz_object.h"
#include "src/Cart/ModeMain/cart_jama.h"
#include "src/Cart/ModeMain/cart_kart_calls.h"
#include "src/Cart/ModeMain/cart_objects.h"
#include "src/core/player_slots.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "graphics/texture/qz_texlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace cart_objects_test {

using carttest::CartTest;

TEST(CartGate, FirstKindByP1) {
    struct Row {
        float p1;
        int kind;
    };
    // p1 is cut at whole numbers, not rounded: 0.99 still gives kind 0 and 1.99 still gives 4.
    // From 2 upward the kind stays 6.
    const Row rows[] = {{0.0f, 0}, {0.5f, 0}, {0.99f, 0}, {1.0f, 4}, {1.5f, 4}, {1.99f, 4}, {2.0f, 6}, {5.0f, 6}};
    for (const Row& r : rows) EXPECT_EQ(CartGateKindOfP1(r.p1), r.kind) << r.p1;
}

TEST_F(CartTest, GateKindsThroughTheRace) {
    Task* kart = Racer(0, true);
    // The gate's own task function does nothing, so the gate changes only when the test calls
    // CartGateStep, and each call counts as one frame.
    Task* gate = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "GATE");
    EntityData* e = gate->entity;
    e->action = 0;
    CartHoldStart = 1;
    struct Hold {
        int countdown, kind;
    };
    // While the start is held the kind is 3 minus the countdown number, so 3, 2, 1, 0 show kinds 0
    // to 3.
    const Hold holds[] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}};
    for (const Hold& h : holds) {
        CartCountdownNumber = h.countdown;
        CartGateStep(gate);
        EXPECT_EQ(e->action, h.kind) << h.countdown;
        EXPECT_EQ(e->scale.z, 600.0f);
    }
    CartHoldStart = 0;
    CartGateStep(gate);
    EXPECT_EQ(e->action, 3) << "the start shows until the banner timer runs out";
    // The step just after the hold ends is the first of 600 that show kind 3. These 599 complete
    // them, and the next one switches to the check panel.
    for (int i = 0; i < 599; ++i) CartGateStep(gate);
    EXPECT_EQ(e->action, 3);
    CartGateStep(gate);
    EXPECT_EQ(e->action, 4) << "the check panel, off";
    // The gate notices a lap by the rise of the kart's highestLap. The lit panel then lasts 601
    // steps, the one that lights it and the 600 after it, and goes back to kind 4 on the 602nd.
    CartWorkOf(kart)->highestLap = 1;
    CartGateStep(gate);
    EXPECT_EQ(e->action, 5) << "lit for a new lap";
    for (int i = 0; i < 600; ++i) CartGateStep(gate);
    EXPECT_EQ(e->action, 5);
    CartGateStep(gate);
    EXPECT_EQ(e->action, 4);
    CartWorkOf(kart)->highestLap = 2;
    // The same 602 steps carry the gate past the banner of this lap, but with highestLap at 2 it
    // comes to rest on kind 6 instead of 4.
    for (int i = 0; i < 602; ++i) CartGateStep(gate);
    EXPECT_EQ(e->action, 6) << "the goal panel on the final lap";
    CartRaceOver = 1;
    CartGateStep(gate);
    EXPECT_EQ(e->action, 7);
    // The countdown number is a global that the loop above left at 0, so it is set back to 3.
    CartCountdownNumber = 3;
}

TEST(CartBalloon, GiftsByTypeAndDraw) {
    struct Row {
        int type, k, r;
        int rings, charge;
    };
    const Row rows[] = {
        {1, 0, 0, 10, 5},  {1, 2, 0, 25, 5},  {2, 1, 0, 20, 10}, {3, 0, 0, 25, 20}, {3, 2, 0, 40, 20},
        {0, 0, 0, 5, 5},   {0, 0, 1, 10, 10}, {0, 0, 2, 20, 20}, {0, 0, 3, -1, 0},  {7, 1, 3, -1, 0},
    };
    // For types 1 to 3 the charge follows the type (5, 10, 20) and the rings grow with k: type 1
    // gives 10 at k = 0 and 25 at k = 2. For type 0 the draw r chooses both numbers. A draw of 3
    // returns -1 rings with no charge, and type 7 gives the same result.
    for (const Row& r : rows) {
        const CartBalloonGift g = CartBalloonGiftOf(r.type, r.k, r.r);
        EXPECT_EQ(g.rings, r.rings) << r.type << " " << r.k << " " << r.r;
        EXPECT_EQ(g.charge, r.charge) << r.type << " " << r.k << " " << r.r;
    }
}

TEST(CartPattern, TextureNumberKeepsTheFlagBitsAndOnlyTheMaterial) {
    static qzObject model{};
    static qzObject other{};
    static std::uint16_t words[3] = {0xC005, 0x4007, 0x0009};
    static std::int16_t uv[2][2] = {{0, 0}, {0, 0}};
    static CartPatternEntry entries[3] = {
        {73, words, uv[0], 10, 20}, {66, words + 1, uv[1], 3, 4}, {73, words + 2, nullptr, 0, 0}};
    static CartPatternRow table[3] = {{&other, 3, entries}, {&model, 3, entries}, {nullptr, 0, nullptr}};
    // The table is passed without a length, so its null row has to mark the end. The row of the
    // other model comes first and must be skipped. Within the model's row only entries of material
    // 73 take number 69, and the top two bits survive: 0xC005 becomes 0xC045.
    CartTexPattern(table, 69, &model, 73);
    EXPECT_EQ(words[0], 0xC000 | 69);
    EXPECT_EQ(words[1], 0x4007) << "another material";
    EXPECT_EQ(words[2], 69);
    // The scroll adds its offsets to the base stored in the entry, not to the current value: base
    // (3, 4) plus (0, 120) gives (3, 124). Adding to the current value would give (0, 120).
    CartUvScroll(table, &model, 0, 120);
    EXPECT_EQ(uv[1][0], 3);
    EXPECT_EQ(uv[1][1], 124);
    EXPECT_EQ(uv[0][1], 0) << "only material 66 scrolls";
}

TEST_F(CartTest, ObjectsAreClippedByThePlayersKartsNotBySlotZero) {
    // Every kart writes player slot 0: with six racers it holds the last one's.
    CartPlayerCount = 2;
    Task* p1 = Racer(0, true, {0.0f, 0.0f, -1000.0f});
    Task* p2 = Racer(1, true, {0.0f, 0.0f, -3000.0f});
    Task* last = Racer(5, false, {0.0f, 0.0f, 5000.0f});
    EntityData* const saved = PlayerEntities[0];
    // Slot 0 is pointed at the computer's kart on purpose. A clip that measured from it would keep
    // the object at z 5000 and drop those near the two players.
    PlayerEntities[0] = last->entity;
    struct Row {
        float z;
        bool kept;
    };
    // The default range: 168100, 410 units.
    const Row rows[] = {{-1000.0f, true}, {-1409.0f, true}, {-1411.0f, false}, {-3400.0f, true}, {5000.0f, false}};
    // 409 units from player 1 is inside the range and 411 is outside. The object at -3400 is 2400
    // from player 1 but 400 from player 2, so being near either one is enough.
    for (const Row& r : rows) {
        Task* obj = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "KANBAN");
        obj->entity->pos = {0.0f, 0.0f, r.z};
        const int gone = CartObjectClip(obj, NullTaskFunc);
        EXPECT_EQ(gone == 0, r.kept) << r.z;
        if (r.kept) {
            EXPECT_EQ(obj->entity->mode, 1);
            EXPECT_EQ(obj->display, static_cast<TaskFunc>(NullTaskFunc));
        } else {
            // A clipped object is not freed on the spot. Its exec is replaced by TaskDelete and
            // the task goes later, which is why obj may still be read here.
            EXPECT_EQ(obj->exec, &TaskDelete);
        }
    }
    CartPlayerCount = 1;
    Task* obj = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "KANBAN");
    obj->entity->pos = {0.0f, 0.0f, -3000.0f};
    EXPECT_EQ(CartObjectClip(obj, NullTaskFunc), 1) << "player 2's kart counts only in the two-player race";
    PlayerEntities[0] = saved;
    (void)p1;
    (void)p2;
}

TEST_F(CartTest, ObstacleCarsFollowTheirPathAndWrap) {
    static qzVector path[40];
    for (int i = 0; i < 40; ++i) path[i] = {0.0f, 6.0f, -11.0f * static_cast<float>(i)};
    CartJamaWork w{};
    w.path = path;
    w.count = 40;
    w.index = 28;
    EntityData e{};
    // Each call puts the car on its current point and then advances the index. The second call
    // would move it from 29 to 30, which is count - 10, so it goes back to 10 and the last ten
    // points are not used as positions.
    CartJamaDrive(&w, &e, false, 0);
    EXPECT_EQ(e.pos.z, path[28].z);
    EXPECT_EQ(w.index, 29);
    CartJamaDrive(&w, &e, false, 0);
    EXPECT_EQ(w.index, 10) << "at count - 10 it wraps";
    CartJamaDrive(&w, &e, false, 0);
    EXPECT_EQ(e.pos.z, path[10].z) << "and takes point 10 next";
    // Heading along -z: yaw 0x8000 in the entity's convention, no pitch.
    EXPECT_NEAR(e.rot.y, 0x8000, 1);
    EXPECT_EQ(e.rot.x, 0);
    // The fifth mission: half a point a frame.
    w.index = 12;
    // With 1 as the last argument the car stands halfway between points 12 and 13, at z -137.5,
    // and the index moves on to 13. With 2 it stands on point 13 and the index stays, so a point
    // takes two calls.
    CartJamaDrive(&w, &e, true, 1);
    EXPECT_EQ(e.pos.z, (path[12].z + path[13].z) / 2.0f);
    EXPECT_EQ(w.index, 13);
    CartJamaDrive(&w, &e, true, 2);
    EXPECT_EQ(e.pos.z, path[13].z);
    EXPECT_EQ(w.index, 13);

    struct Plan {
        bool fifth;
        int cars, divisor;
    };
    for (const Plan& p : {Plan{false, 30, 60}, Plan{true, 60, 150}}) {
        EXPECT_EQ(CartJamaPlanOf(p.fifth).cars, p.cars);
        EXPECT_EQ(CartJamaPlanOf(p.fifth).spacingDivisor, p.divisor);
    }
    EXPECT_EQ(CartJamaPathRowOf(0, 0, false), 0);
    EXPECT_EQ(CartJamaPathRowOf(1, 1, false), 3);
    EXPECT_EQ(CartJamaPathRowOf(1, 0, true), 6);
}

// A full turn is 0x10000, and 10430.38 is that divided by two pi. For the step (1, 0, -1) atan2(1,
// 1) is an eighth of a turn, 0x2000, and 0x4000 + 0x2000 gives 0x6000. A step down gives a
// positive pitch. The tolerance of 1 covers the truncation.
TEST(CartJama, HeadingTable) {
    struct Row {
        qzVector step;
        int yaw, pitch;
    };
    // yaw = 0x4000 - trunc(-10430.38 atan2(-dz, dx)); pitch from -dy.
    const Row rows[] = {
        {{1, 0, 0}, 0x4000, 0}, {{0, 0, -1}, 0x8000, 0}, {{0, 0, 1}, 0, 0}, {{1, 0, -1}, 0x6000, 0},
        {{1, -1, 0}, 0x4000, 0x2000}, {{1, 1, 0}, 0x4000, -0x2000},
    };
    for (const Row& r : rows) {
        qzVector path[2] = {{0, 0, 0}, r.step};
        CartJamaWork w{};
        w.path = path;
        w.count = 2;
        qzAngle3 rot{};
        CartJamaHeading(&w, &rot, nullptr);
        EXPECT_NEAR(rot.y, r.yaw, 1) << r.step.x << "," << r.step.z;
        EXPECT_NEAR(rot.x, r.pitch, 1) << r.step.y;
    }
}

} // namespace cart_objects_test

namespace cart_objects_test {

// The gate's panels are swapped by relinking tree nodes: on the module's own
// copies, so the data library's trees stay as they were loaded.
TEST_F(CartTest, GatePanelsRelinkACopyNeverTheLibrarysTree) {
    // The tree under test is the gate with the children left post, right post, start panel and
    // tail, in that order. Goal and check stand outside it with no links of their own.
    static qzObject tail{}, start{}, postR{}, postL{}, gate{}, goal{}, check{};
    start.sibling = &tail;
    postR.sibling = &start;
    postL.sibling = &postR;
    gate.child = &postL;
    struct Links {
        const qzObject* node;
        const qzObject* child;
        const qzObject* sibling;
    };
    const Links before[] = {{&gate, &postL, nullptr}, {&postL, nullptr, &postR}, {&postR, nullptr, &start},
                            {&start, nullptr, &tail},  {&goal, nullptr, nullptr}, {&check, nullptr, nullptr}};
    ASSERT_EQ(CartGatePanelSetUpFrom(&gate, &start, &goal, &check), 1);
    struct Kind {
        int kind;
        float panelMark; // which copy: the panel's own x position
    };
    start.pos[0] = 1.0f;
    check.pos[0] = 2.0f;
    goal.pos[0] = 3.0f;
    // The marks were written after the first set-up, so the copies made then do not carry them.
    // This second call copies the nodes again, which also shows that a set-up may follow another
    // without a release in between.
    CartGatePanelSetUpFrom(&gate, &start, &goal, &check);
    // Kinds 0, 1 and 3 show the start panel, 4 and 5 the check panel, 6 and 7 the goal panel. Kind
    // 1 comes last so that the start panel has to be linked back in after the goal panel.
    for (const Kind& k : {Kind{0, 1.0f}, Kind{3, 1.0f}, Kind{4, 2.0f}, Kind{5, 2.0f}, Kind{6, 3.0f}, Kind{7, 3.0f}, Kind{1, 1.0f}}) {
        const qzObject* tree = CartGateTree(k.kind);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree, &gate) << "drawn from a copy";
        const qzObject* r = tree->child->sibling.get();
        const qzObject* panel = r->sibling.get();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->pos[0], k.panelMark) << k.kind;
        EXPECT_NE(panel, &start);
        EXPECT_NE(panel, &goal);
        EXPECT_NE(panel, &check);
        // The originals of check and goal have no sibling. If their copies did not take over the
        // start panel's link, the tail and anything after it would drop out of the tree.
        ASSERT_NE(panel->sibling.get(), nullptr) << "the panel keeps the start panel's sibling";
        EXPECT_EQ(panel->sibling.get()->pos[0], tail.pos[0]);
    }
    for (const Links& l : before) {
        EXPECT_EQ(l.node->child.get(), l.child);
        EXPECT_EQ(l.node->sibling.get(), l.sibling);
    }
    // After the release there is no tree for any kind until the next set-up, so users of
    // CartGateTree have to expect null.
    CartGatePanelRelease();
    EXPECT_EQ(CartGateTree(0), nullptr);
    // A gate without its start panel in the tree sets nothing up.
    static qzObject lone{};
    // The lone gate has no child, so the start panel is not found among its nodes. The set-up then
    // returns 0 and leaves no half-built tree behind.
    EXPECT_EQ(CartGatePanelSetUpFrom(&lone, &start, &goal, &check), 0);
    EXPECT_EQ(CartGateTree(0), nullptr);
}

} // namespace cart_objects_test

// A car knocked off fades: translucent below an opacity of 1.0 with its
// material alpha, flag, blend and alpha-reference words; at 1.0 opaque with
// the flags untouched.
TEST(CartJama, AKnockedOffCarIsDrawnTranslucentAsItFades) {
    struct Case {
        float opacity;
        std::uint32_t flags;
        bool translucent;
        std::uint32_t drawnFlags;
    };
    const Case cases[] = {
        {1.0f, 0x0221u, false, 0x0221u}, {0.99f, 0x0221u, true, 0x0811u}, {0.5f, 0x0000u, true, 0x0810u},
        {0.01f, 0xF22Fu, true, 0xF81Fu}, {0.0f, 0x0810u, true, 0x0810u},
    };
    for (const Case& c : cases) {
        // Below 1.0 the bits 0x0220 are removed and 0x0810 are set, and the rest stay: 0xF22F
        // becomes 0xF00F and then 0xF81F. Flags that already are 0x0810 do not change, so applying
        // it twice does no harm.
        const CartJamaLook look = CartJamaLookOf(c.opacity, c.flags);
        EXPECT_EQ(look.translucent, c.translucent) << c.opacity;
        EXPECT_EQ(look.flags, c.drawnFlags) << c.opacity;
        // The colour, blend and alpha-reference fields are only checked for a translucent look.
        // The opacity sits in the first colour element, ahead of the three colour parts.
        if (!c.translucent) continue;
        EXPECT_EQ(look.colour[0], c.opacity);
        EXPECT_EQ(look.colour[1], 1.0f);
        EXPECT_EQ(look.colour[2], 1.0f);
        EXPECT_EQ(look.colour[3], 1.0f);
        EXPECT_EQ(look.blend, 0xFFu);
        EXPECT_EQ(look.alphaRef, 0x800u);
    }
}

// A popped balloon fades over 60 frames; before it is popped it is whole.
TEST(CartBalloon, APoppedBalloonFadesOverSixtyFrames) {
    struct Case {
        int mode, timer;
        float alpha;
    };
    const Case cases[] = {{3, 30, 1.0f}, {5, 30, 1.0f}, {4, 0, 1.0f}, {4, 1, 59.0f / 60.0f},
                          {4, 30, 0.5f}, {4, 59, 1.0f / 60.0f}, {4, 60, 0.0f}};
    // Only mode 4 fades, by 1 - timer / 60; modes 3 and 5 ignore the timer.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CartBalloonAlpha(c.mode, c.timer), c.alpha) << c.mode << " " << c.timer;
    // The balloon's alpha feeds the same look as the cars. At timer 0 it is exactly 1.0 and stays
    // opaque, and one frame later 59/60 already counts as translucent.
    EXPECT_FALSE(CartJamaLookOf(CartBalloonAlpha(4, 0), 0).translucent);
    EXPECT_TRUE(CartJamaLookOf(CartBalloonAlpha(4, 1), 0).translucent);
}

namespace cart_objects_test {

// The aura's tasks: the "Muteki" task at level 3 and its spark children.
Task* AuraTask() {
    // The aura is found by its display function because the test gets no handle from
    // CartMutekiCreate. The level's tasks form a ring, so the walk must stop when it returns to
    // the head, or it would not end when there is no aura.
    for (Task* t = TaskLevelHeads[3]; t;) {
        if (t->display == CartMutekiDisplay) return t;
        t = t->next;
        if (t == TaskLevelHeads[3]) break;
    }
    return nullptr;
}

std::vector<Task*> Sparks(const Task* aura) {
    std::vector<Task*> out;
    if (Task* c = aura->firstChild) {
        Task* k = c;
        do {
            // Children also form a ring, closed at the first one. A spark whose exec is TaskDelete
            // is still linked until it is removed, so it is left out of the count.
            if (k->exec != TaskDelete) out.push_back(k);
            k = k->next;
        } while (k != c);
    }
    return out;
}

TEST_F(CartTest, TheAuraMakesOneSparkAFrameTwoOnEverySecondAndEndsWithTheFlag) {
    Task* kart = Racer(1, true, {10.0f, 2.0f, -30.0f});
    CartMutekiCreate(kart);
    Task* aura = AuraTask();
    ASSERT_NE(aura, nullptr);
    EXPECT_NE(MutekiGlowModel, nullptr) << "the aura's shapes are made";
    EXPECT_NE(MutekiSparkleModel, nullptr);
    // The flag must be set before the aura's first step, because a step that finds it clear ends
    // the aura, as the last lines of this test show.
    CartWorkOf(kart)->invincible = 1;
    // Counter 1, 2, 3, 4: two, one, two, one new sparks.
    const std::size_t expected[] = {2, 3, 5, 6};
    // The numbers are running totals: 2, then 2 + 1, 3 + 2 and 5 + 1. The sparks' own exec is not
    // called in this loop, so none of them ages or disappears.
    for (const std::size_t n : expected) {
        aura->exec(aura);
        const std::vector<Task*> sparks = Sparks(aura);
        ASSERT_EQ(sparks.size(), n);
        for (const Task* s : sparks) {
            EXPECT_EQ(s->display, CartAuraSparkDisplay);
            EXPECT_EQ(s->entity->pos.x, 10.0f);
            EXPECT_EQ(s->entity->pos.z, -30.0f);
        }
    }
    // A spark's frame byte runs 0 to 16, then it goes.
    Task* spark = Sparks(aura).front();
    // From 15 the first step reaches 16, the last frame on which the spark lives, and the second
    // reaches 17.
    spark->entity->counter = 15;
    spark->exec(spark);
    EXPECT_NE(spark->exec, TaskDelete);
    spark->exec(spark);
    EXPECT_EQ(spark->entity->counter, 17);
    CartWorkOf(kart)->invincible = 0;
    aura->exec(aura);
    EXPECT_EQ(aura->exec, TaskDelete) << "the flag is clear";
}

TEST(CartAura, TheSparkListByTheFrameBytesLowThreeBits) {
    static qzTexName names[9] = {}; // kept low: the list holds a 32-bit pointer
    static qzTexList list;
    qzTexList* const saved = CartMutekiTexList;
    CartMutekiTexList = nullptr;
    EXPECT_EQ(CartMutekiAuraList(), nullptr) << "not loaded";
    EXPECT_EQ(CartMutekiSparkList(3), nullptr);
    // Name 0 belongs to the aura and names 1 to 8 to the sparks, so the picture is 1 + (frame &
    // 7): frame 13 gives 5 and picture 6, frame 255 gives 7 and picture 8.
    list = {names, 9};
    CartMutekiTexList = &list;
    ASSERT_NE(CartMutekiAuraList(), nullptr);
    EXPECT_EQ(CartMutekiAuraList()->textures.get(), &names[0]);
    EXPECT_EQ(CartMutekiAuraList()->count, 1u);
    struct Row {
        std::uint8_t frame;
        int picture;
    };
    for (const Row r : {Row{0, 1}, Row{1, 2}, Row{7, 8}, Row{8, 1}, Row{13, 6}, Row{16, 1}, Row{255, 8}}) {
        // This list hides the static one of the same name inside the loop. After the loop the name
        // means the static again.
        const qzTexList* list = CartMutekiSparkList(r.frame);
        ASSERT_NE(list, nullptr) << int{r.frame};
        EXPECT_EQ(list->textures.get(), &names[r.picture]) << int{r.frame};
        EXPECT_EQ(list->count, 1u);
    }
    // The static is changed in place while CartMutekiTexList still points at it, so the shorter
    // count holds at the next call. Spark 3 needs name 4, the last of five; spark 4 needs name 5
    // and gets null instead of a read past the end.
    list = {names, 5}; // a short archive: sparks 4 to 7 have no picture
    EXPECT_NE(CartMutekiSparkList(3), nullptr);
    EXPECT_EQ(CartMutekiSparkList(4), nullptr);
    CartMutekiTexList = saved;
}

} // namespace cart_objects_test
