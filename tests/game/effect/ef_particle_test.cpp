// The common particle kinds (start values, motion, ends), the event effect
// table and the explosion hook, the dust and splash emitter patterns, and the
// kinds' pictures from the common effect archive.
#include "tests/game/effect/effect_fixture.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/texture.h"
#include "src/effect/ef_lensf.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/player/player.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/effect_lists_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace tasktest;

namespace {

// Drives particles by spawning them through the public spawners and then calling the kind table's
// update rule by hand, so one step or a whole life can be checked without the task loop. The
// spawned records hang on a list per kind, which the pattern tests read back to count puffs and
// check where they stand and how they move. Colour, gravity direction and explosion hook are
// globals that the spawners and rules use, so a test sets them before it spawns. The last tests
// leave the particles and check the picture lists the kinds draw from, first by name and then
// through a real load and free.
class ParticleKinds : public efftest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        SplashColour = 0xFFFFFFFFu;
        // Pointing down makes the gravity-directed dust accelerate upward, since it moves against
        // this vector. The kind table below relies on that: its yAccel of +0.0065 holds only for
        // this direction.
        GravityDirection = {0.0f, -1.0f, 0.0f};
        g_hooks.clear();
    }
    // Live particles of a kind, oldest first.
    static std::vector<ParticleRecord*> Live(int kind) {
        std::vector<ParticleRecord*> out;
        // A new particle is linked in at the head, so the list runs newest to oldest. Inserting
        // each one at the front turns that round, and a pattern's puffs come out in the order it
        // spawned them.
        for (ParticleRecord* p = EffKindDescs[kind].first; p; p = p->next) out.insert(out.begin(), p);
        return out;
    }
    // Calls the kind's rule directly instead of running the core. A result of 0 means the particle
    // has ended, but nothing here unlinks it, so a test can still read the record afterwards.
    static int Update(int kind, ParticleRecord* p) { return EffKindDescs[kind].update(&EffKindDescs[kind], p); }
    // Updates until the rule ends the particle: the number of updates that kept it.
    static int LifeOf(int kind, ParticleRecord* p, int limit = 2000) {
        // The update that ends the particle is not counted: a result of 123 means the 124th call
        // returned 0. A rule that never ends gives the limit back instead of hanging the test.
        for (int n = 0; n < limit; ++n)
            if (!Update(kind, p)) return n;
        return limit;
    }

    struct HookCall {
        qzVector position;
        float scale, extra;
    };
    // The hook is a plain function pointer and cannot carry a test's state, so the calls are
    // gathered in a static. It outlives each test, which is why SetUp empties it.
    static inline std::vector<HookCall> g_hooks;
    static void Hook(const qzVector* p, const qzVector*, float scale, float extra) {
        g_hooks.push_back({*p, scale, extra});
    }
};

const char* FirstSprite(int kind) {
    // Indexes the list by the kind's first frame, not by 0. The note kinds share one list of eight
    // pictures and differ only in where they start, such as 4 for MusicNote and 5 for MusicNoteB.
    const qzTexList* l = EffKindDescs[kind].texList;
    return l->textures.get()[EffKindDescs[kind].firstFrame].name.get();
}

