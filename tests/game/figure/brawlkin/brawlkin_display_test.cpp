// The treasure hunters' displays on the recording device: who is left out of
// a split-screen view, the renderer state and light of a display, the event's
// pose, the arms bent by the carried object and the water creature's cycling
// texture ids.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "port/app_shell.h"
#include "src/collision/c_colli.h"
#include "src/figure/figure_draw.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_interact.h"
#include "src/stage/stage_setup.h"
#include "src/world/stage_light.h"
#include "tests/game/figure/brawlkin/hunter_fixture.h"
#include "tests/game/figure_draw_fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

// A treasure hunter made the way its loader leaves it, with a motion table of
// our own and hand-built skeletons in the model slots.
class HunterDisplayTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(playertest::HunterTaskCreate(&task_, &w_));
        e_ = task_->entity;
        head_ = &w_->head;
        for (PlayerMotionEntry& row : rows_) row = {-1, -1, 3, 0, 1.0f, 1.0f};
        head_->motion.table = rows_;
        head_->motion.currentEntry = 1;
        savedLightMode_ = LightMode;
        std::memcpy(savedSides_, LightSideSlot, sizeof savedSides_);
        LightMode = 0;
    }
    void TearDown() override {
        for (int slot : slots_) PlayerModelTable[slot].object = nullptr;
        LightMode = savedLightMode_;
        std::memcpy(LightSideSlot, savedSides_, sizeof savedSides_);
        SplitScreen = 0;
        CameraViewIndex = 0;
        PlayerExitCommon(0, head_);
        FigureDrawTest::TearDown();
    }
    qzObject* Node(float x, float y, float z) {
        qzObject* n = Low<qzObject>();
        n->pos[0] = x, n->pos[1] = y, n->pos[2] = z;
        n->scl[0] = n->scl[1] = n->scl[2] = 1.0f;
        return n;
    }
    void Slot(int slot, qzObject* object) {
        PlayerModelTable[slot].object = object;
        slots_.push_back(slot);
    }
    // The world point a matrix puts the local point at.
    static qzVector At(const qzMatrix& m, qzVector local) {
        qzVector out;
        qzPointTransform(&m, &local, &out, 0);
        return out;
    }

    Task* task_ = nullptr;
    BrawlkinWork* w_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerWork* head_ = nullptr;
    PlayerMotionEntry rows_[2]{};
    std::vector<int> slots_;
    std::uint8_t savedLightMode_ = 0;
    std::uint8_t savedSides_[2]{};
};

