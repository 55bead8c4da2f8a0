// The entrance pages' sprite rows and the pictures they cut from. Ours: the
// art of the entrance's texture lists and the cut of its sprite rows are left
// to us. Each row is given in the layout the entrance sprite drawer reads
// (size and anchor in screen pixels, the texture of its list, the part of the
// picture), and each picture as the demo data draws it (size, fill, border,
// centred words), one texture a picture, in list order.
#pragma once
#include <cstdint>

struct EntrancePicture {
    std::uint16_t width, height;
    std::uint32_t fill;   // ARGB
    std::uint32_t border; // ARGB of a 2-pixel border; 0 none
    std::uint32_t ink;    // ARGB of the words
    const char* words;    // centred; null none
};

enum : std::int8_t { kRowWhole = 0, kRowLeftHalf = 1, kRowRightHalf = 2 };

struct EntranceSpriteRowDef {
    std::int16_t row;
    std::int16_t width, height;
    std::int16_t anchorX, anchorY; // the drawing point within the sprite
    std::int8_t picture;           // texture of the list
    std::int8_t part;
};

// --- The panel list ("AL_TEX_ENT_COMMON_JP", "AL_TEX_ENT_COMMON_EN") ---

inline constexpr EntrancePicture kEntrancePanelPictures[] = {
    {16, 16, 0xFFFFFFFFu, 0, 0, nullptr},                           // 0 plain, tinted as drawn
    {16, 16, 0x90000000u, 0, 0, nullptr},                           // 1 shadow
    {32, 32, 0xFFF8C840u, 0xFF603000u, 0, nullptr},                 // 2 pointer
    {64, 64, 0x50FFFFFFu, 0, 0, nullptr},                           // 3 glow
    {64, 32, 0xFFD04040u, 0xFFFFFFFFu, 0xFFFFFFFFu, "EXIT"},        // 4 exit sign
    {32, 32, 0x00000000u, 0xFFFFFFFFu, 0, nullptr},                 // 5 cursor
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "1"},                     // 6-10 course numbers
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "2"},
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "3"},
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "4"},
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "5"},
    {32, 32, 0xFFFFFFFFu, 0xFF808080u, 0, nullptr},                 // 11 course box
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, ">"},                     // 12 row mark
    {64, 64, 0xFF101010u, 0xFF404040u, 0, nullptr},                 // 13 silhouette
    {32, 32, 0x00000000u, 0, 0xFFFFFFFFu, "?"},                     // 14 question mark
    {16, 16, 0x00000000u, 0xFFFFFFFFu, 0, nullptr},                 // 15 frame (border only)
    {128, 32, 0xFF304060u, 0, 0xFFFFFFFFu, "MAP"},                  // 16 window titles
    {128, 32, 0xFF304060u, 0, 0xFFFFFFFFu, "YOUR RACER"},           // 17
    {128, 32, 0xFF304060u, 0, 0xFFFFFFFFu, "RECORD"},               // 18
    {128, 32, 0xFF304060u, 0, 0xFFFFFFFFu, "RIVAL"},                // 19
    {128, 32, 0x00000000u, 0, 0xFFFFFFFFu, "GROUP"},                // 20 column headers
    {128, 32, 0x00000000u, 0, 0xFFFFFFFFu, "COURSE"},               // 21
};

