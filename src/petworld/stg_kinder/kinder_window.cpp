// The kindergarten's windows: their sprite pieces (frames, decorations, board
// tiles and borders), their tasks and the buttons' swell.
#include "src/petworld/stg_kinder/kinder_window.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_pmessage.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"

#include <algorithm>

// Windows are turned into lists of sprite pieces cut from this table and drawn through the menu's
// sprite call. A creator copies a window record into a child task of the room; the display builds
// the pieces afresh from that record, and AL_KinderDrawPieces draws them in order. Only buttons
// have a step of their own, which compares the room's selection byte with the button's id. The
// code below picks parts by literal index (0 to 4 for frames, 7 to 16 for boards, 17 for the
// mark), so the order of the rows must not change.
const KinderSpritePart AL_KinderSpriteParts[kKinderSpriteParts] = {
    {16, 16, 168, 8, 183, 23, 0, 0x22},     {16, 16, 192, 8, 207, 23, 0, 0x22},
    {16, 16, 168, 32, 183, 47, 0, 0x22},    {16, 16, 192, 32, 207, 47, 0, 0x22},
    {1, 1, 176, 15, 183, 23, 0, 0x22},      {24, 24, 224, 0, 247, 23, 0, 0x22},
    {16, 16, 176, 232, 192, 248, 0, 0x20},  {24, 24, 8, 120, 32, 144, 0, 0x22},
    {24, 24, 40, 120, 64, 144, 0, 0x22},    {24, 24, 8, 152, 32, 176, 0, 0x22},
    {24, 24, 40, 152, 64, 176, 0, 0x22},    {1, 8, 41, 121, 45, 128, 0, 0x22},
    {8, 1, 9, 153, 16, 157, 0, 0x22},       {8, 8, 72, 152, 80, 160, 0, 0},
    {8, 8, 72, 168, 80, 176, 0, 0},         {64, 64, 88, 120, 152, 184, 0, 0},
    {48, 48, 168, 120, 216, 168, 0, 0x20},  {24, 24, 112, 184, 136, 208, 1, 0x20},
    {16, 16, 152, 96, 168, 112, 1, 0},      {1, 16, 176, 96, 192, 112, 1, 0},
};

namespace {

// A part placed at (x, y), its size times the scales.
KinderPiece Part(int part, float x, float y, float sx, float sy, std::uint32_t colour, float depth) {
    // The index is not checked here; callers pass a valid part. The texel rectangle stays whole
    // whatever the scale, so a part 1 pixel wide or high can be stretched by giving the length
    // wanted as its scale.
    const KinderSpritePart& p = AL_KinderSpriteParts[part];
    return {part, x, y, p.width * sx, p.height * sy, static_cast<float>(p.u0), static_cast<float>(p.v0),
            static_cast<float>(p.u1), static_cast<float>(p.v1), colour, depth};
}

void PanelDisplay(Task* task) {
    // The pieces are not kept between frames, so a change made to the record through
    // AL_KinderPanelOf shows at the next display.
    if (const KinderPanelWindow* w = AL_KinderPanelOf(task)) {
        std::vector<KinderPiece> pieces;
        AL_KinderPanelPieces(*w, pieces);
        AL_KinderDrawPieces(pieces);
    }
}
void ButtonDisplay(Task* task) {
    if (const KinderButtonWindow* w = AL_KinderButtonOf(task)) {
        std::vector<KinderPiece> pieces;
        AL_KinderButtonPieces(*w, pieces);
        AL_KinderDrawPieces(pieces);
    }
}
void BoardDisplay(Task* task) {
    if (const KinderBoardWindow* w = AL_KinderBoardOf(task)) {
        std::vector<KinderPiece> pieces;
        AL_KinderBoardPieces(*w, pieces);
        AL_KinderDrawPieces(pieces);
    }
}

template <typename T>
void Release(Task* task) {
    // Frees the record with the type it was made with. The address of this function also serves as
    // the type tag that the AL_Kinder...Of lookups compare.
    KinderDelete(static_cast<T*>(task->work4));
    task->work4 = nullptr;
}

void ButtonExec(Task* task) {
    AL_KinderButtonStep(AL_KinderButtonOf(task));
}

// The task gets its own copy of the record, so callers can pass a temporary. A null exec makes a
// window that is only drawn.
template <typename T>
Task* Create(Task* parent, TaskFunc exec, TaskFunc display, const T& record) {
    if (!parent) return nullptr;
    Task* task = TaskCreateChild(0, exec, parent);
    if (!task) return nullptr;
    task->work4 = KinderNew<T>(record);
    if (!task->work4) {
        // The destructor slot is filled in only after the record exists, so a task that got no
        // memory is deleted without running Release.
        TaskDelete(task);
        return nullptr;
    }
    task->destructor = Release<T>;
    task->displayAfterSorted = display;
    return task;
}

} // namespace

