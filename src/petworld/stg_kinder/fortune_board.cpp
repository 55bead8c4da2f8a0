// The fortune teller's name board: the cursor over the grid and the button
// column, writing, the marks, erasing, and its drawing on the kindergarten
// sheet with the glyphs of the pet name sheet.
#include "src/petworld/stg_kinder/fortune_board.h"

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/menu/ring_counter.h"
#include "src/petworld/stg_kinder/kinder_draw.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs an on-screen keyboard for a name of up to 7 one-byte codes and draws it. A constexpr grid
// maps each cell to its code; AL_FortuneBoardOpen loads a name, and AL_FortuneBoardStep then runs
// once a frame, moving the cursor first and confirming or erasing afterwards. All state lives in
// AL_FortuneBoard, where the caret never passes the length and a zero follows the last character.
// Closing clears the active flag and leaves the outcome in result. Drawing reads that state
// without changing it: AL_FortuneBoardPieces lists the flat pieces, and AL_FortuneBoardDisp draws
// them, then the glyphs and the caret.
constexpr std::uint8_t BuildCell(int row, int column) {
    // Codes of the first five rows. The two marks are ordinary cells here, both in column 10: 240
    // in row 3 and 239 in row 4. Places without a character hold 95, the blank.
    constexpr std::uint8_t kKana[5][16] = {
        {161, 170, 180, 190, 201, 206, 221, 227, 232, 238, 237, 160, 226, 243, 248, 252},
        {163, 172, 182, 192, 202, 209, 222, 95, 233, 95, 195, 162, 95, 244, 249, 253},
        {165, 174, 184, 194, 203, 212, 223, 229, 234, 241, 95, 164, 228, 95, 250, 95},
        {167, 176, 186, 197, 204, 215, 224, 95, 235, 95, 240, 166, 95, 246, 247, 95},
        {169, 178, 188, 199, 205, 218, 225, 231, 236, 242, 239, 168, 230, 251, 245, 95}};
    if (row < 5) return kKana[row][column];
    // The formula of the last line would give 0 for the first cell of row 5, and 0 ends a name, so
    // that cell is the blank instead.
    if (row == 5) return column == 0 ? kNameBlank : static_cast<std::uint8_t>(column);
    // Rows 6 to 14 run on through the codes 16 to 159: row 6 column 1 is 16 * 1 + 1 = 17. Row 10
    // column 15 comes to 95, so the blank turns up there as well.
    return static_cast<std::uint8_t>(16 * (row - 5) + column);
}

// A struct around the array, because a function cannot return a bare array and BuildGrid has to
// return the whole table.
struct Grid {
    std::uint8_t cells[kBoardRows][kBoardColumns];
};
constexpr Grid BuildGrid() {
    Grid g{};
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardColumns; ++c)
            g.cells[r][c] = BuildCell(r, c);
    return g;
}
// Worked out at compile time, so a lookup at run time is a plain array read.
constexpr Grid kGrid = BuildGrid();

// Counts 0 to 39 and starts again, a cycle of 40 frames. The drawing shows the cursor or caret for
// counts below 20, half of the cycle.
void Blink(std::int16_t* counter) {
    *counter = static_cast<std::int16_t>(*counter >= 39 ? 0 : *counter + 1);
}

// Steps over an edge to the opposite end. It is no modulo: whatever lies below 0 becomes last and
// whatever lies above last becomes 0, which suits steps of one.
std::int16_t Wrap(int value, int last) {
    return static_cast<std::int16_t>(value < 0 ? last : value > last ? 0 : value);
}

