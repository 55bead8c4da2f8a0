// The kindergarten's windows and record queries: a frame draws its middle
// only when it is taller than its two bands, a button follows the room's
// selection (never without one, not while frozen, two with one id together),
// a big-tile board starts 4 pixels in and shows its emblem; the complaint
// picked (treated) or only looked at, the advice with a seeded rand, the age
// classes, the room key.
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/stg_kinder/kinder_window.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the kindergarten windows without drawing them, by looking at the list of pieces each one
// would draw, and checks the queries that read a creature's record. Buttons are real tasks under a
// room task and are stepped by calling their exec by hand, so each call is one frame. Records are
// built from pairs of byte offset and value. The stage's frozen flag and the garden block are
// shared with other tests, so both are put back afterwards.
int KinderPieceCount(const std::vector<KinderPiece>& pieces, int part) {
    int n = 0;
    for (const KinderPiece& p : pieces)
        n += p.part == part;
    return n;
}

// The total height is the height plus twice the margin, and the seventh piece appears above 30: 26
// + 4 = 30 gives six pieces, 27 + 4 = 31 gives seven.
TEST(KinderFrame, TheMiddleOnlyWhenTallerThanTheBands) {
    struct Row {
        float height, margin;
        int pieces;
    };
    // W x H grows by the margin on each side; the bands take 30 of H.
    const Row rows[] = {{30.0f, 0.0f, 6}, {31.0f, 0.0f, 7}, {26.0f, 2.0f, 6}, {27.0f, 2.0f, 7}, {80.0f, 0.0f, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        std::vector<KinderPiece> pieces;
        AL_KinderFramePieces({100.0f, 50.0f, 1.0f, 0xFF102030u, 200.0f, r.height}, r.margin, 1.0f, 1.0f,
                             0xFF102030u, 1.0f, pieces);
        EXPECT_EQ(static_cast<int>(pieces.size()), r.pieces);
    }
    std::vector<KinderPiece> pieces;
    AL_KinderFramePieces({100.0f, 50.0f, 1.0f, 0xFFu, 200.0f, 80.0f}, 0.0f, 1.0f, 1.0f, 0xFFu, 1.0f, pieces);
    EXPECT_FLOAT_EQ(pieces[0].x, 100.0f);
    EXPECT_FLOAT_EQ(pieces[1].x, 100.0f + 184.0f) << "the top-right corner at W - 16";
    // Piece 2 starts 16 short of the bottom, 80 - 16 = 64, and is then moved up by 0.4.
    EXPECT_FLOAT_EQ(pieces[2].y, 50.0f + 64.0f - 0.4f);
    // The middle is the last piece. It fills 80 - 30 = 50 and is stretched by 2 percent, to 51.
    EXPECT_FLOAT_EQ(pieces[6].height, 1.02f * 50.0f);
    // A swollen frame grows about the window's centre.
    std::vector<KinderPiece> big;
    // At scale 1.1 the 200 x 80 frame becomes 220 x 88 around its centre (200, 90), so its corner
    // moves to (90, 46).
    AL_KinderFramePieces({100.0f, 50.0f, 1.0f, 0xFFu, 200.0f, 80.0f}, 0.0f, 1.1f, 1.1f, 0xFFu, 1.0f, big);
    EXPECT_FLOAT_EQ(big[0].x, 200.0f - 110.0f);
    EXPECT_FLOAT_EQ(big[0].y, 90.0f - 44.0f);
}

TEST(KinderBoard, BigTilesStartFourInAndTheEmblemShows) {
    struct Row {
        int kind;
        float firstX;
        int emblems;
    };
    // The tiles of a board are part 13 plus its kind, and the emblem is part 16. Only kind 2 has
    // the 4 pixel inset and the emblem.
    for (const Row& r : {Row{0, 100.0f, 0}, Row{1, 100.0f, 0}, Row{2, 104.0f, 1}}) {
        SCOPED_TRACE(r.kind);
        std::vector<KinderPiece> pieces;
        AL_KinderBoardPieces({{100.0f, 40.0f, 1.0f, 0xFFFFFFFFu, 150.0f, 100.0f}, r.kind}, pieces);
        ASSERT_FALSE(pieces.empty());
        float minX = 1e9f;
        for (const KinderPiece& p : pieces)
            if (p.part == 13 + r.kind) minX = std::min(minX, p.x);
        // Small tiles skip the corner tiles, but the row's second tile
        // starts at one tile in; the first column still holds the inner rows.
        EXPECT_FLOAT_EQ(minX, r.firstX);
        EXPECT_EQ(KinderPieceCount(pieces, 16), r.emblems);
        for (const KinderPiece& p : pieces) {
            // Pieces other than tiles may reach up to 24 past the right edge, but tiles must end
            // at the board: 100 + 150 = 250 across and 40 + 100 = 140 down. The small tolerance is
            // for float rounding.
            EXPECT_LE(p.x + p.width, 100.0f + 150.0f + 24.0f) << "nothing hangs far past the board";
            if (p.part == 13 + r.kind) {
                EXPECT_LE(p.x + p.width, 250.0f + 1e-3f) << "an overhanging tile is cut";
                EXPECT_LE(p.y + p.height, 140.0f + 1e-3f);
            }
        }
    }
    // The four corner tiles of the small tiling are covered by the border.
    std::vector<KinderPiece> pieces;
    // 16 small tiles, four a side, would cover 32 x 32; without the corners 12 are left.
    AL_KinderBoardPieces({{0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 32.0f, 32.0f}, 0}, pieces);
    EXPECT_EQ(KinderPieceCount(pieces, 13), 16 - 4);
}

// Buttons read StageFrozen in their exec, so it is cleared before the test and again after it, in
// case a test stops while it is set.
class KinderButtonTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        StageFrozen = 0;
    }
    void TearDown() override {
        StageFrozen = 0;
        TaskTest::TearDown();
    }
};