// Each kind as its spawner starts it and one update moves it: the kind table's
// sprites, frames, blend, colour and motion constants.
TEST_F(ParticleKinds, EachKindStartsFromItsRowAndMovesByItsConstants) {
    // One expected row per kind. The step is added to the frame on each update, damping multiplies
    // the velocity, yAccel is added to its y part after that, and scaleStep is added to the size.
    // The end is the frame at which the kind's fade or removal begins.
    struct Row {
        const char* name;
        int kind;
        std::function<ParticleRecord*(const qzVector*, const qzVector*, float)> spawn;
        const char* sprite;
        int spriteCount, first, end;
        float step, damping, yAccel, scaleStep;
        std::uint32_t blend;
        float clip2;
        std::uint32_t colour;
        bool frameRandom; // start frame first + r or r * k: within a frame of the first
    };
    // Fits the four-argument spawners to the common three-argument signature. The fixed 7 is read
    // back below as the particle's depthOffset.
    auto four = [](auto fn) {
        return [fn](const qzVector* p, const qzVector* v, float s) { return fn(p, v, s, 7.0f); };
    };
    // The slow notes take their variant as the first argument, so it is bound here and each
    // variant gets a row of its own.
    auto slow = [](int k) {
        return [k](const qzVector* p, const qzVector* v, float s) { return EffSpawnMusicNoteSlow(k, p, v, s); };
    };
    constexpr std::uint32_t W = 0xFFFFFFFFu;
    // Values follow the field order of Row. MusicNote, for example, has 8 pictures in its list,
    // starts at frame 4 and ends at 5, so a single step of 1.0 already reaches its end.
    const Row rows[] = {
        {"Dust", kEffDust, EffSpawnDust, "dust01", 8, 0, 8, 0.11f, 0.93f, 0.0065f, 0.05f, 1, 75000, W, true},
        {"Sparkle", kEffSparkle, EffSpawnSparkle, "kiran01", 4, 0, 4, 0.07f, 0.98f, -0.01f, 0.005f, 1, 40000, W, false},
        {"RingSparkle", kEffRingSparkle, EffSpawnRingSparkle, "ring01", 8, 0, 8, 0.09f, 0.98f, -0.01f, 0.001f, 1, 40000, W, true},
        {"Dirt", kEffDirt, EffSpawnDirt, "tsuchi_yama", 1, 0, 1, 0.016667f, 0.98f, -0.12f, -0.001f, 2, 0, 0xFF4C7F7F, true},
        {"Bomb", kEffBomb, EffSpawnBomb, "bomb03", 12, 0, 12, 0.3f, 0.93f, 0.0f, 0.1f, 1, 75000, W, true},
        {"RocketThrust", kEffRocketThrust, EffSpawnRocketThrust, "roketthrust01", 8, 0, 8, 0.5f, 0.93f, 0.007f, 0.07f, 1, 22500, W, true},
        {"Snow", kEffSnow, EffSpawnSnow, "snowp01", 8, 0, 8, 0.25f, 0.97f, 0.008f, 0.35f, 1, 75000, W, true},
        {"Splash", kEffSplash, EffSpawnSplash, "splash_a01", 8, 0, 8, 0.2f, 0.93f, -0.025f, -0.04f, 1, 75000, W, false},
        {"DustSmall", kEffDustSmall, EffSpawnDustSmall, "dust01", 8, 0, 8, 0.06f, 0.98f, -0.001f, 0.05f, 2, 22500, 0xB0080810, true},
        {"DustHeavy", kEffDustHeavy, EffSpawnDustHeavy, "dust01", 8, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, 1, 22500, W, true},
        {"SnowSmall", kEffSnowSmall, EffSpawnSnowSmall, "snowp01", 8, 0, 8, 0.2f, 0.96f, 0.0065f, 0.05f, 1, 22500, W, true},
        {"Flame", kEffFlame, EffSpawnFlame, "flame01", 10, 0, 10, 0.5f, 0.96f, 0.04f, 0.22f, 1, 75000, W, false},
        {"Sikake", kEffSikake, EffSpawnSikake, "sikake_37_32", 1, 0, 1, 0.0f, 0.975f, 0.0018f, -0.002f, 1, 75000, W, false},
        {"BombSmall", kEffBombSmall, four(EffSpawnBombSmall), "bomb03", 12, 0, 12, 0.2f, 0.93f, 0.0f, 0.1f, 0x101, 75000, W, true},
        {"BombLarge", kEffBombLarge, four(EffSpawnBombLarge), "bomb03", 12, 0, 12, 0.7f, 0.9f, 0.0f, 1.0f, 0x101, 75000, W, true},
        {"RingSparkleFast", kEffRingSparkleFast, EffSpawnRingSparkleFast, "ring01", 8, 0, 8, 0.4f, 0.97f, -0.0015f, 0.005f, 1, 90000, W, true},
        {"DustRise", kEffDustRise, EffSpawnDustRise, "dust01", 8, 0, 8, 0.11f, 0.98f, 0.0065f, 0.03f, 2, 75000, 0xB0080810, true},
        {"DustBrown", kEffDustBrown, EffSpawnDustBrown, "dust01", 8, 0, 8, 0.15f, 0.965f, 0.0002f, 0.08f, 2, 22500, 0xFF706058, true},
        {"DustFine", kEffDustFine, EffSpawnDustFine, "dust01", 8, 0, 8, 0.06f, 0.98f, -0.001f, 0.05f, 2, 22500, 0xFF504840, true},
        {"DustGlow", kEffDustGlow, four(EffSpawnDustGlow), "dust01", 8, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, 0x101, 14400, W, true},
        {"DustGravityDir", kEffDustGravityDir, four(EffSpawnDustGravityDir), "dust01", 8, 0, 8, 0.2f, 0.92f, 0.0065f, 0.05f, 0x101, 14400, W, true},
        {"DustPale", kEffDustPale, EffSpawnDustPale, "dust01", 8, 0, 8, 0.2f, 0.999f, 0.0f, 0.075f, 2, 75000, 0xFFC0B0A8, true},
        {"MusicNote", kEffMusicNote, EffSpawnMusicNote, "eff_melody04", 8, 4, 5, 1.0f, 0.973f, -0.005f, 0.01f, 1, 75000, W, false},
        {"MusicNoteB", kEffMusicNoteB, EffSpawnMusicNoteB, "eff_melody05", 8, 5, 6, 1.0f, 0.973f, -0.003f, 0.03f, 1, 75000, W, false},
        {"MusicNoteSlow 0", kEffMusicNoteSlow0, slow(0), "eff_onpu0", 8, 6, 7, 0.5f, 0.973f, -0.003f, 0.0005f, 1, 75000, W, false},
        {"MusicNoteSlow 1", kEffMusicNoteSlow1, slow(1), "eff_onpu1", 8, 7, 8, 0.5f, 0.973f, -0.003f, 0.0005f, 1, 75000, W, false},
        {"ExplosionSprite", kEffExplosionSprite, four(EffSpawnExplosionSprite), "exp01", 8, 0, 8, 0.4f, 1.0f, 0.0f, 0.0f, 0x101, 75000, W, false},
        {"RocketThrustB", kEffRocketThrustB, four(EffSpawnRocketThrustB), "roketthrust01", 8, 0, 8, 0.6f, 0.95f, 0.008f, 0.07f, 1, 22500, W, true},
        {"RocketThrustC", kEffRocketThrustC, four(EffSpawnRocketThrustC), "roketthrust01", 8, 0, 8, 0.35f, 0.86f, 0.3f, 0.2f, 1, 40000, W, true},
        {"SnowGlow", kEffSnowGlow, four(EffSpawnSnowGlow), "snowp01", 8, 0, 8, 0.2f, 0.96f, 0.0065f, 0.05f, 0x101, 75000, 0xFF80FF50, true},
        {"SnowGrey", kEffSnowGrey, EffSpawnSnowGrey, "snowp01", 8, 0, 8, 0.05f, 0.995f, 0.0005f, 0.015f, 1, 75000, 0xC0606060, true},
        {"SplashTinted", kEffSplashTinted, EffSpawnSplashTinted, "splash_a01", 8, 0, 8, 0.5f, 0.998f, -0.03f, 0.01f, 1, 75000, 0xFFA090FF, true},
        {"SplashStage", kEffSplashStage, EffSpawnSplashStage, "splash_a01", 8, 0, 8, 0.25f, 0.99f, -0.015f, 0.02f, 1, 75000, 0xFF123456, false},
        {"WaterDrop", kEffWaterDrop, EffSpawnWaterDrop, "water01", 8, 0, 8, 0.16f, 0.96f, -0.025f, -0.04f, 2, 75000, W, false},
    };
    // The SplashStage row expects exactly this value, which shows that its colour comes from the
    // global and not from the kind table. It must be set before the loop, because the colour is
    // checked right after the spawn.
    SplashColour = 0xFF123456u;
    const qzVector pos = {1.0f, 2.0f, 3.0f};
    // Upward enough that the floor kinds stay in the air (floor 7 is below 12).
    const qzVector vel = {1.0f, 10.0f, -1.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ParticleRecord* p = row.spawn(&pos, &vel, 2.0f);
        ASSERT_NE(p, nullptr);
        const ParticleDesc& d = EffKindDescs[row.kind];
        EXPECT_STREQ(FirstSprite(row.kind), row.sprite);
        EXPECT_EQ(static_cast<int>(d.texList->count), row.spriteCount);
        EXPECT_EQ(d.flags, row.blend);
        EXPECT_EQ(d.drawValue, row.clip2);
        EXPECT_EQ(p->colour, row.colour);
        EXPECT_EQ(p->size, 2.0f);
        EXPECT_EQ(p->pos.x, 1.0f);
        // The four-argument spawners keep their depth offset or floor height.
        const bool extra = row.blend == 0x101 || row.kind == kEffRocketThrustB || row.kind == kEffRocketThrustC;
        EXPECT_EQ(p->depthOffset, extra ? 7.0f : 0.0f);
        // No seed is set in this test, so a random start frame can only be checked against its
        // range. The exact draws are checked in the seeded test that follows.
        if (row.frameRandom) {
            EXPECT_GE(p->frame, static_cast<float>(row.first));
            // The tinted splash starts anywhere in its first two frames.
            EXPECT_LT(p->frame, static_cast<float>(row.first + (row.kind == kEffSplashTinted ? 2 : 1)));
        } else {
            EXPECT_EQ(p->frame, static_cast<float>(row.first));
        }
        // Taken before the update because the start frame may be random: only the difference made
        // by one step is known.
        const float frame0 = p->frame;
        const std::uint32_t alpha0 = p->colour >> 24;
        ASSERT_EQ(Update(row.kind, p), 1);
        EXPECT_FLOAT_EQ(p->size, 2.0f + row.scaleStep);
        // The position moves by the undamped starting velocity, 1 + 1 in x and 2 + 10 in y.
        // Damping first would give 1.93 in x for Dust, so this fixes the order of the two steps.
        EXPECT_FLOAT_EQ(p->pos.x, 2.0f);
        EXPECT_FLOAT_EQ(p->pos.y, 12.0f);
        EXPECT_FLOAT_EQ(p->work[0].f, row.damping);
        // Damping comes before the acceleration: for Splash 10 x 0.93 - 0.025 = 9.275.
        // Accelerating first would damp the added part as well.
        EXPECT_FLOAT_EQ(p->work[1].f, 10.0f * row.damping + row.yAccel);
        EXPECT_FLOAT_EQ(p->work[2].f, -row.damping);
        // Only MusicNote and MusicNoteB meet both conditions. The slow notes also span one frame,
        // but their step of 0.5 stays short of the end, and Dirt moves on by just 0.016667, so
        // those take the plain advance below.
        if (row.end - row.first == 1 && row.step >= 1.0f) {
            // One step takes the notes past their end: the frame stays, the alpha falls by 2.
            EXPECT_EQ(p->frame, frame0);
            EXPECT_EQ(p->colour >> 24, alpha0 - 2);
        } else if (row.kind == kEffSikake) {
            EXPECT_EQ(p->frame, frame0);
            EXPECT_EQ(p->colour >> 24, alpha0 - 2);
        } else if (row.kind != kEffRocketThrustC) {
            // The random start lies below 2 at most and the step is well under 1, so no
            // eight-frame kind reaches its end here. RocketThrustC is left out because it changes
            // its alpha by a rule of its own, tested separately.
            EXPECT_FLOAT_EQ(p->frame, frame0 + row.step);
        }
    }
}