// Applies the direction bits: 0x10 up, 0x20 down, 0x40 left, 0x80 right. The grid and the buttons
// keep separate rows, so going across to the buttons and back returns to the same grid row.
int Move(AL_FortuneBoard* b, std::uint32_t press) {
    // Taken before any movement, so up and down act on the side where the cursor stood at the
    // start of the frame.
    const bool buttons = b->gridColumn > 15;
    int moved = 0;
    if (press & 0x10) {
        if (buttons) b->buttonRow = Wrap(b->buttonRow - 1, 2);
        else b->gridRow = Wrap(b->gridRow - 1, kBoardRows - 1);
        moved = 1;
    }
    if (press & 0x20) {
        if (buttons) b->buttonRow = Wrap(b->buttonRow + 1, 2);
        else b->gridRow = Wrap(b->gridRow + 1, kBoardRows - 1);
        moved = 1;
    }
    if (press & 0x40) {
        b->gridColumn = Wrap(b->gridColumn - 1, 17);
        // End and cancel each cover both button columns, so a step from 17 to 16 beside them would
        // show no change. The cursor goes straight on to grid column 15. In row 0 the two arrows
        // are separate stops. The row tested is the one after any up or down of this frame.
        if (b->gridColumn == 16 && b->buttonRow != 0) b->gridColumn = 15;
        moved = 1;
    }
    if (press & 0x80) {
        b->gridColumn = Wrap(b->gridColumn + 1, 17);
        // The same for the way right: from 16 beside end or cancel the cursor skips 17 and comes
        // round to grid column 0.
        if (b->gridColumn == 17 && b->buttonRow != 0) b->gridColumn = 0;
        moved = 1;
    }
    // Restarts the blink in its visible half, so the cursor can be seen at once in its new place.
    if (moved) b->cursorBlink = 0;
    return moved ? kBoardSeCursor : 0;
}

// The name has 8 bytes and the length stays within 7, so the zero fits even after a full name.
// Call it after each change of the length.
void Terminate(AL_FortuneBoard* b) {
    b->name[b->length] = 0;
}

int ConfirmButton(AL_FortuneBoard* b) {
    switch (b->buttonRow) {
    case 1:
        // Blanks at the end are dropped before the name is judged, so a name made of blanks alone
        // ends up empty and counts as cancelled.
        while (b->length > 0 && static_cast<std::uint8_t>(b->name[b->length - 1]) == kNameBlank)
            --b->length;
        Terminate(b);
        // The caret may have stood among the blanks just cut off; this keeps it within the length.
        if (b->cursor > b->length) b->cursor = b->length;
        b->result = b->length == 0 ? 2 : 1;
        b->active = false;
        break;
    case 2:
        // Cancel leaves the edited text in name, so result has to be looked at before the name is
        // used.
        b->result = 2;
        b->active = false;
        break;
    default:
        if (b->gridColumn == 16) {
            if (b->cursor > 0) --b->cursor;
        } else if (b->cursor < kBoardNameMax) {
            ++b->cursor;
            // Going right past the end writes blanks to fill the gap. With length 2 and cursor 2
            // the cursor becomes 3, name[2] becomes 95 and the length 3, so no stale byte comes to
            // lie inside the name.
            while (b->length < b->cursor)
                b->name[b->length++] = static_cast<char>(kNameBlank);
            Terminate(b);
        }
        // Shows the caret at once after an arrow, even when it was already at the end and did not
        // move.
        b->caretBlink = 0;
        break;
    }
    return kBoardSeConfirm;
}

int ConfirmCell(AL_FortuneBoard* b) {
    const std::uint8_t c = kGrid.cells[b->gridRow][b->gridColumn];
    // Marks are handled before the room check, since they change a character already there and add
    // none. They therefore still work with the caret at 7.
    if (c == kVoicedMark || c == kSemiVoicedMark) {
        if (b->cursor <= 0) return kBoardSeRefused;
        char& before = b->name[b->cursor - 1];
        const std::uint8_t to = c == kVoicedMark ? AL_VoicedOf(static_cast<std::uint8_t>(before))
                                                 : AL_SemiVoicedOf(static_cast<std::uint8_t>(before));
        // A character that takes no mark stays as it is and the refusal sounds. That includes one
        // already marked: 170 becomes 171, and 171 is in no list.
        if (to == 0) return kBoardSeRefused;
        before = static_cast<char>(to);
        return kBoardSeConfirm;
    }
    if (b->cursor < kBoardNameMax) {
        // Writes over the character at the caret rather than inserting. The length grows when the
        // caret stood at the end; at 7 nothing is written, though the confirm sound is still
        // returned.
        b->name[b->cursor++] = static_cast<char>(c);
        if (b->length < b->cursor) b->length = b->cursor;
        Terminate(b);
    }
    return kBoardSeConfirm;
}