void AL_KinderFramePieces(const KinderWindowRect& r, float m, float sx, float sy, std::uint32_t colour,
                          float depth, std::vector<KinderPiece>& out) {
    // Size with the margin on both sides: a 100 by 60 rectangle with margin 2 becomes 104 by 64.
    const float W = r.width + 2.0f * m, H = r.height + 2.0f * m;
    float left = r.x - m, top = r.y - m;
    if (sx != 1.0f || sy != 1.0f) {
        // Scales about the rectangle's centre. With W = 104 and a scale of 1.1 the left edge lies
        // 57.2 left of the centre instead of 52. At scale 1 this would equal the plain corner
        // above.
        left = r.x + r.width / 2.0f - sx * W / 2.0f;
        top = r.y + r.height / 2.0f - sy * H / 2.0f;
    }
    out.push_back(Part(0, left, top, sx, sy, colour, depth));
    out.push_back(Part(1, left + (W - 16.0f) * sx, top, sx, sy, colour, depth));
    // The lower corners start 0.4 early and are a little taller. With H = 60 at scale 1 they run
    // from 43.6 to 59.92, which still ends at the frame's edge.
    const float lowY = top + (H - 16.0f) * sy - 0.4f;
    // From the lower corners on the y scale is a hair larger, so the bands
    // meet the corners without a seam.
    const float sy2 = sy + 0.02f;
    out.push_back(Part(3, left + (W - 16.0f) * sx, lowY, sx, sy2, colour, depth));
    out.push_back(Part(2, left, lowY, sx, sy2, colour, depth));
    // Part 4 is 1 by 1, so its scales are the band's size in pixels. The band starts at 15 and
    // ends at W - 15, one pixel under each 16-pixel corner; W has to be above 30 for it to have
    // any width.
    out.push_back(Part(4, left + 15.0f * sx, top, sx * (W - 30.0f), sy2 * 16.0f, colour, depth));
    out.push_back(Part(4, left + 15.0f * sx, top + sy * (H - 16.0f), sx * (W - 30.0f), sy2 * 16.0f, colour, depth));
    const float middle = sy2 * (H - 30.0f);
    // Fills the full width between the two bands: with H = 60 it runs from 15 to 45.6 and overlaps
    // the lower band, which starts at 44. A frame 30 high or less needs no middle, as its corners
    // and bands already meet.
    if (middle > 0.0f) out.push_back(Part(4, left, top + 15.0f * sy, W * sx, middle, colour, depth));
}