// Seed 1 gives 41, 18467, 6334: rotation (41/32768*20-10) deg = -1815 units
// (truncated toward zero), spin 0.0636 deg = 11 units, frame 0.19330.
TEST_F(ParticleKinds, RandomStartValuesAreDrawnInOrderAndTruncated) {
    const qzVector at = {0, 0, 0};
    struct Case {
        const char* name;
        // Kept as a callable so that the spawn happens after the seeding in the loop. Spawning
        // while the table is built would use up the draws too early.
        std::function<ParticleRecord*()> spawn;
        std::int32_t rotation, spin;
        float frame;
    };
    // The same first draw of 41 gives each kind's own rotation range: over 80 degrees about zero
    // it is -39.9 degrees, or -7263 units for the bomb, and over a full turn of 65536 units it is
    // 82 for the notes. The ring sparkle's frame is half the dust's, from the same third draw.
    const Case cases[] = {
        {"dust", [&] { return EffSpawnDust(&at, &at, 1.0f); }, -1815, 11, 0.19329834f},
        {"ring sparkle", [&] { return EffSpawnRingSparkle(&at, &at, 1.0f); }, -1361, 11, 0.09664917f},
        {"bomb", [&] { return EffSpawnBomb(&at, &at, 1.0f); }, -7263, 20, 0.19329834f},
        {"note", [&] { return EffSpawnMusicNote(&at, &at, 1.0f); }, 82, 34, 4.0f},
        // No spin draw: the frame stays the first, the spin 0.
        {"slow note", [&] { return EffSpawnMusicNoteSlow(0, &at, &at, 1.0f); }, 82, 0, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for every case, so that each spawn begins at the draw 41 and the cases do
        // not depend on their order.
        platform::crt::Srand(1);
        ParticleRecord* p = c.spawn();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->angle, c.rotation);
        // The fourth work slot holds the spin as an integer, while the first three hold the
        // velocity as floats. Reading the wrong member of the slot would give a meaningless
        // number.
        EXPECT_EQ(p->work[3].i, c.spin);
        EXPECT_FLOAT_EQ(p->frame, c.frame);
    }
}