// Removes the character before the caret, or the one under it when the caret is at 0. For three
// characters and cursor 2, the cursor becomes 1, one byte moves from place 2 to place 1, and the
// length becomes 2.
int Erase(AL_FortuneBoard* b) {
    if (b->cursor > 0) --b->cursor;
    if (b->length == 0) return kBoardSeRefused;
    if (b->cursor < b->length)
        std::memmove(b->name + b->cursor, b->name + b->cursor + 1, static_cast<std::size_t>(b->length - b->cursor - 1));
    --b->length;
    Terminate(b);
    return kBoardSeErase;
}

// Screen places of the board.
constexpr float kGridX = 57.0f, kGridY = 76.0f, kCell = 22.0f;
// Left and top of the first character. Seven cells of 22 reach from 433 to 587, inside the name
// box of 424 to 592.
constexpr float kNameX = 433.0f, kNameY = 131.0f;

// Draws one character in the given ARGB colour. A code without a glyph, such as the blank, draws
// nothing.
void Glyph(int code, float x0, float y0, float x1, float y1, std::uint32_t argb) {
    AL_GlyphCell cell;
    if (!AL_FortuneGlyphCell(code, &cell)) return;
    // The cell's coordinates are 4096ths; a stretched sprite takes texels of 256.
    const AL_MenuSprite s = {0,           x1 - x0,           y1 - y0, cell.u0 / 16.0f, cell.v0 / 16.0f,
                             cell.u1 / 16.0f, cell.v1 / 16.0f, AL_RingCounterTexList, 1};
    // The sprite colour is shared by the menu drawing, so it is put back after each glyph;
    // otherwise later sprites would take on this tint.
    const std::uint32_t saved = AL_MenuSpriteColour;
    AL_MenuSpriteColour = argb;
    AL_MenuDrawSpriteRect(&s, x0, y0, x1, y1, 0.6f);
    AL_MenuSpriteColour = saved;
}

} // namespace

std::uint8_t AL_FortuneBoardCode(int row, int column) {
    // The 0 for a place outside cannot be mistaken for a cell, since no cell holds 0.
    if (row < 0 || row >= kBoardRows || column < 0 || column >= kBoardColumns) return 0;
    return kGrid.cells[row][column];
}

std::uint8_t AL_VoicedOf(std::uint8_t c) {
    // These two do not follow the plus-one rule, because their next codes, 166 and 195, are cells
    // of their own in the grid.
    if (c == 165) return 254;
    if (c == 194) return 196;
    // For these the voiced form is the next code: 206 gives 207.
    static constexpr std::uint8_t kPlusOne[] = {170, 172, 174, 176, 178, 180, 182, 184, 186, 188,
                                                190, 192, 197, 199, 206, 209, 212, 215, 218};
    for (const std::uint8_t k : kPlusOne)
        if (c == k) return static_cast<std::uint8_t>(c + 1);
    return 0;
}

std::uint8_t AL_SemiVoicedOf(std::uint8_t c) {
    // These five also take the voiced mark, which uses the code in between: 206 gives 207 voiced
    // and 208 semi-voiced.
    return c == 206 || c == 209 || c == 212 || c == 215 || c == 218 ? static_cast<std::uint8_t>(c + 2) : 0;
}

void AL_FortuneBoardOpen(AL_FortuneBoard* b, const std::uint8_t* name7) {
    *b = {};
    int n = 0;
    // A null name counts as empty. The length test comes before the byte is read, so seven bytes
    // without a closing zero are fine.
    while (name7 && n < kBoardNameMax && name7[n])
        ++n;
    if (n > 0) std::memcpy(b->name, name7, static_cast<std::size_t>(n));
    b->name[n] = 0;
    b->cursor = b->length = static_cast<std::int8_t>(n);
    b->active = true;
    b->result = 0;
    // Starts on cancel, so a confirm without any movement closes the board with result 2. The grid
    // row is set too: a step left goes to row 7 column 15, a step right to row 7 column 0.
    b->buttonRow = 2;
    b->gridRow = 7;
    b->gridColumn = 16;
}

