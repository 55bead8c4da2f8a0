// What a kart draws besides its model: the player sign that points a
// trailing player at the other one (its size grows with their distance; only
// the other player's kart, only while the viewing player is behind), and the
// lamps of the character karts in the one-player open race.
#include "src/Cart/ModeMain/cartCarLoad.h"

#include <gtest/gtest.h>

namespace cart_kart_draw_test {

TEST(CartSign, SizeGrowsWithTheKartsDistance) {
    struct Row {
        float distance, scale, height;
    };
    const Row rows[] = {{0.0f, 2.0f, 20.0f}, {3700.0f, 22.0f, 50.0f}, {1850.0f, 12.0f, 35.0f}, {370.0f, 4.0f, 23.0f}};
    for (const Row& r : rows) {
        float scale = 0.0f, height = 0.0f;
        CartSignSize(r.distance, &scale, &height);
        EXPECT_FLOAT_EQ(scale, r.scale) << r.distance;
        EXPECT_FLOAT_EQ(height, r.height) << r.distance;
    }
}

TEST(CartSign, ShownOverTheOtherPlayersKartWhileTheViewerTrails) {
    struct Row {
        int kart, view, place1, place2;
        bool shown;
    };
    const Row rows[] = {
        {1, 0, 3, 2, true},   // player 1 third sees player 2's sign, second
        {1, 0, 2, 3, false},  // player 1 ahead: no sign
        {1, 0, 2, 2, false},  // the same place: no sign
        {0, 1, 1, 4, true},   // player 2 fourth sees player 1's sign
        {0, 1, 4, 1, false},
        {0, 0, 3, 1, false},  // a player's own kart never
        {1, 1, 1, 3, false},
        {-1, 0, 6, 1, false}, // a computer's kart has none
        {2, 0, 6, 1, false},
    };
    for (const Row& r : rows) {
        CartSignState signs{};
        signs.place[0] = r.place1;
        signs.place[1] = r.place2;
        EXPECT_EQ(CartSignShown(r.kart, r.view, signs), r.shown)
            << "kart " << r.kart << " view " << r.view << " places " << r.place1 << ", " << r.place2;
    }
}

TEST(CartLamps, CharacterKartsInTheOnePlayerOpenRace) {
    for (int kind = 0; kind < kCartKartKinds; ++kind) EXPECT_EQ(CartKindHasLamps(kind), kind >= 2 && kind <= 7) << kind;
    struct Row {
        int course, players;
        bool driver, wanted;
    };
    const Row rows[] = {
        {kCartCourseMini1, 1, true, true},   {kCartCourseMini3, 1, true, true}, {kCartCourseExtra, 1, true, true},
        {kCartCourseMini1, 2, true, false},  // the split screen has none
        {kCartCourseMini2, 1, false, false}, // a special kart (no driver) has none
        {kCartCourseKitso, 1, true, false},  {kCartCourseSorla, 1, true, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CartLampsWanted(r.course, r.players, r.driver), r.wanted) << r.course << " " << r.players << " " << r.driver;
    // Two headlamps ahead (the kart's +z) drawn plain, two rear lamps behind
    // that take the constant colour.
    int front = 0, rear = 0;
    for (const CartLampPoint& lamp : CartLampPoints) {
        if (lamp.z > 0.0f && lamp.flags == 0x30) ++front;
        if (lamp.z < 0.0f && lamp.flags == 0x32) ++rear;
    }
    EXPECT_EQ(front, 2);
    EXPECT_EQ(rear, 2);
}

} // namespace cart_kart_draw_test
