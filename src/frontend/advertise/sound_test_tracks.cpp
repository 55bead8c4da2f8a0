// The sound test's fixed data: the track master table (each track's music
// index, its name parts in the screen's part table and its caption among the
// menu messages) and the six categories' lists of music indices.
#include "src/frontend/advertise/extras_menus.h"

namespace {

constexpr std::int32_t P(int row) {
    return kSoundTestTrackPartBase + 2 * row;
}
constexpr std::int32_t C(int row) {
    return kSoundTestCaptionBase + row;
}

} // namespace

const SoundTestTrack SoundTestTrackTable[kSoundTestTrackRows + 1] = {
    {6, P(0), P(0) + 1, C(0)},         // boss_01.adx
    {7, P(1), P(1) + 1, C(1)},         // BOSS_02A.ADX
    {8, P(2), P(2) + 1, C(2)},         // BOSS_02B.ADX
    {9, P(3), P(3) + 1, C(3)},         // boss_03.adx
    {10, P(4), P(4) + 1, C(4)},        // boss_04.adx
    {11, P(5), P(5) + 1, C(5)},        // boss_05.adx
    {12, P(6), P(6) + 1, C(6)},        // boss_06.adx
    {13, P(7), P(7) + 1, C(7)},        // BOSS_07.ADX
    {133, P(8), P(8) + 1, C(8)},       // t1_umbri.adx
    {134, P(9), P(9) + 1, C(9)},       // t1_vexon.adx
    {135, P(10), P(10) + 1, C(10)},    // T2_TOLVI.ADX
    {136, P(11), P(11) + 1, C(11)},    // T2_SORLA.ADX
    {137, P(12), P(12) + 1, C(12)},    // t3_gorva.adx
    {138, P(13), P(13) + 1, C(13)},    // T3_BRAWL.ADX
    {144, P(14), P(14) + 1, C(14)},    // t9_yuz.adx
    {5, P(15), P(15) + 1, C(15)},      // a_mine.adx
    {69, P(16), P(16) + 1, C(16)},     // c_btl_ch.adx
    {70, P(17), P(17) + 1, C(17)},     // c_btl_cv.adx
    {71, P(18), P(18) + 1, C(18)},     // c_btl_dr.adx
    {72, P(19), P(19) + 1, C(19)},     // c_btl_gm.adx
    {73, P(20), P(20) + 1, C(20)},     // c_btl_ls.adx
    {74, P(21), P(21) + 1, C(21)},     // c_btl_sl.adx
    {75, P(22), P(22) + 1, C(22)},     // c_btl_wn.adx
    {76, P(23), P(23) + 1, C(23)},     // c_core_1.adx
    {77, P(24), P(24) + 1, C(24)},     // c_core_2.adx
    {78, P(25), P(25) + 1, C(25)},     // c_core_5.adx
    {79, P(26), P(26) + 1, C(26)},     // C_CORE_6.ADX
    {80, P(27), P(27) + 1, C(27)},     // c_escap1.adx
    {81, P(28), P(28) + 1, C(28)},     // c_escap2.adx
    {82, P(29), P(29) + 1, C(29)},     // c_escap3.adx
    {83, P(30), P(30) + 1, C(30)},     // c_gadget.adx
    {84, P(31), P(31) + 1, C(31)},     // c_wall.adx
    {85, P(32), P(32) + 1, C(32)},     // d_chambr.adx
    {86, P(33), P(33) + 1, C(33)},     // d_lagoon.adx
    {106, P(34), P(34) + 1, C(34)},    // e_engine.adx
    {107, P(35), P(35) + 1, C(35)},    // g_quart.adx
    {108, P(36), P(36) + 1, C(36)},    // f_chase.adx
    {109, P(37), P(37) + 1, C(37)},    // f_rush.adx
    {110, P(38), P(38) + 1, C(38)},    // g_fores.adx
    {111, P(39), P(39) + 1, C(39)},    // m_ridge.adx
    {112, P(40), P(40) + 1, C(40)},    // h_base.adx
    {115, P(41), P(41) + 1, C(41)},    // i_gate.adx
    {117, P(42), P(42) + 1, C(42)},    // l_colony.adx
    {118, P(43), P(43) + 1, C(43)},    // m_harb1.adx
    {119, P(44), P(44) + 1, C(44)},    // m_harb2.adx
    {120, P(45), P(45) + 1, C(45)},    // m_herd.adx
    {121, P(46), P(46) + 1, C(46)},    // m_space.adx
    {122, P(47), P(47) + 1, C(47)},    // m_street.adx
    {124, P(48), P(48) + 1, C(48)},    // p_cave.adx
    {125, P(49), P(49) + 1, C(49)},    // p_hill.adx
    {126, P(50), P(50) + 1, C(50)},    // p_lane.adx
    {128, P(51), P(51) + 1, C(51)},    // r_hwy.adx
    {130, P(52), P(52) + 1, C(52)},    // s_hall.adx
    {131, P(53), P(53) + 1, C(53)},    // s_ocean.adx
    {132, P(54), P(54) + 1, C(54)},    // s_rail.adx
    {155, P(55), P(55) + 1, C(55)},    // w_jungl.adx
    {25, P(56), P(56) + 1, C(56)},     // vobi_g_bgm_d.adx
    {26, P(57), P(57) + 1, C(57)},     // vobi_g_bgm_h.adx
    {27, P(58), P(58) + 1, C(58)},     // vobi_g_bgm_n.adx
    {34, P(59), P(59) + 1, C(59)},     // vobi_g_dance.adx
    {37, P(60), P(60) + 1, C(60)},     // vobi_g_new_garden.adx
    {38, P(61), P(61) + 1, C(61)},     // vobi_g_radicase1.adx
    {39, P(62), P(62) + 1, C(62)},     // vobi_g_radicase2.adx
    {40, P(63), P(63) + 1, C(63)},     // vobi_g_radicase3.adx
    {41, P(64), P(64) + 1, C(64)},     // vobi_g_radicase4.adx
    {42, P(65), P(65) + 1, C(65)},     // vobi_g_tv_cartoon.adx
    {43, P(66), P(66) + 1, C(66)},     // vobi_g_tv_drama.adx
    {44, P(67), P(67) + 1, C(67)},     // vobi_g_tv_sports.adx
    {45, P(68), P(68) + 1, C(68)},     // vobi_hall.adx
    {46, P(69), P(69) + 1, C(69)},     // VOBI_K_M.ADX
    {47, P(70), P(70) + 1, C(70)},     // vobi_k_m2.adx
    {57, P(71), P(71) + 1, C(71)},     // vobi_l_m.adx
    {58, P(72), P(72) + 1, C(72)},     // vobi_new_garden.adx
    {59, P(73), P(73) + 1, C(73)},     // vobi_r_a.adx
    {60, P(74), P(74) + 1, C(74)},     // vobi_r_b.adx
    {61, P(75), P(75) + 1, C(75)},     // vobi_r_c.adx
    {62, P(76), P(76) + 1, C(76)},     // vobi_r_d.adx
    {63, P(77), P(77) + 1, C(77)},     // VOBI_R_E.ADX
    {87, P(78), P(78) + 1, C(78)},     // e000_sng.adx
    {88, P(79), P(79) + 1, C(79)},     // E006_SNG.ADX
    {89, P(80), P(80) + 1, C(80)},     // e019_sng.adx
    {90, P(81), P(81) + 1, C(81)},     // E021_SNG.ADX
    {91, P(82), P(82) + 1, C(82)},     // E027_SNG.ADX
    {92, P(83), P(83) + 1, C(83)},     // E028_SNG.ADX
    {93, P(84), P(84) + 1, C(84)},     // E101_SNG.ADX
    {94, P(85), P(85) + 1, C(85)},     // E106_SNG.ADX
    {95, P(86), P(86) + 1, C(86)},     // E111_SNG.ADX
    {96, P(87), P(87) + 1, C(87)},     // E112_SNG.ADX
    {97, P(88), P(88) + 1, C(88)},     // E119_SNG.ADX
    {98, P(89), P(89) + 1, C(89)},     // e127_sng.adx
    {105, P(90), P(90) + 1, C(90)},    // e350_sng.adx
    {68, P(91), P(91) + 1, C(91)},     // continue.adx
    {113, P(92), P(92) + 1, C(92)},    // invncibl.adx
    {114, P(93), P(93) + 1, C(93)},    // item_get.adx
    {123, P(94), P(94) + 1, C(94)},    // one_up.adx
    {129, P(95), P(95) + 1, C(95)},    // speedup.adx
    {127, P(96), P(96) + 1, C(96)},    // rndclear.adx
    {152, P(97), P(97) + 1, C(97)},    // title.adx
    {0, P(98), P(98) + 1, C(98)},      // advsng_1.adx
    {1, P(99), P(99) + 1, C(99)},      // advsng_2.adx
    {2, P(100), P(100) + 1, C(100)},   // advsng_3.adx
    {3, P(101), P(101) + 1, C(101)},   // advsng_4.adx
    {4, P(102), P(102) + 1, C(102)},   // advsng_5.adx
    {21, P(103), P(103) + 1, C(103)},  // btl_sel.adx
    {116, P(104), P(104) + 1, C(104)}, // kart.adx
    {99, P(105), P(105) + 1, C(105)},  // E130_SNG.ADX
    {100, P(106), P(106) + 1, C(106)}, // E205_SNG.ADX
    {101, P(107), P(107) + 1, C(107)}, // e207_sng.adx
    {102, P(108), P(108) + 1, C(108)}, // E208_SNG.ADX
    {151, P(109), P(109) + 1, C(109)}, // timer.adx
    {-1, -1, -1, -1},
};