void AL_KinderPanelPieces(const KinderPanelWindow& w, std::vector<KinderPiece>& out) {
    AL_KinderFramePieces(w.rect, 0.0f, 1.0f, 1.0f, w.rect.colour, w.rect.depth, out);
    const KinderDecoration& d = w.decoration;
    // A part of -1, the default, leaves the panel with its frame alone; the check also guards the
    // table index below.
    if (d.part < 0 || d.part >= kKinderSpriteParts) return;
    const KinderSpritePart& p = AL_KinderSpriteParts[d.part];
    // Flag 0x20 decides whether the part takes the decoration's colour: part 5 (0x22) does, while
    // part 13 (0) is handed 0.
    const std::uint32_t colour = (p.flags & 0x20) ? d.colour : 0u;
    const KinderWindowRect& r = w.rect;
    if (d.atCorners) {
        const float z = r.depth + 0.1f;
        // Uses the part's own size without d.scale, so the decorations sit flush in the corners at
        // scale 1. Part 5, 24 wide, on a panel at x 100 and 200 wide goes to 276.
        const float right = r.x + r.width - p.width, bottom = r.y + r.height - p.height;
        out.push_back(Part(d.part, r.x, r.y, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, right, r.y, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, right, bottom, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, r.x, bottom, d.scale, d.scale, colour, z));
    } else {
        const float z = r.depth + 0.5f;
        // These points are screen positions, not offsets from the panel, so moving the panel's
        // rectangle does not move them.
        out.push_back(Part(d.part, d.x1, d.y1, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, d.x2, d.y1, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, d.x1, d.y2, d.scale, d.scale, colour, z));
        out.push_back(Part(d.part, d.x2, d.y2, d.scale, d.scale, colour, z));
    }
}

void AL_KinderButtonPieces(const KinderButtonWindow& w, std::vector<KinderPiece>& out) {
    if (!w.selected) {
        AL_KinderFramePieces(w.rect, 0.0f, w.scale, w.scale, w.rect.colour, w.rect.depth, out);
        return;
    }
    // The white frame is 2 pixels larger all round and a hair behind, so it shows as a rim about
    // the highlight. Both use the same scale and centre and swell together. The button's own
    // colour is not used while it is selected.
    AL_KinderFramePieces(w.rect, 2.0f, w.scale, w.scale, 0xFFFFFFFFu, w.rect.depth - 0.001f, out);
    AL_KinderFramePieces(w.rect, 0.0f, w.scale, w.scale, w.source.highlight, w.rect.depth, out);
}