AL_FortuneBoardSounds AL_FortuneBoardStep(AL_FortuneBoard* b, std::uint32_t press, std::uint32_t pressed) {
    AL_FortuneBoardSounds sounds{0, 0};
    if (!b->active) return sounds;
    // The counters advance before the input is handled, so a reset to 0 by a move or an arrow
    // still stands when this frame is drawn.
    Blink(&b->cursorBlink);
    Blink(&b->caretBlink);
    sounds.move = Move(b, press);
    // The move has already been made, so a confirm in the same frame acts on the new place.
    // Confirm wins when both buttons are pressed.
    if (pressed & 0x4) sounds.action = b->gridColumn > 15 ? ConfirmButton(b) : ConfirmCell(b);
    else if (pressed & 0x2) sounds.action = Erase(b);
    return sounds;
}

bool AL_FortuneGlyphCell(int code, AL_GlyphCell* out) {
    // 0 ends a name, 95 is the blank and 255 has no cell.
    if (code <= 0 || code == kNameBlank || code >= 255) return false;
    // The sheet leaves no gap for the blank: code 94 is cell 93 and code 96 is cell 94.
    const int n = code < 96 ? code - 1 : code - 2;
    // The 253 cells fill 11 rows of 23. Code 165 is cell 163, so column 2 and row 7: u 356 to 524
    // and v 2472 to 2808, with a small margin kept on each side.
    const int column = n % 23, row = n / 23;
    *out = {176 * column + 4, 176 * column + 172, 352 * row + 8, 352 * row + 344};
    return true;
}

namespace {

// Our cuts of the sheet, in 1/4096 of a texture: a white stretch of texture
// 1, the checked square of texture 0, and the caption rows of textures 4
// and 5 (the title, end, cancel, then the two arrows side by side).
constexpr std::int16_t kWhiteU0 = 2048, kWhiteU1 = 4064, kWhiteV0 = 2048, kWhiteV1 = 4064;
constexpr std::int16_t kCheckU0 = 1408, kCheckU1 = 2432, kCheckV0 = 1920, kCheckV1 = 2944;
// Height of one caption row, a quarter of the texture. Row 0 is the title, 1 end, 2 cancel and 3
// the pair of arrows.
constexpr int kCaptionRowV = 1024;
// The cursor box's single texel of texture 1.
constexpr std::int16_t kCursorTexelU = 1160, kCursorTexelV = 1416;

// The frame: 12 pieces along each side of (40, 60)-(616, 420), 8 thick.
constexpr int kFrameLeft = 40, kFrameRight = 616, kFrameTop = 60, kFrameBottom = 420, kFrameThick = 8;
// Colours here are RGBA; AL_FortuneBoardDisp turns them into ARGB when it draws.
constexpr std::uint32_t kGroundColour = 0x303870FFu, kStripColour = 0x20204080u, kNameBoxColour = 0x101830F0u;
constexpr std::uint32_t kButtonColour = 0x8090C0FFu, kButtonLitColour = 0xFFEE64FFu, kCaptionInk = 0x101830FFu;

// Appends pieces to the caller's array, in the order in which they are to be drawn.
struct Pieces {
    AL_FortuneBoardPiece* out;
    int count = 0;
    void Add(int texture, int x0, int x1, int y0, int y1, std::int16_t u0, std::int16_t u1, std::int16_t v0,
             std::int16_t v1, std::uint32_t rgba, float depth) {
        // Pieces beyond the array's size are dropped. The board needs at most 190: 3 for the
        // strip, 128 tiles, 48 for the frame, the name box, its title, the cursor box and 8 for
        // the buttons.
        if (count >= kBoardPiecesMax) return;
        out[count++] = {texture,
                        {static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y0),
                         static_cast<std::int16_t>(y1), u0, u1, v0, v1},
                        rgba,
                        depth};
    }
    void White(int x0, int x1, int y0, int y1, std::uint32_t rgba, float depth) {
        Add(1, x0, x1, y0, y1, kWhiteU0, kWhiteU1, kWhiteV0, kWhiteV1, rgba, depth);
    }
    // A negative half takes the full width of a caption row; 0 and 1 take its left and right half,
    // which is how one row serves both arrows.
    void Caption(int texture, int row, int half, int x0, int x1, int y0, int y1, float depth) {
        const auto u0 = static_cast<std::int16_t>(half < 0 ? 0 : 2048 * half);
        const auto u1 = static_cast<std::int16_t>(half < 0 ? 4096 : 2048 * half + 2048);
        Add(texture, x0, x1, y0, y1, u0, u1, static_cast<std::int16_t>(kCaptionRowV * row),
            static_cast<std::int16_t>(kCaptionRowV * row + kCaptionRowV), kCaptionInk, depth);
    }
};

} // namespace

