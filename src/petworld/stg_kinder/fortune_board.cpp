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

constexpr std::uint8_t BuildCell(int row, int column) {
    constexpr std::uint8_t kKana[5][16] = {
        {161, 170, 180, 190, 201, 206, 221, 227, 232, 238, 237, 160, 226, 243, 248, 252},
        {163, 172, 182, 192, 202, 209, 222, 95, 233, 95, 195, 162, 95, 244, 249, 253},
        {165, 174, 184, 194, 203, 212, 223, 229, 234, 241, 95, 164, 228, 95, 250, 95},
        {167, 176, 186, 197, 204, 215, 224, 95, 235, 95, 240, 166, 95, 246, 247, 95},
        {169, 178, 188, 199, 205, 218, 225, 231, 236, 242, 239, 168, 230, 251, 245, 95}};
    if (row < 5) return kKana[row][column];
    if (row == 5) return column == 0 ? kNameBlank : static_cast<std::uint8_t>(column);
    return static_cast<std::uint8_t>(16 * (row - 5) + column);
}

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
constexpr Grid kGrid = BuildGrid();

void Blink(std::int16_t* counter) {
    *counter = static_cast<std::int16_t>(*counter >= 39 ? 0 : *counter + 1);
}

std::int16_t Wrap(int value, int last) {
    return static_cast<std::int16_t>(value < 0 ? last : value > last ? 0 : value);
}

int Move(AL_FortuneBoard* b, std::uint32_t press) {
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
        if (b->gridColumn == 16 && b->buttonRow != 0) b->gridColumn = 15;
        moved = 1;
    }
    if (press & 0x80) {
        b->gridColumn = Wrap(b->gridColumn + 1, 17);
        if (b->gridColumn == 17 && b->buttonRow != 0) b->gridColumn = 0;
        moved = 1;
    }
    if (moved) b->cursorBlink = 0;
    return moved ? kBoardSeCursor : 0;
}

void Terminate(AL_FortuneBoard* b) {
    b->name[b->length] = 0;
}

int ConfirmButton(AL_FortuneBoard* b) {
    switch (b->buttonRow) {
    case 1:
        while (b->length > 0 && static_cast<std::uint8_t>(b->name[b->length - 1]) == kNameBlank)
            --b->length;
        Terminate(b);
        if (b->cursor > b->length) b->cursor = b->length;
        b->result = b->length == 0 ? 2 : 1;
        b->active = false;
        break;
    case 2:
        b->result = 2;
        b->active = false;
        break;
    default:
        if (b->gridColumn == 16) {
            if (b->cursor > 0) --b->cursor;
        } else if (b->cursor < kBoardNameMax) {
            ++b->cursor;
            while (b->length < b->cursor)
                b->name[b->length++] = static_cast<char>(kNameBlank);
            Terminate(b);
        }
        b->caretBlink = 0;
        break;
    }
    return kBoardSeConfirm;
}

int ConfirmCell(AL_FortuneBoard* b) {
    const std::uint8_t c = kGrid.cells[b->gridRow][b->gridColumn];
    if (c == kVoicedMark || c == kSemiVoicedMark) {
        if (b->cursor <= 0) return kBoardSeRefused;
        char& before = b->name[b->cursor - 1];
        const std::uint8_t to = c == kVoicedMark ? AL_VoicedOf(static_cast<std::uint8_t>(before))
                                                 : AL_SemiVoicedOf(static_cast<std::uint8_t>(before));
        if (to == 0) return kBoardSeRefused;
        before = static_cast<char>(to);
        return kBoardSeConfirm;
    }
    if (b->cursor < kBoardNameMax) {
        b->name[b->cursor++] = static_cast<char>(c);
        if (b->length < b->cursor) b->length = b->cursor;
        Terminate(b);
    }
    return kBoardSeConfirm;
}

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
constexpr float kNameX = 433.0f, kNameY = 131.0f;

void Glyph(int code, float x0, float y0, float x1, float y1, std::uint32_t argb) {
    AL_GlyphCell cell;
    if (!AL_FortuneGlyphCell(code, &cell)) return;
    // The cell's coordinates are 4096ths; a stretched sprite takes texels of 256.
    const AL_MenuSprite s = {0,           x1 - x0,           y1 - y0, cell.u0 / 16.0f, cell.v0 / 16.0f,
                             cell.u1 / 16.0f, cell.v1 / 16.0f, AL_RingCounterTexList, 1};
    const std::uint32_t saved = AL_MenuSpriteColour;
    AL_MenuSpriteColour = argb;
    AL_MenuDrawSpriteRect(&s, x0, y0, x1, y1, 0.6f);
    AL_MenuSpriteColour = saved;
}

} // namespace

std::uint8_t AL_FortuneBoardCode(int row, int column) {
    if (row < 0 || row >= kBoardRows || column < 0 || column >= kBoardColumns) return 0;
    return kGrid.cells[row][column];
}