inline constexpr EntranceSpriteRowDef kEntrancePanelRows[] = {
    // The title and sub-title plates: shadow, band, inner strip, icon disc, edge.
    {2, 308, 44, -6, 16, 1, kRowWhole},
    {4, 300, 40, 0, 20, 0, kRowWhole},
    {0, 256, 30, -40, 15, 0, kRowWhole},
    {3, 40, 40, 6, 20, 0, kRowWhole},
    {1, 300, 3, 0, -17, 0, kRowWhole},
    // The race plates: pointer, three pieces, sparkle; the exit's sign, the glow.
    {16, 24, 24, 12, 12, 2, kRowWhole},
    {17, 12, 36, 250, 18, 0, kRowWhole},
    {18, 228, 36, 238, 18, 0, kRowWhole},
    {19, 12, 36, 10, 18, 0, kRowWhole},
    {20, 10, 10, 5, 5, 0, kRowWhole},
    {135, 48, 24, -16, 12, 4, kRowWhole},
    {150, 40, 40, 20, 20, 3, kRowWhole},
    // The course boxes: cursor, numbers 1-5, the box; their plate's pieces and frame.
    {40, 28, 28, 14, 14, 5, kRowWhole},
    {41, 20, 20, 10, 10, 6, kRowWhole},
    {42, 20, 20, 10, 10, 7, kRowWhole},
    {43, 20, 20, 10, 10, 8, kRowWhole},
    {44, 20, 20, 10, 10, 9, kRowWhole},
    {45, 20, 20, 10, 10, 10, kRowWhole},
    {46, 24, 24, 12, 12, 11, kRowWhole},
    {59, 16, 16, 96, 8, 12, kRowWhole},
    {60, 8, 32, 8, 16, 0, kRowWhole},
    {61, 150, 32, 0, 16, 0, kRowWhole},
    {62, 8, 32, -150, 16, 0, kRowWhole},
    {63, 8, 36, 10, 18, 15, kRowWhole},
    {64, 154, 36, 2, 18, 15, kRowWhole},
    {65, 8, 36, -152, 18, 15, kRowWhole},
    // The group label plates' pieces and frame.
    {79, 8, 32, 88, 16, 0, kRowWhole},
    {80, 160, 32, 80, 16, 0, kRowWhole},
    {81, 8, 32, -80, 16, 0, kRowWhole},
    {82, 8, 36, 90, 18, 15, kRowWhole},
    {83, 164, 36, 82, 18, 15, kRowWhole},
    {84, 8, 36, -82, 18, 15, kRowWhole},
    // The rival portraits' frames, the silhouette and the question mark.
    {89, 80, 66, 40, 33, 15, kRowWhole},
    {90, 84, 70, 42, 35, 5, kRowWhole},
    {91, 60, 52, 30, 26, 13, kRowWhole},
    {92, 28, 28, 14, 14, 14, kRowWhole},
    // The course map window: frame pieces (tinted), title.
    {96, 220, 96, 110, 40, 15, kRowWhole},
    {99, 96, 16, 104, 54, 16, kRowWhole},
    {100, 220, 4, 110, 44, 0, kRowWhole},
    {101, 220, 4, 110, -52, 0, kRowWhole},
    // The info windows' titles and the column headers.
    {104, 96, 16, 104, 32, 17, kRowWhole},
    {105, 96, 16, 104, 32, 18, kRowWhole},
    {106, 96, 16, 104, 32, 17, kRowWhole},
    {107, 96, 16, 104, 32, 19, kRowWhole},
    {108, 96, 24, 0, 12, 21, kRowWhole},
    {109, 96, 24, 48, 12, 20, kRowWhole},
    {110, 96, 24, 0, 12, 21, kRowWhole},
    // The info windows' frame: left edge, back, right edge.
    {113, 4, 72, 110, 34, 0, kRowWhole},
    {114, 220, 72, 110, 34, 1, kRowWhole},
    {115, 4, 72, -106, 34, 0, kRowWhole},
    // The info frame's nine pieces (top row, middle row, bottom row).
    {116, 16, 16, 120, 0, 0, kRowWhole},
    {117, 208, 16, 104, 0, 0, kRowWhole},
    {118, 16, 16, -104, 0, 0, kRowWhole},
    {119, 16, 16, 120, 8, 0, kRowWhole},
    {120, 208, 16, 104, 8, 1, kRowWhole},
    {121, 16, 16, -104, 8, 0, kRowWhole},
    {122, 16, 16, 120, 16, 0, kRowWhole},
    {123, 208, 16, 104, 16, 0, kRowWhole},
    {124, 16, 16, -104, 16, 0, kRowWhole},
    // The rival name header's three pieces (Dark and Hero; Challenge).
    {127, 8, 32, 148, 16, 0, kRowWhole},
    {128, 280, 32, 140, 16, 1, kRowWhole},
    {129, 8, 32, -140, 16, 0, kRowWhole},
    {130, 8, 32, 148, 16, 0, kRowWhole},
    {131, 280, 32, 140, 16, 1, kRowWhole},
    {132, 8, 32, -140, 16, 0, kRowWhole},
};
inline constexpr int kEntrancePanelRowCount = 151;

// --- The label lists ("AL_ENT_CHAR_J_TEX", "AL_ENT_CHAR_E_TEX"): label
// entries 4-20, two sprites each (the picture's halves) from row 160 (the
// Japanese set) or 210 (the others) + 2 x entry ---

inline constexpr int kEntranceLabelFirst = 4, kEntranceLabelLast = 20;
inline constexpr const char* kEntranceLabelWords[kEntranceLabelLast - kEntranceLabelFirst + 1] = {
    "BEGINNER", "JEWEL", "CHALLENGE", "DARK", "HERO", "PARTY", "EXIT",
    "GROUP A", "GROUP B", "GROUP C", "GROUP D",
    "JEWEL 1", "JEWEL 2", "JEWEL 3", "JEWEL 4", "JEWEL 5", "JEWEL 6"};
inline constexpr int kEntranceLabelRows = 252;
inline constexpr int EntranceLabelRow(int language, int entry) {
    return (language == 0 ? 160 : 210) + 2 * entry;
}

// --- The title lists ("AL_ENT_TITLE_J_TEX", "AL_ENT_TITLE_E_TEX"): the icons
// and the page and race titles, one picture each ---

struct EntranceTitleDef {
    std::int16_t row;
    const char* words;
    std::uint32_t fill;
};
inline constexpr EntranceTitleDef kEntranceTitleDefs[] = {
    {1, "?", 0xFF5080D0u},  {2, "!", 0xFF50A050u},  {3, "B", 0xFFE07C70u},  {6, "J", 0xFFBE60FFu},
    {8, "C", 0xFF63CA6Fu},  {11, "D", 0xFF17ABEAu}, {12, "H", 0xFF90353Au}, {14, "P", 0xFFFF5F9Bu},
    {46, "CHOOSE A RACE", 0}, {47, "BEGINNER RACE", 0}, {48, "JEWEL RACE", 0}, {49, "DARK RACE", 0},
    {50, "HERO RACE", 0},     {51, "PARTY RACE", 0},    {52, "CHOOSE A COURSE", 0}, {53, "CHALLENGE RACE", 0},
    {54, "CHOOSE A RACER", 0},
};
inline constexpr int kEntranceTitleRows = 55;
// An icon (a row below 46) is 32 x 32 centred; a title 240 x 24 beside it.
inline constexpr bool EntranceTitleIsIcon(int row) {
    return row < 46;
}

// --- The rival list ("AL_ENT_RIVAL_TEX"): twenty portraits, 60 x 52 centred ---

inline constexpr int kEntranceRivalPortraits = 20;

// --- The course map list ("AL_RACE_MAP_TEX"): the map of course kinds 0-9
// and the map background (row 10), 80 x 80 centred ---

inline constexpr int kEntranceMapRows = 11;