TEST_F(ParticleKinds, EventTableStartsItsSlotsAndTheBombCallsTheHook) {
    ExplosionHook = Hook;
    const qzVector at = {5, 6, 7}, still = {0, 0, 0};
    // Event 5 goes to the three-argument bomb, which has no extra value to give, so the hook is
    // expected to receive 0 for it.
    ParticleRecord* p = EventEffectStart(5, &at, &still, 3.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Live(kEffBomb).size(), 1u);
    ASSERT_EQ(g_hooks.size(), 1u);
    EXPECT_EQ(g_hooks[0].position.y, 6.0f);
    EXPECT_EQ(g_hooks[0].scale, 3.0f);
    EXPECT_EQ(g_hooks[0].extra, 0.0f);
    // The ids that start something run from 1 to 7 and from 10 to 15. These cover the gap between
    // them, the neighbours on both sides and a negative id, and each must give null.
    for (int id : {0, 8, 9, 16, 17, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(EventEffectStart(id, &at, &still, 1.0f), nullptr);
    }
    // Still the single call from the bomb above, so the refused ids did not reach the hook either.
    EXPECT_EQ(g_hooks.size(), 1u);
    const struct {
        int id, kind;
    } slots[] = {{1, kEffDust}, {2, kEffSparkle}, {3, kEffRingSparkle}, {4, kEffDirt}, {6, kEffRocketThrust},
                 {7, kEffSnow}, {10, kEffSplash}, {11, kEffDustSmall}, {12, kEffDustHeavy}, {13, kEffSnowSmall},
                 {14, kEffFlame}, {15, kEffSikake}};
    for (const auto& s : slots) {
        SCOPED_TRACE(s.id);
        ParticleRecord* q = EventEffectStart(s.id, &at, &still, 1.0f);
        ASSERT_NE(q, nullptr);
        // A new particle becomes the head of its kind's list, so finding it there proves both that
        // the slot started something and that it started the right kind.
        EXPECT_EQ(EffKindDescs[s.kind].first, q);
    }
}

// Objects that start a puff or blast standing still pass no velocity: the
// particle starts still, and the explosion hook is handed a still velocity.
TEST_F(ParticleKinds, NoVelocityIsAStillOne) {
    // Captures nothing, so it converts to the plain function pointer the hook needs. The null
    // check comes first and leaves the lambda on failure, before the velocity is read.
    ExplosionHook = [](const qzVector* p, const qzVector* v, float scale, float extra) {
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->x, 0.0f);
        EXPECT_EQ(v->y, 0.0f);
        EXPECT_EQ(v->z, 0.0f);
        Hook(p, v, scale, extra);
    };
    const qzVector at = {5, 6, 7};
    // All four particles are spawned while the list is built, before the loop body runs. Two of
    // them are blasts, one with three arguments and one with four, which gives the two hook calls
    // counted at the end.
    for (ParticleRecord* p : {EffSpawnBombSmall(&at, nullptr, 6.0f, 0.0f), EffSpawnDust(&at, nullptr, 12.0f),
                              EffSpawnBomb(&at, nullptr, 24.0f), EffSpawnDustGlow(&at, nullptr, 3.3f, 0.0f)}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->pos.y, 6.0f);
        EXPECT_EQ(p->work[0].f, 0.0f);
        EXPECT_EQ(p->work[1].f, 0.0f);
        EXPECT_EQ(p->work[2].f, 0.0f);
    }
    EXPECT_EQ(g_hooks.size(), 2u) << "both blasts call the hook";
}

TEST_F(ParticleKinds, WithoutTheParticleCoreNothingStartsAndTheHookIsNotCalled) {
    // With the core gone no record can be had. The blasts must then return null without calling
    // the hook, or an explosion would be reported that has no particle.
    ParticleCoreDelete();
    ExplosionHook = Hook;
    const qzVector at = {0, 0, 0};
    EXPECT_EQ(EffSpawnBomb(&at, &at, 1.0f), nullptr);
    EXPECT_EQ(EffSpawnBombLarge(&at, &at, 1.0f, 2.0f), nullptr);
    EXPECT_TRUE(g_hooks.empty());
}