TEST_F(KinderButtonTest, ButtonsFollowTheRoomsSelection) {
    Task* room = TaskCreate(2, nullptr, "room");
    // The buttons watch this variable through the pointer in their source, so changing it here is
    // all it takes to move the highlight. It has to outlive their last exec.
    std::int8_t selection = 1;
    const KinderSelection source = {0xFFFF0000u, &selection};
    const KinderWindowRect rect = {10.0f, 10.0f, 1.0f, 0xFF808080u, 100.0f, 40.0f};
    Task* a = AL_KinderButtonCreate(room, 1, rect, &source);
    Task* b = AL_KinderButtonCreate(room, 1, rect, &source);
    Task* other = AL_KinderButtonCreate(room, 2, rect, &source);
    // Two ways of having no selection: a source whose pointer is null, and no source at all. Both
    // buttons have id 1, the id selected at the start.
    const KinderSelection blind = {0xFFFF0000u, nullptr};
    Task* never = AL_KinderButtonCreate(room, 1, rect, &blind);
    Task* none = AL_KinderButtonCreate(room, 1, rect, nullptr);
    ASSERT_TRUE(a && b && other && never && none);
    EXPECT_EQ(AL_KinderButtonCreate(nullptr, 1, rect, &source), nullptr);
    EXPECT_TRUE(AL_KinderButtonOf(a)->selected) << "starts selected when the selection holds its id";
    EXPECT_TRUE(AL_KinderButtonOf(b)->selected) << "two buttons with one id highlight together";
    EXPECT_FALSE(AL_KinderButtonOf(other)->selected);

    // One exec is enough for the highlight to move from id 1 to id 2.
    selection = 2;
    for (Task* t : {a, b, other, never, none})
        t->exec(t);
    EXPECT_FALSE(AL_KinderButtonOf(a)->selected);
    EXPECT_TRUE(AL_KinderButtonOf(other)->selected);
    KinderButtonWindow* o = AL_KinderButtonOf(other);
    // The frame that selects a button sets the swell's amplitude; the scale is seen to grow on the
    // next exec.
    EXPECT_FLOAT_EQ(o->amplitude, 0.1f);
    other->exec(other);
    const float swollen = o->scale;
    EXPECT_GT(swollen, 1.0f) << "an eighth of a turn into the swell";
    StageFrozen = 1;
    other->exec(other);
    EXPECT_FLOAT_EQ(o->scale, swollen) << "a frozen stage keeps the swell where it is";
    StageFrozen = 0;
    // The limit of 100 keeps a swell that never dies down from hanging the test; the checks below
    // then fail instead.
    int frames = 0;
    while (o->amplitude > 0.0f && frames < 100) {
        other->exec(other);
        ++frames;
    }
    EXPECT_FLOAT_EQ(o->scale, 1.0f);
    EXPECT_EQ(o->angle, 0);
    EXPECT_TRUE(o->selected) << "the swell ends, the selection stays";

    // The selection again equals the id of these two buttons, so only the lack of a pointer to it
    // keeps them plain.
    selection = 1;
    for (int i = 0; i < 5; ++i)
        for (Task* t : {never, none})
            t->exec(t);
    EXPECT_FALSE(AL_KinderButtonOf(never)->selected) << "a null selection never highlights";
    EXPECT_FALSE(AL_KinderButtonOf(none)->selected);

    // Both buttons share the same rectangle and id, so the difference between the lists comes from
    // the highlight alone. The highlight's pieces come last, in the source's colour.
    std::vector<KinderPiece> plain, lit;
    AL_KinderButtonPieces(*AL_KinderButtonOf(never), plain);
    a->exec(a);
    AL_KinderButtonPieces(*AL_KinderButtonOf(a), lit);
    EXPECT_EQ(lit.size(), 2 * plain.size()) << "selected: a white frame behind the highlight frame";
    EXPECT_EQ(lit.back().colour, 0xFFFF0000u);
    TaskDelete(room);
}