void AL_KinderBoardPieces(const KinderBoardWindow& w, std::vector<KinderPiece>& out) {
    // Clamped because the kind picks both the tile part (13 to 15) and an entry of the three
    // border colours.
    const int kind = std::clamp(w.kind, 0, 2);
    const int tile = 13 + kind;
    const float size = kind == 2 ? 64.0f : 8.0f;
    const KinderWindowRect& r = w.rect;
    const KinderSpritePart& t = AL_KinderSpriteParts[tile];
    const float right = r.x + r.width, bottom = r.y + r.height;
    const float firstX = r.x + (kind == 2 ? 4.0f : 0.0f);
    const bool small = kind != 2;
    for (float ty = r.y; ty < bottom; ty += size) {
        // The exact comparison holds because the loop starts from r.y itself. The second test
        // finds the last row, whether it fits or overhangs.
        const bool edgeRow = ty == r.y || ty + size >= bottom;
        for (float tx = firstX; tx < right; tx += size) {
            const bool edgeColumn = tx == firstX || tx + size >= right;
            // The border's corners cover the corner tiles.
            if (small && edgeRow && edgeColumn) continue;
            KinderPiece p = Part(tile, tx, ty, 1.0f, 1.0f, 0xFFFFFFFFu, r.depth - 0.01f);
            if (small) {
                p.u1 -= 1.0f;
                p.v1 -= 1.0f;
            }
            // A tile that overhangs the board is cut to what is left.
            const float texelsPerPixelU = (p.u1 - p.u0) / t.width, texelsPerPixelV = (p.v1 - p.v0) / t.height;
            // The texels are cut in the same ratio as the pixels, so the pattern is not squashed.
            // On a kind 0 board at x 0 and 100 wide, the last column starts at 96 and keeps 4 of
            // its 8 pixels; its u range of 72 to 79 ends at 72 + 4 * 0.875 = 75.5.
            if (tx + size > right) {
                p.width = right - tx;
                p.u1 = p.u0 + p.width * texelsPerPixelU;
            }
            if (ty + size > bottom) {
                p.height = bottom - ty;
                p.v1 = p.v0 + p.height * texelsPerPixelV;
            }
            out.push_back(p);
        }
    }
    constexpr std::uint32_t kBorder[3] = {0xFFFF1DA7u, 0xFF0050A7u, 0xFF988E00u};
    const std::uint32_t c = kBorder[kind];
    const float z = r.depth;
    // At 0.93 a 24-pixel corner is 22.32 wide, so the right and lower ones are nudged outwards to
    // stay near the edge: part 8 starts 23 left of the right edge and ends 0.68 short of it.
    out.push_back(Part(7, r.x - 0.1f, r.y - 0.1f, 0.93f, 0.93f, c, z));
    out.push_back(Part(8, r.x + r.width - 24.0f - 0.1f + 1.1f, r.y - 0.1f, 0.93f, 0.93f, c, z));
    out.push_back(Part(10, r.x + r.width - 24.0f - 0.1f + 1.3f, r.y + r.height - 24.0f - 0.1f + 1.3f, 0.93f, 0.93f,
                       c, z));
    out.push_back(Part(9, r.x, r.y + r.height - 24.0f - 0.1f + 1.3f, 0.93f, 0.93f, c, z));
    // The strips are stretched from parts 1 pixel wide (11) or high (12) and begin under the
    // corners, at 16 and 21 against their 22.32, so no gap shows. The board must be wider than 32
    // and higher than 42 for them to have a length.
    out.push_back(Part(11, r.x + 16.0f, r.y, r.width - 32.0f, 1.0f, c, z));
    out.push_back(Part(11, r.x + 16.0f, r.y + r.height - 5.0f, r.width - 32.0f, 1.0f, c, z));
    out.push_back(Part(12, r.x, r.y + 21.0f, 1.0f, r.height - 42.0f, c, z));
    out.push_back(Part(12, r.x + r.width - 5.0f, r.y + 21.0f, 1.0f, r.height - 42.0f, c, z));
    if (kind == 2) out.push_back(Part(16, r.x + r.width / 2.0f - 32.0f, r.y + 8.0f, 1.0f, 1.0f, 0xFFFFFFFFu, z));
}

void AL_KinderDrawPieces(const std::vector<KinderPiece>& pieces) {
    // The blend mode and sprite colour are globals shared with the menu drawing, so both are put
    // back after the last piece.
    const int savedBlend = AL_MenuBlendMode;
    const std::uint32_t savedColour = AL_MenuSpriteColour;
    AL_MenuBlendMode = 0;
    for (const KinderPiece& p : pieces) {
        // The texels come from the piece and not from the table, so a cut board tile draws as cut;
        // only the texture number is looked up by part.
        const AL_MenuSprite sprite = {0,    p.width, p.height, p.u0, p.v0, p.u1, p.v1, AL_KinderAdTex,
                                      AL_KinderSpriteParts[p.part].texture};
        AL_MenuSpriteColour = p.colour;
        AL_MenuDrawSpriteRect(&sprite, p.x, p.y, p.x + p.width, p.y + p.height, p.depth);
    }
    AL_MenuSpriteColour = savedColour;
    AL_MenuBlendMode = savedBlend;
}

Task* AL_KinderPanelCreate(Task* parent, const KinderWindowRect& rect, const KinderDecoration& decoration) {
    return Create(parent, nullptr, PanelDisplay, KinderPanelWindow{rect, decoration});
}

Task* AL_KinderButtonCreate(Task* parent, int id, const KinderWindowRect& rect, const KinderSelection* source) {
    KinderButtonWindow b;
    b.rect = rect;
    b.id = static_cast<std::int8_t>(id);
    if (source) b.source = *source;
    // A button made under the cursor starts out selected with no amplitude, so it shows its
    // highlight at once without swelling. The source is copied but its selection pointer still
    // refers to the room's byte, which must outlive the button.
    b.selected = b.source.selection && *b.source.selection == b.id;
    return Create(parent, ButtonExec, ButtonDisplay, b);
}