// The fade rule: past the end the frame goes back to end - 1 and the alpha
// halves; with a step of 0.11 that frame is passed again every tenth update.
TEST_F(ParticleKinds, DustPassesItsEndAndFadesByHalving) {
    const qzVector at = {0, 0, 0};
    ParticleRecord* p = EffSpawnDust(&at, &at, 1.0f);
    // Replaces the random start frame, so that the number of steps to the end is exact.
    p->frame = 0.0f;
    int n = 0;
    while (Update(kEffDust, p) && (p->colour >> 24) == 0xFF) ++n;
    // The update that first changes the alpha ends the loop without being counted in n, hence the
    // added 1. After 72 steps the frame is 7.92, still inside.
    EXPECT_EQ(n + 1, 73); // 0.11 x 73 = 8.03 is the first frame past 8
    EXPECT_EQ(p->frame, 7.0f);
    // Only the top byte is halved, 0xFF to 0x7F with the remainder dropped; the colour bytes below
    // it stay as they were.
    EXPECT_EQ(p->colour, 0x7FFFFFFFu);
    for (int k = 0; k < 9; ++k) ASSERT_EQ(Update(kEffDust, p), 1);
    EXPECT_EQ(p->colour >> 24, 0x7Fu); // 7.99: not yet past
    ASSERT_EQ(Update(kEffDust, p), 1);
    EXPECT_EQ(p->colour >> 24, 0x3Fu);
    // An alpha of 1 halves to 0 and ends the particle.
    p->colour = 0x01FFFFFFu;
    // One step gives 8.06, past the end, so this very update does the halving from 1 to 0.
    p->frame = 7.95f;
    EXPECT_EQ(Update(kEffDust, p), 0);
}

TEST_F(ParticleKinds, LeafLivesWhileItsAlphaIsTenOrMoreAndItsScaleIsNotNegative) {
    const qzVector at = {0, 0, 0};
    ParticleRecord* leaf = EffSpawnSikake(&at, &at, 1.0f);
    EXPECT_EQ(LifeOf(kEffSikake, leaf), 123); // 255 - 2 x 123 = 9 ends it
    // 0.0999 - 49 x 0.002 = 0.0019 is still positive and the next step gives -0.0001. The alpha is
    // only down to about 155 by then, so it is the scale that ends this one.
    ParticleRecord* small = EffSpawnSikake(&at, &at, 0.0999f);
    EXPECT_EQ(LifeOf(kEffSikake, small), 49); // the 50th step takes the scale below 0
    EXPECT_EQ(leaf->frame, 0.0f);
}

TEST_F(ParticleKinds, NotesFadeByTwoOncePastTheirEnd) {
    const qzVector at = {0, 0, 0};
    ParticleRecord* p = EffSpawnMusicNote(&at, &at, 1.0f);
    // 255, 253, ... 11 keep it; the 124th update meets 9.
    EXPECT_EQ(LifeOf(kEffMusicNote, p), 123);
    // Each step of 1.0 would take the frame to 5, the end, so it is held at 4 through the whole
    // fade and the same note picture keeps being drawn.
    EXPECT_EQ(p->frame, 4.0f);
    ParticleRecord* q = EffSpawnMusicNoteSlow(1, &at, &at, 1.0f);
    EXPECT_EQ(Update(kEffMusicNoteSlow1, q), 1);
    EXPECT_EQ(q->frame, 7.5f); // half a step stays below the end
    EXPECT_EQ(q->colour >> 24, 0xFFu);
    // With the frame at 7.6 the next step goes past 8. The alpha was still full just above, so the
    // negative size is what ends the note.
    q->size = -1.0f;
    q->frame = 7.6f;
    EXPECT_EQ(Update(kEffMusicNoteSlow1, q), 0);
}

// Falling onto its floor, a thrust puff slides on at the speed it had.
TEST_F(ParticleKinds, FloorSkimSlidesAlongTheFloor) {
    // A height of 5 and a fall of 10 carry the puff to -5 in one update, below the floor at 0 that
    // is passed as the spawner's last argument.
    const qzVector at = {0, 5, 0}, down = {1, -10, 0};
    ParticleRecord* p = EffSpawnRocketThrustB(&at, &down, 1.0f, 0.0f);
    p->frame = 0.0f;
    ASSERT_EQ(Update(kEffRocketThrustB, p), 1);
    // Damped to (0.95, -9.492); into the band: 0.99 of that speed, all of it
    // turned along x once below the floor.
    const float speed = 0.99f * std::sqrt(0.95f * 0.95f + 9.492f * 9.492f);
    EXPECT_NEAR(p->work[0].f, speed, 1e-3f);
    EXPECT_EQ(p->work[1].f, 0.0f);
    // The puff is put back onto the floor height and not left at -5 where the fall took it.
    EXPECT_EQ(p->pos.y, 0.0f);

    // Falling straight down leaves no sideways direction to slide along. Only the length of the
    // horizontal velocity is checked, so the rule is free to choose the heading.
    const qzVector straight = {0, -10, 0};
    ParticleRecord* q = EffSpawnRocketThrustB(&at, &straight, 1.0f, 0.0f);
    q->frame = 0.0f;
    ASSERT_EQ(Update(kEffRocketThrustB, q), 1);
    EXPECT_NEAR(std::hypot(q->work[0].f, q->work[2].f), 0.99f * 9.492f, 1e-3f);
    EXPECT_EQ(q->work[1].f, 0.0f);

    // Above the band nothing changes but the standard step.
    const qzVector high = {0, 100, 0};
    // From 100 the fall only reaches 90, far above the floor. The y velocity is then just the
    // damped and accelerated -9.492.
    ParticleRecord* r = EffSpawnRocketThrustB(&high, &down, 1.0f, 0.0f);
    ASSERT_EQ(Update(kEffRocketThrustB, r), 1);
    EXPECT_FLOAT_EQ(r->work[1].f, -10.0f * 0.95f + 0.008f);
}