// In split screen a character is left out of the other player's view when
// the view-cone test puts it outside: more than 0x238D (about 50 degrees)
// off the camera's direction and 50 units or more away. Another player's
// pose holding the game hides it in every view.
// The sunglasses view tints the owner's screen: one see-through strip of four
// corners at depth 0.4999 (blend bits 0x94000000), green for the bat and blue
// otherwise, over the whole window, or over the owner's half in a two-player
// game (player 1 up to x 320, player 2 from 321). Without the view bit, or
// while an event holds a player, nothing is drawn.
TEST_F(HunterDisplayTest, TheSunglassesTintAStripOverTheOwnersScreen) {
    const float savedWidth = ScreenWidth, savedHeight = ScreenHeight;
    struct Row {
        const char* what;
        float width, height;
        std::uint8_t twoPlayer;
        std::uint8_t player;
        std::int8_t character;
        std::uint8_t viewMask, hold;
        bool drawn;
        float x0, x1, y1;
        std::uint32_t colour;
    } rows[] = {
        {"640 x 480", 640, 480, 0, 0, 4, 1, 0, true, 0, 640, 480, 0x80000060u},
        // sx 2, sy 1.5: from -320 x (2 / 1.5 - 1) to 1280, down to 720.
        {"1280 x 720", 1280, 720, 0, 0, 4, 1, 0, true, -106.66667f, 1280, 720, 0x80000060u},
        {"the bat", 640, 480, 0, 0, 5, 1, 0, true, 0, 640, 480, 0x80006000u},
        {"player 1 of two", 1280, 720, 1, 0, 4, 1, 0, true, -106.66667f, 320, 720, 0x80000060u},
        {"player 2 of two", 1280, 720, 1, 1, 4, 2, 0, true, 321, 1280, 720, 0x80000060u},
        {"view bit off", 640, 480, 0, 0, 4, 2, 0, false, 0, 0, 0, 0},
        {"event hold", 640, 480, 0, 0, 4, 1, 1, false, 0, 0, 0, 0},
    };
    Task* task = TaskCreate(2, nullptr, "BrawlkinSunglassesMan");
    ASSERT_NE(task, nullptr);
    BrawlkinSunglassesWork work{};
    task->work4 = &work;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ScreenWidth = r.width;
        ScreenHeight = r.height;
        TwoPlayerMode = r.twoPlayer;
        work.player = r.player;
        head_->characterId = r.character;
        HuntersViewMask = r.viewMask;
        EventHoldMask = r.hold;
        material_.attr = 0x84000000u | 0x123u;
        rec()->ClearCalls();
        BrawlkinSunglassesDisplay(task);
        const auto draws = Draws();
        if (!r.drawn) {
            EXPECT_TRUE(draws.empty());
            continue;
        }
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[1], 2u) << "one strip of four corners";
        EXPECT_EQ(material_.attr, 0x94000000u | 0x123u);
        const std::uint32_t stride = draws[0].args[2] / 4;
        ASSERT_GE(stride, 4u);
        const float* v = Vertices<float>(draws[0]);
        const float corners[4][2] = {{r.x0, 0}, {r.x1, 0}, {r.x0, r.y1}, {r.x1, r.y1}};
        for (int i = 0; i < 4; ++i) {
            const float* c = v + i * stride;
            EXPECT_NEAR(c[2], -1.0f / 0.4999f, 1e-4f) << i;
            EXPECT_NEAR(c[0] / c[2], corners[i][0], 1e-3f) << i;
            EXPECT_NEAR(c[1] / c[2], corners[i][1], 1e-3f) << i;
            std::uint32_t colour;
            std::memcpy(&colour, c + 3, sizeof colour);
            EXPECT_EQ(colour, r.colour) << i;
        }
    }
    task->work4 = nullptr;
    TaskDelete(task);
    ScreenWidth = savedWidth;
    ScreenHeight = savedHeight;
    TwoPlayerMode = 0;
    HuntersViewMask = 0;
    EventHoldMask = 0;
}

TEST_F(HunterDisplayTest, TheOtherViewLeavesOutACharacterOutsideItsCone) {
    CameraView camera{};
    camera.direction = {0.0f, 0.0f, 1.0f};
    CameraView* saved = CameraViews[1];
    CameraViews[1] = &camera;
    const auto around = [](float degrees, float distance) {
        return qzVector{distance * std::sin(degrees * kPi / 180.0f), 0.0f, distance * std::cos(degrees * kPi / 180.0f)};
    };
    struct Case {
        std::uint8_t split;
        int view;
        qzVector pos;
        unsigned hold;
        bool hidden;
    };
    const Case cases[] = {
        {0, 1, around(180, 100), 0, false}, // one screen
        {1, 0, around(180, 100), 0, false}, // its own view
        {1, 1, around(180, 100), 0, true},  {1, 1, around(0, 100), 0, false},
        {1, 1, around(48, 100), 0, false},  {1, 1, around(52, 100), 0, true},
        {1, 1, around(180, 49), 0, false},  {1, 1, around(180, 51), 0, true},
        {0, 0, around(0, 100), 2, true},    {0, 0, around(0, 100), 1, false},
    };
    for (const Case& c : cases) {
        SplitScreen = c.split;
        CameraViewIndex = c.view;
        e_->pos = c.pos;
        EventHoldMask = c.hold;
        EXPECT_EQ(FigureHidden(e_, head_), c.hidden) << int(c.split) << " " << c.view << " " << c.pos.x << " "
                                                     << c.pos.z << " " << c.hold;
    }
    EventHoldMask = 0;

    // A display that leaves the hunter out does not place his load either.
    Task* pot = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "Pot");
    ASSERT_NE(pot, nullptr);
    const CollisionShape shape = {};
    ASSERT_EQ(CollisionInit(pot, &shape, 1, 5), 1);
    pot->entity->mode = 10;
    head_->carriedTask = pot;
    e_->flags = kEntityCarrying;
    for (const bool hidden : {true, false}) {
        SplitScreen = 1;
        CameraViewIndex = 1;
        e_->pos = hidden ? around(180, 100) : around(0, 100);
        pot->entity->pos = {99.0f, 99.0f, 99.0f};
        BrawlkinDisplay(task_);
        EXPECT_EQ(pot->entity->pos.x == 99.0f, hidden) << hidden;
    }
    head_->carriedTask = nullptr;
    CameraViews[1] = saved;
}