std::uint8_t AL_VoicedOf(std::uint8_t c) {
    if (c == 165) return 254;
    if (c == 194) return 196;
    static constexpr std::uint8_t kPlusOne[] = {170, 172, 174, 176, 178, 180, 182, 184, 186, 188,
                                                190, 192, 197, 199, 206, 209, 212, 215, 218};
    for (const std::uint8_t k : kPlusOne)
        if (c == k) return static_cast<std::uint8_t>(c + 1);
    return 0;
}

std::uint8_t AL_SemiVoicedOf(std::uint8_t c) {
    return c == 206 || c == 209 || c == 212 || c == 215 || c == 218 ? static_cast<std::uint8_t>(c + 2) : 0;
}

void AL_FortuneBoardOpen(AL_FortuneBoard* b, const std::uint8_t* name7) {
    *b = {};
    int n = 0;
    while (name7 && n < kBoardNameMax && name7[n])
        ++n;
    if (n > 0) std::memcpy(b->name, name7, static_cast<std::size_t>(n));
    b->name[n] = 0;
    b->cursor = b->length = static_cast<std::int8_t>(n);
    b->active = true;
    b->result = 0;
    b->buttonRow = 2;
    b->gridRow = 7;
    b->gridColumn = 16;
}

AL_FortuneBoardSounds AL_FortuneBoardStep(AL_FortuneBoard* b, std::uint32_t press, std::uint32_t pressed) {
    AL_FortuneBoardSounds sounds{0, 0};
    if (!b->active) return sounds;
    Blink(&b->cursorBlink);
    Blink(&b->caretBlink);
    sounds.move = Move(b, press);
    if (pressed & 0x4) sounds.action = b->gridColumn > 15 ? ConfirmButton(b) : ConfirmCell(b);
    else if (pressed & 0x2) sounds.action = Erase(b);
    return sounds;
}

bool AL_FortuneGlyphCell(int code, AL_GlyphCell* out) {
    if (code <= 0 || code == kNameBlank || code >= 255) return false;
    const int n = code < 96 ? code - 1 : code - 2;
    const int column = n % 23, row = n / 23;
    *out = {176 * column + 4, 176 * column + 172, 352 * row + 8, 352 * row + 344};
    return true;
}

void AL_FortuneBoardDisp(const AL_FortuneBoard* b) {
    if (!b->active) return;
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    const float wide = h > 0.0f ? (w / 640.0f) / (h / 480.0f) : 1.0f;
    const float left = -320.0f * (wide - 1.0f);
    // The board: a dark ground under the grid and a strip along the left of
    // a wide window.
    AL_KinderDrawQuad(0x20204080u, left, 0.0f, 0.0f, 480.0f, 0.52f);
    AL_KinderDrawQuad(0x303870E0u, 40.0f, 600.0f, 60.0f, 420.0f, 0.52f);
    AL_KinderDrawQuad(0x101830F0u, 424.0f, 592.0f, 120.0f, 164.0f, 0.53f);
    const bool selected = b->cursorBlink < 20;
    if (selected && b->gridColumn < 16)
        AL_KinderDrawQuad(0xFFFF80FFu, kGridX + kCell * b->gridColumn, kGridX + 21.0f + kCell * b->gridColumn,
                          kGridY + kCell * b->gridRow, kGridY + 21.0f + kCell * b->gridRow, 0.54f);
    // The buttons under the name: the two arrows side by side, end and
    // cancel below.
    const float bx = kNameX;
    for (int row = 0; row < 3; ++row) {
        const float y = 184.0f + 48.0f * row;
        const bool on = selected && b->gridColumn > 15 && b->buttonRow == row;
        const std::uint32_t colour = on ? 0xFFEE64FFu : 0x8090C0FFu;
        if (row == 0) {
            const bool leftArrow = b->gridColumn == 16;
            AL_KinderDrawQuad(on && leftArrow ? colour : 0x8090C0FFu, bx, bx + 48.0f, y, y + 32.0f, 0.54f);
            AL_KinderDrawQuad(on && !leftArrow ? colour : 0x8090C0FFu, bx + 52.0f, bx + 100.0f, y, y + 32.0f, 0.54f);
        } else {
            AL_KinderDrawQuad(colour, bx, bx + 100.0f, y, y + 32.0f, 0.54f);
        }
    }
    for (int row = 0; row < kBoardRows; ++row)
        for (int column = 0; column < kBoardColumns; ++column) {
            const bool on = row == b->gridRow && column == b->gridColumn;
            const float x0 = kGridX + kCell * column, y0 = kGridY + kCell * row;
            Glyph(kGrid.cells[row][column], x0, y0, x0 + 22.0f, y0 + 22.0f, on ? 0xFFFFFF00u : 0xFFFFFFFFu);
        }
    for (int i = 0; i < b->length; ++i)
        Glyph(static_cast<std::uint8_t>(b->name[i]), kNameX + kCell * i, kNameY, kNameX + 22.0f + kCell * i, kNameY + 22.0f,
              0xFFFFFFFFu);
    if (b->caretBlink < 20)
        AL_KinderDrawQuad(0xFFFFFFFFu, 431.0f + kCell * b->cursor, 435.0f + kCell * b->cursor, 130.0f, 156.0f, 0.61f);
}