TEST_F(ParticleKinds, FloorSkimFadeScalesTheAlphaAndEndsBelowThree) {
    // Starts high above its floor and at rest, so the skimming cannot mix with the fade being
    // measured.
    const qzVector at = {0, 500, 0}, still = {0, 0, 0};
    ParticleRecord* p = EffSpawnRocketThrustC(&at, &still, 1.0f, 0.0f);
    // Takes out the random part of the start frame, so the alpha expected after one update is a
    // fixed number.
    p->frame = 0.0f;
    ASSERT_EQ(Update(kEffRocketThrustC, p), 1);
    EXPECT_EQ(p->colour >> 24, 239u); // trunc(255 / 255 x 239.19)
    p->colour = 0x03FFFFFFu;          // 3 x 0.938 = 2.8: 2, below 3
    EXPECT_EQ(Update(kEffRocketThrustC, p), 0);
}

TEST_F(ParticleKinds, GravityDirectionKindFollowsThePlayersGravity) {
    // Sideways gravity tells a rule that reads the global from one that always lifts along y. From
    // rest, one update leaves the bare acceleration of 0.0065 against gravity, on x alone.
    GravityDirection = {1.0f, 0.0f, 0.0f};
    const qzVector at = {0, 0, 0}, still = {0, 0, 0};
    ParticleRecord* p = EffSpawnDustGravityDir(&at, &still, 1.0f, 0.0f);
    ASSERT_EQ(Update(kEffDustGravityDir, p), 1);
    EXPECT_FLOAT_EQ(p->work[0].f, -0.0065f);
    EXPECT_FLOAT_EQ(p->work[1].f, 0.0f);
    EXPECT_EQ(p->depthOffset, 0.0f);
}

TEST_F(ParticleKinds, RunningTheCoreUpdatesAndRemovesFinishedParticles) {
    const qzVector at = {0, 0, 0}, still = {0, 0, 0};
    EffSpawnExplosionSprite(&at, &still, 1.0f, 4.0f); // 8 / 0.4: 20 updates
    EXPECT_EQ(Live(kEffExplosionSprite)[0]->depthOffset, 4.0f);
    // The sprite starts at exactly frame 0, so 19 steps bring it to 7.6, still within its 8
    // frames. The next run reaches the end and, unlike the dust, removes it at once without a
    // fade.
    for (int i = 0; i < 19; ++i) ParticleExec(ParticleTask);
    EXPECT_EQ(Live(kEffExplosionSprite).size(), 1u);
    // The core itself takes the ended particle off its list here, which the direct calls to the
    // update rule in the other tests do not do.
    ParticleExec(ParticleTask);
    EXPECT_TRUE(Live(kEffExplosionSprite).empty());
}

// ---------------------------------------------------------------- patterns

void ExpectNear(const qzVector& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-3f);
    EXPECT_NEAR(v.y, y, 1e-3f);
    EXPECT_NEAR(v.z, z, 1e-3f);
}

TEST_F(ParticleKinds, DustCirclePlacesEvenPuffsMovingOutAndUp) {
    const qzVector centre = {100, 0, 0}, base = {0, 1, 0};
    EffSpawnDustCircle(&centre, &base, 10.0f, 2.0f, 4);
    const auto puffs = Live(kEffDustRise);
    ASSERT_EQ(puffs.size(), 4u);
    // Angles 0, 0x4000, 0x8000, 0xC000 about Y: (0,0,10) turned a quarter each.
    const float sign = puffs[1]->pos.x > 100.0f ? 1.0f : -1.0f;
    ExpectNear(puffs[0]->pos, 100, 0, 10);
    ExpectNear(puffs[1]->pos, 100 + 10 * sign, 0, 0);
    ExpectNear(puffs[2]->pos, 100, 0, -10);
    ExpectNear(puffs[3]->pos, 100 - 10 * sign, 0, 0);
    // The base velocity of 1 upward gains 0.06 more, and 0.1 is added outward from the centre, so
    // the puff opposite has the same rise and the reverse z.
    ExpectNear(ParticleVelocityGet(puffs[0]), 0, 1.06f, 0.1f);
    ExpectNear(ParticleVelocityGet(puffs[2]), 0, 1.06f, -0.1f);
    EXPECT_EQ(puffs[0]->size, 2.0f);
    // The pattern turns its offsets on the matrix stack, so every push must have been popped by
    // the time it returns.
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
}

