// The fortune teller's name board: a grid of the name alphabet, the voiced
// and semi-voiced marks that change the character before the cursor, the
// arrows, end and cancel buttons, and erasing; at most 7 characters.
#pragma once
#include "src/petworld/stg_kinder/kinder_draw.h"

#include <cstdint>

inline constexpr int kBoardRows = 15;
inline constexpr int kBoardColumns = 16; // columns 16 and 17 are the buttons
inline constexpr int kBoardNameMax = 7;
inline constexpr std::uint8_t kNameBlank = 95;
inline constexpr std::uint8_t kVoicedMark = 239;
inline constexpr std::uint8_t kSemiVoicedMark = 240;

// The code of a cell of the grid; 0 outside it.
std::uint8_t AL_FortuneBoardCode(int row, int column);

struct AL_FortuneBoard {
    char name[8]; // zero-terminated, at most 7 characters
    bool active;
    std::int8_t result; // 0 running, 1 a name was written, 2 cancelled or empty
    std::int8_t cursor; // 0 to 7
    std::int8_t length; // 0 to 7
    std::int16_t buttonRow;  // 0 arrows, 1 end, 2 cancel
    std::int16_t gridRow;    // 0 to 14
    std::int16_t gridColumn; // 0 to 17
    std::int16_t cursorBlink, caretBlink; // 0 to 39
};

// The sounds one frame of the board asks for (0: none): the cursor moved,
// and what a confirm or an erase did.
struct AL_FortuneBoardSounds {
    int move;
    int action;
};
inline constexpr int kBoardSeCursor = 0x8000;
inline constexpr int kBoardSeConfirm = 0x1007;
inline constexpr int kBoardSeErase = 0x100A;
inline constexpr int kBoardSeRefused = 0x8009;

// Opens the board on a creature's 7 name bytes.
void AL_FortuneBoardOpen(AL_FortuneBoard* b, const std::uint8_t* name7);
// One frame with the menu presses (directions) and the pad presses (4
// confirm, 2 cancel); nothing while the board is closed.
AL_FortuneBoardSounds AL_FortuneBoardStep(AL_FortuneBoard* b, std::uint32_t press, std::uint32_t pressed);
// What a mark makes of the character before it; 0 when it fits none.
std::uint8_t AL_VoicedOf(std::uint8_t c);
std::uint8_t AL_SemiVoicedOf(std::uint8_t c);

// A name code's glyph cell on the name sheet, in 1/4096 of the texture;
// false for the codes without a glyph.
struct AL_GlyphCell {
    int u0, u1, v0, v1;
};
bool AL_FortuneGlyphCell(int code, AL_GlyphCell* out);
// The board's pieces cut from the kindergarten sheet, back to front: the
// side strip from the screen's left edge, the tiled ground, the frame of 48
// pieces, the name box, the captions (texture 4 in Japanese, else 5), the
// cursor box and the three buttons in their normal or selected look. The
// glyphs and the caret come after them.
struct AL_FortuneBoardPiece {
    int texture;
    KinderSpriteRect rect;
    std::uint32_t rgba;
    float depth;
};
inline constexpr int kBoardFramePieces = 48;
inline constexpr int kBoardPiecesMax = 256;
// The pieces for a window of width x height pixels and a text language;
// their count. Nothing for a closed board.
int AL_FortuneBoardPieces(const AL_FortuneBoard& b, int width, int height, int language,
                          AL_FortuneBoardPiece out[kBoardPiecesMax]);
// Draws the board (while it is active).
void AL_FortuneBoardDisp(const AL_FortuneBoard* b);