int AL_FortuneBoardPieces(const AL_FortuneBoard& b, int width, int height, int language,
                          AL_FortuneBoardPiece out[kBoardPiecesMax]) {
    if (!b.active) return 0;
    Pieces p{out};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The window's shape compared with 640 x 480. At 1280 x 720 this is 2 / 1.5 = 1.33, and the
    // strip then begins at -106 instead of 0, where the wider picture starts. A height of 0 counts
    // as the normal shape.
    const float wide = h > 0.0f ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    const int left = static_cast<int>(-320.0f * (wide - 1.0f));
    // The side strip from the left edge to the frame: three pieces on a
    // window wider than 1.4 to 1, one on a narrower one.
    if (h > 0.0f && w / h > 1.4f) {
        for (int i = 0; i < 3; ++i)
            p.White(left, kFrameLeft, kFrameTop + 120 * i, kFrameTop + 120 * i + 120, kStripColour, 0.52f);
    } else {
        p.White(left, kFrameLeft, kFrameTop, kFrameBottom, kStripColour, 0.52f);
    }
    // The ground: 16 x 8 checked tiles of 35 x 43 inside the frame.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 16; ++col) {
            // 16 tiles of 35 make 560 and 8 of 43 make 344, exactly the space left inside the
            // frame. A change to the frame needs new tile sizes.
            const int x = kFrameLeft + kFrameThick + 35 * col, y = kFrameTop + kFrameThick + 43 * row;
            p.Add(0, x, x + 35, y, y + 43, kCheckU0, kCheckU1, kCheckV0, kCheckV1, kGroundColour, 0.52f);
        }
    // The frame, white.
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 48 and of 30 cover the 576 by 360 of the frame.
        const int x = kFrameLeft + 48 * i, y = kFrameTop + 30 * i;
        p.White(x, x + 48, kFrameTop, kFrameTop + kFrameThick, 0xFFFFFFFFu, 0.53f);
        p.White(x, x + 48, kFrameBottom - kFrameThick, kFrameBottom, 0xFFFFFFFFu, 0.53f);
        p.White(kFrameLeft, kFrameLeft + kFrameThick, y, y + 30, 0xFFFFFFFFu, 0.53f);
        p.White(kFrameRight - kFrameThick, kFrameRight, y, y + 30, 0xFFFFFFFFu, 0.53f);
    }
    // The name box and its title.
    p.White(424, 592, 120, 164, kNameBoxColour, 0.53f);
    const int captions = language == 0 ? 4 : 5;
    p.Add(captions, 444, 572, 84, 116, 0, 4096, 0, kCaptionRowV, 0xFFFFFFFFu, 0.55f);
    // The cursor box over the grid.
    const bool selected = b.cursorBlink < 20;
    if (selected && b.gridColumn < 16) {
        // Same origin and pitch as kGridX, kGridY and kCell, written out as whole numbers; change
        // them together. The box is 21 wide, one less than the pitch.
        const int x = 57 + 22 * b.gridColumn, y = 76 + 22 * b.gridRow;
        p.Add(1, x, x + 21, y, y + 21, kCursorTexelU, kCursorTexelU, kCursorTexelV, kCursorTexelV, 0xFFFFFFFFu,
              0.54f);
    }
    // The buttons under the name: the two arrows side by side, end and
    // cancel below, each lit while the cursor is on it.
    constexpr int bx = 433;
    for (int row = 0; row < 3; ++row) {
        const int y = 184 + 48 * row;
        // For end and cancel either button column lights the button; the arrows also compare the
        // column below.
        const bool onRow = selected && b.gridColumn > 15 && b.buttonRow == row;
        if (row == 0) {
            for (int half = 0; half < 2; ++half) {
                const bool on = onRow && b.gridColumn == 16 + half;
                // Two arrows of 48 with a gap of 4 are as wide as the 100 of the buttons below.
                const int x = bx + 52 * half;
                p.White(x, x + 48, y, y + 32, on ? kButtonLitColour : kButtonColour, 0.54f);
                p.Caption(captions, 3, half, x, x + 48, y, y + 32, 0.55f);
            }
        } else {
            p.White(bx, bx + 100, y, y + 32, onRow ? kButtonLitColour : kButtonColour, 0.54f);
            p.Caption(captions, row, -1, bx, bx + 100, y + 4, y + 28, 0.55f);
        }
    }
    return p.count;
}