TEST_F(ParticleKinds, CircleCountsAreBytesAndZeroMakesNone) {
    const qzVector centre = {0, 0, 0}, base = {0, 0, 0};
    // 256 cut down to a byte is 0, so the circle must make nothing and must not divide a full turn
    // by that count.
    EffSpawnSplashCircle(&centre, &base, 5.0f, 1.0f, 256);
    EXPECT_TRUE(Live(kEffSplashStage).empty());
    EffSpawnDustBrownCircle(3, &centre, &base, 5.0f, 1.0f);
    EXPECT_EQ(Live(kEffDustBrown).size(), 3u);
    EffSpawnDustRing6(&centre, 5.0f, 1.0f);
    EXPECT_EQ(Live(kEffDust).size(), 6u);
    EffSpawnDustRingRandom(&centre, 5.0f, 1.0f, 5);
    EXPECT_EQ(Live(kEffDustHeavy).size(), 5u);
    // The angles are random, so only what holds at any angle is checked: the distance from the
    // centre and the horizontal speed.
    for (ParticleRecord* p : Live(kEffDustHeavy)) {
        EXPECT_NEAR(std::hypot(p->pos.x, p->pos.z), 5.0f, 1e-3f);
        const qzVector v = ParticleVelocityGet(p);
        EXPECT_NEAR(std::hypot(v.x, v.z), 0.2f, 1e-4f);
    }
}

// Spacing 10: x = -20, -10, 0, 10 on z = +-10 and z = -10, 0 on x = +-20.
TEST_F(ParticleKinds, RectangleOutlinePuffsAlongItsEdges) {
    const qzVector centre = {0, 0, 0};
    const qzAngle3 none = {0, 0, 0};
    EffSpawnDustOutline(&centre, 20.0f, 10.0f, &none, 1.0f, 1.0f, 2.0f);
    const auto puffs = Live(kEffDust);
    ASSERT_EQ(puffs.size(), 12u);
    // Each edge leaves out its far end. The corner (-20, -10) therefore begins two edges and gets
    // two puffs, while (20, 10) ends two edges and gets none; in all 2 x 4 + 2 x 2 = 12.
    int cornerLow = 0, cornerHigh = 0;
    for (ParticleRecord* p : puffs) {
        if (std::fabs(p->pos.x + 20) < 1e-3f && std::fabs(p->pos.z + 10) < 1e-3f) ++cornerLow;
        if (std::fabs(p->pos.x - 20) < 1e-3f && std::fabs(p->pos.z - 10) < 1e-3f) ++cornerHigh;
        const qzVector v = ParticleVelocityGet(p);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2.0f, 1e-4f);
        // A positive dot product of velocity and offset means the puff moves outward, whichever
        // edge it is on.
        EXPECT_GT(v.x * p->pos.x + v.z * p->pos.z, 0.0f); // away from the centre
    }
    EXPECT_EQ(cornerLow, 2);
    EXPECT_EQ(cornerHigh, 0);
    // A spacing wider than the depth: no puffs on the short edges.
    EffSpawnDustRect(&centre, 20.0f, 4.0f, &none, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(Live(kEffDustBrown).size(), 8u);
    // Spacing 10 / 1.01 = 9.9: trunc(40 / 9.9) = 4, trunc(20 / 9.9) = 2; at
    // density 1.02 the depth still holds 2 and the width 4.
    EffSpawnDustRectB(&centre, 20.0f, 10.0f, &none, 1.0f, 1.01f, 2.0f);
    EXPECT_EQ(Live(kEffDustHeavy).size(), 12u);
}