Task* AL_KinderLabelButtonCreate(Task* parent, int id, const KinderWindowRect& rect,
                                 const KinderSelection* source, const char* text) {
    Task* button = AL_KinderButtonCreate(parent, id, rect, source);
    if (!button) return nullptr;
    KinderPMessageDesc d;
    // Without a selection byte the text is not asked to light up and keeps its grey.
    d.flags = kKinderPMsgCentred | kKinderPMsgLiteral | kKinderPMsgShrink | (source && source->selection ? kKinderPMsgLit : 0);
    d.lightValue = static_cast<std::uint8_t>(id);
    d.selection = source ? source->selection : nullptr;
    d.x = rect.x + rect.width / 2.0f;
    d.y = rect.y + rect.height / 2.0f;
    d.depth = rect.depth + 0.02f;
    d.colour = 0xFF595959u;
    d.litColour = 0xFFFFFFFFu;
    d.scale = 1.0f;
    d.widthLimit = rect.width;
    d.text = text;
    // The text is a child of the room, not of the button, and its task is not handed back, so
    // ending the button alone does not end the text.
    AL_KinderPMessageCreate(parent, d);
    return button;
}

Task* AL_KinderBoardCreate(Task* parent, int kind, const KinderWindowRect& rect) {
    return Create(parent, nullptr, BoardDisplay, KinderBoardWindow{rect, kind});
}

// The work is cast only when the destructor is the one Create set for this type; a task of another
// kind, or null, gives null. Replacing a window's destructor would therefore hide its record from
// its own display.
KinderPanelWindow* AL_KinderPanelOf(Task* task) {
    return task && task->destructor == Release<KinderPanelWindow> ? static_cast<KinderPanelWindow*>(task->work4)
                                                                  : nullptr;
}
KinderButtonWindow* AL_KinderButtonOf(Task* task) {
    return task && task->destructor == Release<KinderButtonWindow> ? static_cast<KinderButtonWindow*>(task->work4)
                                                                   : nullptr;
}
KinderBoardWindow* AL_KinderBoardOf(Task* task) {
    return task && task->destructor == Release<KinderBoardWindow> ? static_cast<KinderBoardWindow*>(task->work4)
                                                                  : nullptr;
}

void AL_KinderButtonStep(KinderButtonWindow* b) {
    // While frozen, even a change of selection waits; it is noticed on the first step after the
    // freeze.
    if (!b || StageFrozen) return;
    const bool equal = b->source.selection && *b->source.selection == b->id;
    if (!b->selected) {
        if (equal) {
            b->selected = true;
            // The swell starts here but first shows on the next step, since this one returns. It
            // comes only when the selection arrives, not while it stays.
            b->amplitude = 0.1f;
        }
        return;
    }
    if (b->amplitude > 0.0f) {
        b->angle += 0x2000;
        b->scale = 1.0f + b->amplitude * qzSinAng(b->angle);
        // The swing starts at up to 0.1 either side of 1 and loses a tenth per step. It falls
        // below 0.01 on the 22nd step, where the scale is set to exactly 1 so that
        // AL_KinderFramePieces takes its unscaled path again.
        b->amplitude *= 0.9f;
        if (b->amplitude < 0.01f) {
            b->angle = 0;
            b->amplitude = 0.0f;
            b->scale = 1.0f;
        }
    }
    // Tested after the swell, so a button left in mid-swing drops straight back to scale 1. The
    // amplitude may keep a rest, but it is not read while unselected and is set anew at the next
    // selection.
    if (!equal) {
        b->scale = 1.0f;
        b->angle = 0;
        b->selected = false;
    }
}

void AL_KinderDrawMark(float x, float y, float depth, float scale) {
    // The point is the mark's top-left corner, so scaling grows it right and down: at 0.5 the
    // 24-pixel part covers 12 by 12 from (x, y).
    AL_KinderDrawPieces({Part(17, x, y, scale, scale, 0xFFFFFFFFu, depth)});
}