namespace {

constexpr std::int16_t kCategory0[] = {6, 7, 8, 9, 10, 11, 12, 13, 133, 134, 135, 136, 137, 138, 144};
constexpr std::int16_t kCategory1[] = {5,   69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,
                                       82,  83,  84,  85,  86,  106, 107, 108, 109, 110, 111, 112, 115, 117,
                                       118, 119, 120, 121, 122, 124, 125, 126, 128, 130, 131, 132, 155};
constexpr std::int16_t kCategory2[] = {25, 26, 27, 34, 37, 38, 39, 40, 41, 42, 43,
                                       44, 45, 46, 47, 57, 58, 59, 60, 61, 62, 63};
constexpr std::int16_t kCategory3[] = {87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 105};
constexpr std::int16_t kCategory4[] = {68, 113, 114, 123, 129, 127};
constexpr std::int16_t kCategory5[] = {152, 0, 1, 2, 3, 4, 21, 116};

template <std::size_t N> constexpr SoundTestCategory Of(const std::int16_t (&music)[N]) {
    return {music, static_cast<std::int32_t>(N)};
}

} // namespace

// 0 boss and character themes, 1 stage tracks, 2 garden tracks, 3 event
// songs, 4 jingles, 5 menu and title tracks.
const SoundTestCategory SoundTestCategories[kSoundTestCategories] = {
    Of(kCategory0), Of(kCategory1), Of(kCategory2), Of(kCategory3), Of(kCategory4), Of(kCategory5),
};