// A record with the given bytes set.
VobiRecord KinderRecordWith(std::initializer_list<std::pair<int, int>> bytes) {
    // Bytes not listed stay 0, so a row's own bytes alone decide the answer.
    VobiRecord r{};
    for (const auto& [at, value] : bytes)
        r.bytes[at] = static_cast<std::uint8_t>(value);
    return r;
}

// A complaint is a byte from 346 to 351 with its top bit set, and the lowest offset wins: 347 is
// taken before 350, while 0x7F at 346 is passed over. The complaint's number does not follow the
// offset.
TEST(KinderRecordQueries, TheComplaintPickedIsTreatedTheLookLeavesIt) {
    struct Row {
        std::initializer_list<std::pair<int, int>> bytes;
        int complaint;
        int treated; // the byte the pick sets to 100, -1 none
    };
    const Row rows[] = {
        {{}, -1, -1},
        {{{346, 0x80}}, 3, 346},
        {{{347, 0x81}, {350, 0x80}}, 0, 347},
        {{{348, 0xFF}}, 4, 348},
        {{{349, 0x80}}, 2, 349},
        {{{350, 0x80}}, 5, 350},
        {{{351, 0x80}}, 1, 351},
        {{{346, 0x7F}, {351, 0x90}}, 1, 351},
    };
    for (const Row& r : rows) {
        VobiRecord rec = KinderRecordWith(r.bytes);
        const VobiRecord before = rec;
        SCOPED_TRACE(r.complaint);
        EXPECT_EQ(AL_KinderPeekComplaint(&rec), r.complaint);
        EXPECT_EQ(AL_KinderPeekComplaint(&rec), r.complaint) << "looking twice gives the same";
        EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0) << "the look changes nothing";
        EXPECT_EQ(AL_KinderPickComplaintOf(&rec), r.complaint);
        if (r.treated >= 0) {
            EXPECT_EQ(rec.bytes[r.treated], 100);
        }
    }
    // Treating writes 100, which is below 0x80, so the next pick passes over that byte: 346 gives
    // 3, then 347 gives 0, then nothing is left.
    VobiRecord two = KinderRecordWith({{346, 0x80}, {347, 0x80}});
    EXPECT_EQ(AL_KinderPickComplaintOf(&two), 3);
    EXPECT_EQ(AL_KinderPickComplaintOf(&two), 0) << "the next pick finds the next complaint";
    EXPECT_EQ(AL_KinderPickComplaintOf(&two), -1);
    EXPECT_EQ(AL_KinderPeekComplaint(nullptr), -1);
}