// The light by the stage's light mode: modes 1 and 2 light the characters
// only in the views other than 0 and 1 respectively, mode 3 never; where
// there is no light the side's slot goes back to the default.
TEST_F(HunterDisplayTest, TheLightModeChoosesThePlayerLightOrTheDefaultSlot) {
    std::uint8_t savedBasic[32], savedExtended[48];
    std::memcpy(savedBasic, StageLightBasic[3], 32);
    std::memcpy(savedExtended, StageLightExtended[3], 48);
    const LightSlot slot3 = {{0.0f, -1.0f, 0.0f}, 1.0f, 1.0f, {0.5f, 0.25f, 0.75f}};
    std::memcpy(StageLightBasic[3], &slot3, sizeof slot3);
    std::memset(StageLightExtended[3], 0, 48);
    constexpr std::uint32_t kUnset = 0x12345678u;
    qzAmbientColor = kUnset;
    ApplyLight(3);
    const std::uint32_t lit = qzAmbientColor;
    ASSERT_NE(lit, kUnset);
    struct Case {
        std::uint8_t mode;
        int view, player;
        bool lit;
    };
    const Case cases[] = {{0, 0, 0, true},  {1, 0, 0, false}, {1, 1, 0, true},  {2, 1, 0, false}, {2, 0, 0, true},
                          {3, 0, 0, false}, {3, 1, 0, false}, {4, 1, 0, true},  {1, 0, 1, false}, {0, 0, 1, true}};
    for (const Case& c : cases) {
        LightMode = c.mode;
        CameraViewIndex = c.view;
        LightSideSlot[0] = LightSideSlot[1] = 3;
        qzAmbientColor = kUnset;
        FigureChooseLight(c.player);
        EXPECT_EQ(qzAmbientColor, c.lit ? lit : kUnset) << int(c.mode) << " " << c.view << " " << c.player;
        EXPECT_EQ(LightSideSlot[c.player], c.lit ? 3 : 0) << int(c.mode) << " " << c.view << " " << c.player;
        EXPECT_EQ(LightSideSlot[1 - c.player], 3) << int(c.mode) << " " << c.view << " " << c.player;
    }
    std::memcpy(StageLightBasic[3], savedBasic, 32);
    std::memcpy(StageLightExtended[3], savedExtended, 48);
}

// A display with lighting drops the material's bit 0x200 and, unless the
// player's light slot is 1 or 5, turns on the nearest lights (0x2400); the
// water creature's third pass changes neither. The end puts both back.
TEST_F(HunterDisplayTest, TheRendererStateIsSetForTheDrawAndPutBack) {
    LightMode = 3; // no light call: the flags show only what the state does
    struct Case {
        std::uint8_t slot;
        bool lighting;
        bool nearest;
    };
    const Case cases[] = {{0, true, true},  {1, true, false}, {2, true, true},  {4, true, true},
                          {5, true, false}, {6, true, true},  {0, false, false}};
    for (const Case& c : cases) {
        qzControlFlags = 0x41u;
        qzCurrentMaterial->attr = 0x94000200u;
        LightSideSlot[0] = c.slot;
        const FigureRenderSave saved = FigureRenderBegin(0, c.lighting);
        EXPECT_EQ(qzControlFlags, c.nearest ? 0x2441u : 0x41u) << int(c.slot) << " " << c.lighting;
        EXPECT_EQ(qzCurrentMaterial->attr, c.lighting ? 0x94000000u : 0x94000200u) << int(c.slot);
        FigureRenderEnd(saved);
        EXPECT_EQ(qzControlFlags, 0x41u) << int(c.slot);
        EXPECT_EQ(qzCurrentMaterial->attr, 0x94000200u) << int(c.slot);
    }

    // The displays choose the light and give the state back; the water
    // creature's passes then blend with alpha.
    struct Display {
        void (*display)(Task*);
        int kind;
        std::uint32_t attr;
    };
    for (const Display& d : {Display{BrawlkinDisplay, 4, 0x08000201u}, Display{Murak0Display, 16, 0x94000201u},
                             Display{Murak0DisplayEffects, 16, 0x94000201u}}) {
        head_->physicsKind = static_cast<std::int8_t>(d.kind);
        qzControlFlags = 0x41u;
        qzCurrentMaterial->attr = 0x08000201u;
        LightSideSlot[0] = 4;
        d.display(task_);
        EXPECT_EQ(LightSideSlot[0], 0) << d.kind;
        EXPECT_EQ(qzControlFlags, 0x41u) << d.kind;
        EXPECT_EQ(qzCurrentMaterial->attr, d.attr) << d.kind;
    }
}