void AL_FortuneBoardDisp(const AL_FortuneBoard* b) {
    if (!b->active) return;
    // Static, so the 256 pieces stay off the stack; each call fills the array afresh.
    static AL_FortuneBoardPiece pieces[kBoardPiecesMax];
    const int count = AL_FortuneBoardPieces(*b, ScreenWidth, ScreenHeight, TextLanguage, pieces);
    for (int i = 0; i < count; ++i) {
        const AL_FortuneBoardPiece& q = pieces[i];
        const KinderSpriteRect& r = q.rect;
        const AL_MenuSprite s = {0,           static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top),
                                 r.leftU / 16.0f, r.topV / 16.0f,
                                 r.rightU / 16.0f, r.bottomV / 16.0f,
                                 AL_KinderAdTex, q.texture};
        const std::uint32_t saved = AL_MenuSpriteColour;
        AL_MenuSpriteColour = AL_KinderRgbaToArgb(q.rgba);
        AL_MenuDrawSpriteRect(&s, r.left, r.top, r.right, r.bottom, q.depth);
        AL_MenuSpriteColour = saved;
    }
    for (int row = 0; row < kBoardRows; ++row)
        for (int column = 0; column < kBoardColumns; ++column) {
            // The chosen character is yellow in both halves of the blink. On the buttons the
            // column is 16 or more, so no cell matches.
            const bool on = row == b->gridRow && column == b->gridColumn;
            const float x0 = kGridX + kCell * column, y0 = kGridY + kCell * row;
            Glyph(kGrid.cells[row][column], x0, y0, x0 + 22.0f, y0 + 22.0f, on ? 0xFFFFFF00u : 0xFFFFFFFFu);
        }
    // Goes by the length. Blanks draw nothing but still take up their 22 units.
    for (int i = 0; i < b->length; ++i)
        Glyph(static_cast<std::uint8_t>(b->name[i]), kNameX + kCell * i, kNameY, kNameX + 22.0f + kCell * i, kNameY + 22.0f,
              0xFFFFFFFFu);
    // The caret: the cursor box's texel, over the name.
    if (b->caretBlink < 20) {
        // Two units left of the character at the caret: 431 for cursor 0 and 585 for cursor 7.
        const float x = 431.0f + kCell * b->cursor;
        const AL_MenuSprite s = {0, 4.0f, 26.0f, kCursorTexelU / 16.0f, kCursorTexelV / 16.0f,
                                 kCursorTexelU / 16.0f, kCursorTexelV / 16.0f, AL_KinderAdTex, 1};
        const std::uint32_t saved = AL_MenuSpriteColour;
        AL_MenuSpriteColour = 0xFFFFFFFFu;
        AL_MenuDrawSpriteRect(&s, x, 130.0f, x + 4.0f, 156.0f, 0.61f);
        AL_MenuSpriteColour = saved;
    }
}