// The advice bytes are read as signed, and a value must lie beyond its limit to count: at 332, 46
// counts and 45 does not; at 333, -41 counts and -40 does not.
TEST(KinderRecordQueries, AdviceAgeAndKey) {
    struct AdviceRow {
        std::initializer_list<std::pair<int, int>> bytes;
        unsigned seed;
        int advice;
    };
    // The first candidate takes its draw whatever it is; later ones win with
    // a larger draw. Seed 1 draws 0.00125, 0.5636, 0.1933, 0.8087, ...
    const AdviceRow rows[] = {
        {{}, 1, -1},
        {{{332, 46}}, 1, 2},
        {{{332, 45}}, 1, -1},
        {{{332, 46}, {336, 46}}, 1, 4},
        {{{336, 46}, {330, 46}}, 1, 7},
        {{{336, 46}, {330, 46}, {341, 46}}, 1, 7},
        {{{332, 46}, {331, static_cast<std::uint8_t>(-46)}}, 1, 12},
        {{{332, static_cast<std::uint8_t>(-46)}}, 1, 11},
        {{{333, static_cast<std::uint8_t>(-41)}}, 1, 16},
        {{{333, static_cast<std::uint8_t>(-40)}}, 1, -1},
    };
    // With 336, 330 and 341 all at 46, advice 4 draws 0.00125, advice 7 beats it with 0.5636, and
    // the third draws only 0.1933, so 7 stays.
    for (const AdviceRow& r : rows) {
        const VobiRecord rec = KinderRecordWith(r.bytes);
        // Seeded again for every row, so that its first candidate gets the first draw whatever
        // earlier rows used up.
        platform::crt::Srand(r.seed);
        EXPECT_EQ(AL_KinderPickAdviceOf(&rec), r.advice);
    }
    // The class is half the age, rounded down and held at 3: age 5 gives 2, and 255 still gives 3.
    struct AgeRow {
        int age, cls;
    };
    for (const AgeRow& r : {AgeRow{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {255, 3}}) {
        const VobiRecord rec = KinderRecordWith({{343, r.age}});
        EXPECT_EQ(AL_KinderAgeClassOf(&rec), r.cls) << r.age;
    }
    GardenSaveBlock* block = AL_GetGardenBlock();
    // The whole block is copied because its records are wiped below, and the copy is written back
    // at the end. The checks between are EXPECTs, which do not leave the test early.
    const GardenSaveBlock saved = *block;
    std::memset(block->records, 0, sizeof block->records);
    // Three records share key 7. Record 3 is passed over by its type, and record 5 has to win over
    // record 9 because it comes first.
    block->records[3].bytes[128] = 1; // an egg never answers
    block->records[3].bytes[132] = 7;
    block->records[5].bytes[128] = 2;
    block->records[5].bytes[132] = 7;
    block->records[9].bytes[128] = 6;
    block->records[9].bytes[132] = 7;
    EXPECT_EQ(AL_KinderFindByKey(7), &block->records[5]);
    EXPECT_EQ(AL_KinderFindByKey(8), nullptr);
    *block = saved;
}

} // namespace