// Carrying (entity flag 0x800), the first arm turns about X by the carried
// object's carry angle and the second by minus it, so (0, 1, 0) in the arm
// goes to (0, cos a, sin a) and (0, cos a, -sin a).
TEST_F(HunterDisplayTest, CarryingTurnsTheArmsByTheCarryAngle) {
    TaskWork2 objectWork{};
    Task object{};
    object.work2 = &objectWork;
    qzObject* arm1 = Node(0.0f, 0.0f, 0.0f);
    qzObject* arm2 = Node(0.0f, 0.0f, 0.0f);
    struct Case {
        int kind, slot1, slot2;
        std::int32_t angle;
        std::uint16_t flags;
        Task* carried;
        float y, z; // the first arm; the second has -z
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {4, 154, 155, 0x4000, 0x800, &object, 0.0f, 1.0f},  {4, 154, 155, 0x2000, 0x800, &object, h, h},
        {4, 154, 155, -0x2000, 0x800, &object, h, -h},      {4, 154, 155, 0x4000, 0x7FF, &object, 1.0f, 0.0f},
        {4, 154, 155, 0x4000, 0x800, nullptr, 1.0f, 0.0f},  {15, 494, 495, 0x4000, 0x800, &object, 0.0f, 1.0f},
        {5, 184, 185, 0x4000, 0x800, &object, 0.0f, 1.0f},  {16, 519, 520, 0x4000, 0x800, &object, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        for (int slot : {154, 155, 494, 495, 184, 185, 519, 520}) PlayerModelTable[slot].object = nullptr;
        Slot(c.slot1, arm1);
        Slot(c.slot2, arm2);
        head_->physicsKind = static_cast<std::int8_t>(c.kind);
        objectWork.w[kCarryAngleWord].i = c.angle;
        e_->flags = c.flags;
        head_->carriedTask = c.carried;
        BrawlkinDisplayBegin(w_, e_);
        for (int arm = 0; arm < 2; ++arm) {
            qzMtxPush();
            qzMtxIdentityTop();
            BrawlkinNodeCallback(arm == 0 ? arm1 : arm2);
            const qzVector p = At(*qzMatrixStack.top, {0.0f, 1.0f, 0.0f});
            qzMtxPop();
            EXPECT_NEAR(p.x, 0.0f, 1e-5f) << c.kind << " " << c.angle << " " << arm;
            EXPECT_NEAR(p.y, c.y, 1e-5f) << c.kind << " " << c.angle << " " << arm;
            EXPECT_NEAR(p.z, arm == 0 ? c.z : -c.z, 1e-5f) << c.kind << " " << c.angle << " " << arm;
        }
    }
    head_->carriedTask = nullptr;
}

// The cycling ids: every second frame of the 0-13 counter the next of ids 2
// to 8; the third pass's overlay three ahead, wrapping back to 2 after 8.
TEST(Murak0TextureIdTest, TheIdStepsEverySecondFrameAndTheOverlayWraps) {
    struct Case {
        int counter;
        int body, overlay;
    };
    const Case cases[] = {{0, 2, 5}, {1, 2, 5}, {2, 3, 6}, {5, 4, 7}, {6, 5, 8},
                          {7, 5, 8}, {8, 6, 2}, {9, 6, 2}, {12, 8, 4}, {13, 8, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(Murak0TextureId(c.counter, false), c.body) << c.counter;
        EXPECT_EQ(Murak0TextureId(c.counter, true), c.overlay) << c.counter;
    }
}

// A hunter whose texture list has ten entries, so the texture a draw binds
// last can be told; with the water creature's skeleton of two texture
// records: A in the model of the root's first child (the word at byte 14 of
// its polygon list), B at the end of the long path (the word at byte 10).
class TexturedHunterTest : public HunterDisplayTest {
protected:
    void SetUp() override {
        HunterDisplayTest::SetUp();
        head_->physicsKind = 16;
        savedTable_ = qzTextureTable;
        savedList_ = qzTextureMemList;
        table_.resize(kTextureTableRecords);
        qzTextureTableInit(table_.data());
        qzTextureListInit(Low<qzTextureMemRecord>(kTextureTableRecords));
        texList_ = Low<qzTexList>();
        qzTexName* names = Low<qzTexName>(10);
        for (int i = 0; i < 10; ++i) {
            qzTextureMemList[i].record = &table_[i];
            names[i].texture = &qzTextureMemList[i];
        }
        texList_->textures = names;
        texList_->count = 10;
        w_->texList = texList_;
    }
    void TearDown() override {
        qzTextureTable = savedTable_;
        qzTextureMemList = savedList_;
        HunterDisplayTest::TearDown();
    }
    // A model whose polygon list binds texture word `word` (at word index
    // `at`, its tiny chunk just before) and ends.
    qzChunkModel* Textured(int at, std::uint16_t word) {
        qzChunkModel* m = Low<qzChunkModel>();
        std::uint32_t* vertices = Low<std::uint32_t>();
        vertices[0] = 255;
        auto* polygons = Low<std::uint16_t>(static_cast<std::size_t>(at) + 2);
        polygons[at - 1] = 8; // the tiny texture chunk
        polygons[at] = word;
        polygons[at + 1] = 255;
        m->vlist = vertices;
        m->plist = polygons;
        return m;
    }
    // The skeleton: A is the root's first child; B is reached from the root
    // by child x3, sibling, child x4, sibling, child x2, sibling x2, child.
    qzObject* Skeleton(qzChunkModel* a, qzChunkModel* b, qzObject** last = nullptr) {
        qzObject* root = Node(0.0f, 0.0f, 0.0f);
        qzObject* at = root;
        for (const char step : std::string("cccsccccsccssc")) {
            qzObject* n = Node(0.0f, 0.0f, 0.0f);
            if (step == 'c') at->child = n;
            else at->sibling = n;
            at = n;
        }
        root->child->model = a;
        at->model = b;
        if (last) *last = at;
        return root;
    }
    // The list index of the texture bound last, -1 when none.
    int LastBound() const {
        for (int i = 0; i < 10; ++i)
            if (qzTinyTextureDesc() == &table_[i].desc) return i;
        return -1;
    }
    static std::uint16_t Word(const qzChunkModel* m, int at) { return m->plist.get()[at]; }

    std::vector<qzTextureRecord> table_;
    qzTextureRecord* savedTable_ = nullptr;
    qzTextureMemRecord* savedList_ = nullptr;
    qzTexList* texList_ = nullptr;
};

// In action 54 with an attachment record the event poses the character: the
// attached parts hidden and the skeleton of row 0 drawn in place of the
// current row's, so the hand is recorded from it. The water creature is not
// drawn at all then.
TEST_F(TexturedHunterTest, AnEventPosesTheSkeletonOfRowZero) {
    qzObject* posed = Node(0.0f, 0.0f, 0.0f);
    qzObject* hand = Node(0.0f, 4.0f, 0.0f);
    posed->child = hand;
    Slot(142, posed);
    Slot(152, hand);
    Slot(517, hand);
    Slot(147, Node(0.0f, 0.0f, 0.0f));
    rows_[0].modelId = 142;
    rows_[1].modelId = 147;
    EventAttachmentRecord record{};
    struct Case {
        int kind;
        std::uint8_t action;
        bool attached;
        bool posed;
    };
    const Case cases[] = {{4, 54, true, true},   {4, 54, false, false}, {4, 53, true, false},
                          {4, 55, true, false},  {16, 54, true, false}, {16, 0, true, false}};
    for (const Case& c : cases) {
        head_->physicsKind = static_cast<std::int8_t>(c.kind);
        e_->action = c.action;
        head_->attachments = c.attached ? &record : nullptr;
        head_->nodePoints[1] = {1e6f, 1e6f, 1e6f};
        BrawlkinDisplay(task_);
        EXPECT_EQ(head_->nodePoints[1].x != 1e6f, c.posed) << c.kind << " " << int(c.action) << " " << c.attached;
    }

    // The parts the event attaches are hidden while the posed body draws:
    // the part below slot 157 (a sibling of the hand here) binds no texture.
    qzObject* part = Node(0.0f, 0.0f, 0.0f);
    part->child = Node(0.0f, 1.0f, 0.0f);
    part->child->model = Textured(7, 3);
    hand->sibling = part;
    Slot(157, part);
    rows_[1].modelId = 142;
    head_->physicsKind = 4;
    e_->action = 54;
    for (const bool attached : {true, false}) {
        head_->attachments = attached ? &record : nullptr;
        qzTextureBindTiny(0, 0);
        BrawlkinDisplay(task_);
        EXPECT_EQ(LastBound(), attached ? 0 : 3) << attached;
        EXPECT_FALSE(part->child->evalFlags & 0x8) << attached; // shown again after the draw
    }
    head_->attachments = nullptr;
}

TEST_F(TexturedHunterTest, BothRecordsTakeTheIdAndKeepTheirTopBits) {
    qzChunkModel* a = Textured(7, 0xC001);
    qzChunkModel* b = Textured(5, 0x4001);
    qzObject* root = Skeleton(a, b);
    const Murak0TextureWords words = Murak0TexturesSet(root, 6);
    EXPECT_EQ(Word(a, 7), 0xC006);
    EXPECT_EQ(Word(b, 5), 0x4006);
    Murak0TexturesRestore(words);
    EXPECT_EQ(Word(a, 7), 0xC001);
    EXPECT_EQ(Word(b, 5), 0x4001);

    // A broken path or a list that ends before the word leaves that record alone.
    qzObject* last = nullptr;
    qzObject* broken = Skeleton(a, b, &last);
    broken->child->child = nullptr;
    const Murak0TextureWords one = Murak0TexturesSet(broken, 6);
    EXPECT_EQ(Word(a, 7), 0xC006);
    EXPECT_EQ(Word(b, 5), 0x4001);
    EXPECT_EQ(one.word[1], nullptr);
    Murak0TexturesRestore(one);
    qzChunkModel* shortA = Textured(7, 0xC001);
    shortA->plist.get()[3] = 255; // ends at word 3
    const Murak0TextureWords none = Murak0TexturesSet(Skeleton(shortA, nullptr), 6);
    EXPECT_EQ(none.word[0], nullptr);
    EXPECT_EQ(Word(shortA, 7), 0xC001);
}

// Drawn with skeleton 507 the body shows id (counter / 2) + 2 and the third
// pass draws skeleton 525 with its overlay's id; both lists get their words
// back after the draw. Another skeleton is drawn with its own ids.
TEST_F(TexturedHunterTest, TheDrawShowsTheCounterIdAndPutsTheWordsBack) {
    qzChunkModel* bodyA = Textured(7, 0xC001);
    qzChunkModel* bodyB = Textured(5, 0x4001);
    qzChunkModel* overlayA = Textured(7, 0x0001);
    qzChunkModel* overlayB = Textured(5, 0x8001);
    qzObject* bodyLast = nullptr;
    qzObject* overlayLast = nullptr;
    Slot(507, Skeleton(bodyA, bodyB, &bodyLast));
    Slot(525, Skeleton(overlayA, overlayB, &overlayLast));
    Slot(508, Skeleton(Textured(7, 9), nullptr));
    rows_[1].modelId = 507;
    struct Case {
        void (*display)(Task*);
        int counter;
        bool withB; // else record B's node draws no model: A is the last bound
        int bound;
    };
    const Case cases[] = {{Murak0Display, 9, true, 6},        {Murak0Display, 9, false, 6},
                          {Murak0Display, 0, true, 2},        {Murak0Display, 13, true, 8},
                          {Murak0DisplayEffects, 9, true, 2}, {Murak0DisplayEffects, 9, false, 2},
                          {Murak0DisplayEffects, 6, true, 8}};
    for (const Case& c : cases) {
        w_->wingState = static_cast<std::int16_t>(c.counter);
        bodyLast->model = c.withB ? bodyB : nullptr;
        overlayLast->model = c.withB ? overlayB : nullptr;
        qzTextureBindTiny(0, 0);
        c.display(task_);
        EXPECT_EQ(LastBound(), c.bound) << c.counter << " " << c.withB;
        EXPECT_EQ(Word(bodyA, 7), 0xC001);
        EXPECT_EQ(Word(bodyB, 5), 0x4001);
        EXPECT_EQ(Word(overlayA, 7), 0x0001);
        EXPECT_EQ(Word(overlayB, 5), 0x8001);
    }
    // Another skeleton keeps its own id.
    rows_[1].modelId = 508;
    w_->wingState = 9;
    Murak0Display(task_);
    EXPECT_EQ(LastBound(), 9);
}

} // namespace