// Spacing 10 / density from corner to corner, both corners included; each
// puff thrown away from the centre at the speed, the one on the centre still.
TEST_F(ParticleKinds, DustGridCoversTheRectangleCornerToCorner) {
    const qzVector centre = {50, 5, 0};
    const qzAngle3 none = {0, 0, 0};
    struct Case {
        float halfX, halfZ, density;
        std::size_t puffs;
    };
    // Each side holds trunc(length x density / 10) + 1 puffs. At 0.99 that is trunc(3.96) + 1 = 4
    // by trunc(1.98) + 1 = 2. A side that is too long makes the whole grid empty; it is not cut
    // down to the limit.
    const Case cases[] = {
        {20.0f, 10.0f, 1.0f, 5u * 3u},      // x -20..20, z -10..10
        {20.0f, 10.0f, 0.99f, 4u * 2u},     // spacing 10.1: 40 / 10.1 < 4, 20 / 10.1 < 2
        {0.0f, 0.0f, 1.0f, 1u},             // a point: one puff
        {20.0f, 10.0f, 0.0f, 0u},           // no density
        {20.0f, 10.0f, -1.0f, 0u},          // negative density
        {315.0f, 10.0f, 1.0f, 64u * 3u},    // 63 steps a side: still drawn
        {320.0f, 10.0f, 1.0f, 0u},          // 64 steps a side: refused
    };
    for (const Case& c : cases) {
        // Nothing is updated between the cases, so earlier puffs stay alive. The list is oldest
        // first, and skipping this many leaves just the new ones.
        const std::size_t before = Live(kEffDust).size();
        EffSpawnDustGrid(&centre, c.halfX, c.halfZ, &none, 1.5f, c.density, 2.0f);
        const auto all = Live(kEffDust);
        const std::vector<ParticleRecord*> puffs(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(puffs.size(), c.puffs) << c.halfX << " " << c.density;
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
        for (ParticleRecord* p : puffs) {
            const qzVector v = ParticleVelocityGet(p);
            const float dx = p->pos.x - 50.0f, dz = p->pos.z;
            const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            // A puff on the centre has no direction to be thrown in, so it must stay still and not
            // take a normalised zero vector. At density 0.99 the nearest puff is about (0.2, 0.1)
            // away and already gets the full speed.
            if (std::fabs(dx) < 1e-3f && std::fabs(dz) < 1e-3f) {
                EXPECT_EQ(speed, 0.0f);
            } else {
                EXPECT_NEAR(speed, 2.0f, 1e-4f);
                EXPECT_GT(v.x * dx + v.z * dz, 0.0f);
            }
            EXPECT_EQ(p->size, 1.5f);
            EXPECT_NEAR(p->pos.y, 5.0f, 1e-4f);
        }
    }
}

TEST_F(ParticleKinds, GasPuffIsADustPuffInTheGasColour) {
    const qzVector point = {1, 2, 3}, velocity = {0.1f, 0.6f, -0.1f};
    EffSpawnGasPuff(&point, &velocity, 2.5f, 6);
    const auto puffs = Live(kEffDust);
    ASSERT_EQ(puffs.size(), 1u);
    // Plain dust starts white, as the kind table above shows, so this colour must have been set on
    // the particle by the gas puff itself.
    EXPECT_EQ(puffs[0]->colour, 0xFF80FF50u);
    ExpectNear(puffs[0]->pos, 1, 2, 3);
    ExpectNear(ParticleVelocityGet(puffs[0]), 0.1f, 0.6f, -0.1f);
    EXPECT_EQ(puffs[0]->size, 2.5f);
}

TEST_F(ParticleKinds, RandomDirectionPuffIsItsDistanceFromThePoint) {
    const qzVector point = {3, 4, 5};
    EffSpawnDustRandomDir(&point, 10.0f, 0.5f, 1.5f);
    const auto puffs = Live(kEffDustHeavy);
    ASSERT_EQ(puffs.size(), 1u);
    const qzVector d = {puffs[0]->pos.x - 3, puffs[0]->pos.y - 4, puffs[0]->pos.z - 5};
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 10.0f, 1e-3f);
    const qzVector v = ParticleVelocityGet(puffs[0]);
    // The speed lies along the same direction.
    EXPECT_NEAR(v.x * 20.0f, d.x, 1e-3f);
    EXPECT_NEAR(v.y * 20.0f, d.y, 1e-3f);
    EXPECT_EQ(puffs[0]->size, 1.5f);
}

} // namespace

namespace {

// Every picture a common list names is one of the archive's, once.
TEST(CommonEffectArchive, HoldsEveryPictureTheCommonListsNameOnce) {
    for (int i = 0; i < kEffCommonPictures; ++i)
        for (int j = 0; j < i; ++j) EXPECT_STRNE(kEffCommonTexNames[i], kEffCommonTexNames[j]) << i;
    // The table of lists ends with a null pointer, which is what stops the loop.
    for (qzTexList* const* l = EffCommonTexLists; *l; ++l) {
        const qzTexName* entries = (*l)->textures.get();
        for (std::uint32_t i = 0; i < (*l)->count; ++i) {
            int found = 0;
            // Adds up the matches without regard to case. A sum of 0 means a picture the archive
            // lacks, and 2 means two names that differ only in case, which the exact comparison
            // above would let through.
            for (const char* name : kEffCommonTexNames) found += NameEqualNoCase(entries[i].name.get(), name);
            EXPECT_EQ(found, 1) << entries[i].name.get();
        }
    }
}

// The demo set's archive loaded as the stage set-up loads it (by position
// into the archive's list, the common lists bound to it by name): every
// entry of every common list has its picture, the flare's eight their own;
// freed, every entry is cleared and no picture stays.
class CommonEffectPictures : public textest::TextureTest {};

TEST_F(CommonEffectPictures, TheDemoSetGivesEveryCommonListItsPictures) {
    // The archive has to be written into the test's data folder before the load below can find it.
    ASSERT_TRUE(demodata::WriteEffectLists(DataPath("")));
    // Both tables end with a null entry. The pair names the archive and the list filled by
    // position, while the second table holds the common lists that get their pictures by name.
    const TexlistPair pairs[] = {{demodata::kCommonEffectList, &EffCommonTexList}, {nullptr, nullptr}};
    qzTexList* const* const models[] = {EffCommonTexLists, nullptr};
    // The second round shows that freeing leaves the lists fit to be loaded again, with their
    // names still in place.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        TexlistTableLoad(pairs, models);
        for (qzTexList* const* l = EffCommonTexLists; *l; ++l)
            for (std::uint32_t i = 0; i < (*l)->count; ++i)
                EXPECT_NE((*l)->textures.get()[i].texture.get(), nullptr) << (*l)->textures.get()[i].name.get();
        const qzTexName* flare = LensFlareTexList.textures.get();
        // Compares each pair of flare sprites once. Entries bound to the same picture would pass
        // the null check above and only show up here.
        for (int i = 0; i < kLensFlareSprites; ++i)
            for (int j = 0; j < i; ++j) EXPECT_NE(flare[i].texture.get(), flare[j].texture.get()) << i;
        TexlistTableFree(pairs, models);
        for (qzTexList* const* l = EffCommonTexLists; *l; ++l)
            for (std::uint32_t i = 0; i < (*l)->count; ++i)
                EXPECT_EQ((*l)->textures.get()[i].texture.get(), nullptr);
        // Cleared entries alone do not prove a release. The count of textures in use must also be
        // back at 0, or a reference taken by one of the lists was kept.
        EXPECT_EQ(qzTexturesInUse, 0);
    }
}

} // namespace
