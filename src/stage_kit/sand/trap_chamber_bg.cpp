// The trap chamber's rooms and water: the room of a camera, the water level under it,
// the land-view words "BgClip" writes, the background task "BgExec" (the hall's
// pulsing pieces, turning glow sprites and sounds, the sand-pit hiss, the
// animated pools), the fog switch that gives a view under water its fog, and
// the glowing floor tiles of the two tile rooms.
#include "src/stage_kit/sand/trap_chamber_bg.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/view_under_water.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/land.h"

// --- Rooms and water ---

std::uint32_t Stage25RoomOfPoint(float x, float y, float z) {
    // The tests run in order and the first match wins, so this one takes any x once z reaches
    // 1100. Lower bounds are inclusive and upper ones exclusive, so a point on a border goes to
    // the room on its higher side.
    if (z >= 1100.0f) return 0x00400000u;
    if (x >= 1100.0f) return 0x80000000u;
    if (x >= 290.0f && z < -600.0f) return 0x00000008u;
    if (x >= 290.0f && z >= -600.0f && z < -290.0f) return 0x00008000u;
    // Must stay ahead of the 0x4 and 0x2 tests, whose ranges overlap it: x 300, z 700 gives
    // 0x200000 here, while x 300, z 900 falls through to 0x4.
    if (x >= -410.0f && x < 410.0f && z >= 600.0f && z < 870.0f) return 0x00200000u;
    if (x >= 290.0f && z >= 600.0f) return 0x00000004u;
    if (x >= 290.0f && z >= 290.0f && z < 600.0f) return 0x00004000u;
    if (x < -250.0f && z >= 600.0f) return 0x00000002u;
    if (x < -250.0f && z >= 250.0f && z < 600.0f) return 0x00002000u;
    if (x >= -400.0f && z >= 215.0f && y >= -30.0f) return 0x00000020u;
    // There is no upper limit on x, so a point such as (500, 0, 0), which none of the side rooms
    // took, still counts as the hall.
    if (x >= -400.0f && z >= -400.0f && z < 215.0f && y >= -30.0f) return 0x00001000u;
    // Takes the rest, such as points below y -30: (0, -50, 0) gives 0x800 and (0, -50, -700) gives
    // 0x10000. A camera therefore gets a room code wherever it is.
    return z < -600.0f ? 0x00010000u : 0x00000800u;
}

namespace {

struct WaterRect {
    float x0, x1, z0, z1, height; // exclusive below, inclusive above
};
// The first rectangle that holds the point wins, so a small pool must come before the larger one
// around it. At (-770, -770) the first row answers -45; with the two swapped, the second row would
// answer -95. The fourth and fifth rows nest in the same way.
constexpr WaterRect kWater[] = {
    {-820.0f, -720.0f, -820.0f, -720.0f, -45.0f}, {-1010.0f, -690.0f, -1010.0f, -570.0f, -95.0f},
    {-690.0f, 320.0f, -1010.0f, 320.0f, -10.0f},  {750.0f, 850.0f, -850.0f, -750.0f, 10.0f},
    {750.0f, 920.0f, -920.0f, -750.0f, -40.0f},
};

// Returns null for an index out of range and passes on a null table entry, so callers have to test
// the result.
const CameraView* CameraOf(int index) {
    if (index < 0 || index >= kCameraMax) return nullptr;
    return CameraViews[index];
}

const CameraView* CurrentCamera() { return CameraOf(CameraViewIndex); }
// Any index other than 1 counts as screen 0, which keeps the land-view lookups within the two
// words.
int Screen() { return CameraViewIndex == 1 ? 1 : 0; }

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

// A pulsed piece: plain when fully lit, else its materials tinted.
void DrawPiece(qzChunkModel* m, const char* list, float x, float y, float z, int yaw, const std::uint32_t* tint) {
    // The model is tested before the push, and a failed push returns at once, so each push that
    // succeeds meets exactly one pop.
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (qzTexList* l = List(list)) qzTexListSetCurrent(l);
    // Only the alpha byte decides. The hall pulse reaches 0xFF on frames 4 and 5 of its cycle, and
    // there the piece takes the plain cached draw; a null tint takes it on every frame.
    if (tint && (*tint >> 24) != 0xFFu) DrawChunkModelLeadTinted(*tint, m);
    else qzChunkModelDrawCached(m);
    qzMtxPop();
}

void DrawPiece(const char* model, const char* list, float x, float y, float z, int yaw, const std::uint32_t* tint) {
    DrawPiece(Model(model), list, x, y, z, yaw, tint);
}

// These ids are positions in the sound table that TrapChamberLoad installs, so reordering that
// table changes what is heard here.
constexpr int kSeHallBeat = 0x0006;
constexpr int kSeHallHum = 0x0007;
constexpr int kSePitHiss = 0x000A;
constexpr float kHallY = 150.0f;

// The distance is measured in three dimensions from (0, 150, 0), so height counts: a player
// standing at the origin is 150 away, inside the reach of 250 but outside that of 120.
bool NearHall(const EntityData* p, float reach) {
    const float dx = p->pos.x, dy = p->pos.y - kHallY, dz = p->pos.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < reach;
}

// All four sides are exclusive, unlike the water rectangles, which include their upper edges.
bool Inside(float x, float z, float x0, float x1, float z0, float z1) { return x > x0 && x < x1 && z > z0 && z < z1; }

} // namespace

float Stage25WaterLevelAt(float x, float z) {
    for (const WaterRect& r : kWater)
        if (x > r.x0 && x <= r.x1 && z > r.z0 && z <= r.z1) return r.height;
    return kStage25NoWater;
}

float WaterLevelAtCamera() {
    const CameraView* camera = CurrentCamera();
    return camera ? Stage25WaterLevelAt(camera->position.x, camera->position.z) : kStage25NoWater;
}

void Stage25BgClip(Task*) {
    // In one-player play the second word is not touched and keeps its last value.
    const int screens = TwoPlayerMode ? 2 : 1;
    // A screen without a camera keeps the room it had.
    for (int n = 0; n < screens; ++n)
        if (const CameraView* c = CameraOf(n)) LandViewMask[n] = Stage25RoomOfPoint(c->position.x, c->position.y, c->position.z);
}

// --- The background ---

std::uint32_t Stage25PulseColour(std::uint32_t t) {
    // Alpha climbs over frames 0 to 4 as 0, 63, 127, 191, 255, holds 255 on frame 5, then falls in
    // a line to 0 on frame 59; frame 32 gives 27 / 54 * 255, cut to 127. Since f never passes 59,
    // the unsigned subtraction cannot wrap.
    const std::uint32_t f = t % 60u;
    const int alpha = f < 5 ? static_cast<int>(static_cast<float>(f) * 0.25f * 255.0f)
                            : static_cast<int>(static_cast<float>(59 - f) / 54.0f * 255.0f);
    // The colour stays white and only the alpha pulses.
    return (static_cast<std::uint32_t>(alpha) << 24) | 0xFFFFFFu;
}

bool Stage25PitHiss(float x, float y, float z, int* volume) {
    // The volume falls as the player rises from the pit floor: -20 at y -30.1, -52 at y 0 and
    // close to -100 just under y 44.9. It is written only when the answer is true.
    if (!(y >= -30.1f && y < 44.9f)) return false;
    if (!(Inside(x, z, -590.0f, -300.0f, 740.0f, 1030.0f) || Inside(x, z, 300.0f, 590.0f, 740.0f, 1030.0f) ||
          Inside(x, z, 1360.0f, 1440.0f, 300.0f, 680.0f) || Inside(x, z, 1360.0f, 1440.0f, -680.0f, -300.0f)))
        return false;
    *volume = static_cast<int>(-20.0f - (y + 30.1f) * 1.0666667f);
    return true;
}

qzVector Stage25HallCorner(std::uint32_t t, int k, float y) {
    // The angle grows by 64 a frame. At angle 0 the corners 0 to 3 lie at (35.5, 35.5), (-35.5,
    // -35.5), (-35.5, 35.5) and (35.5, -35.5) in x and z, so corners 0 and 1 face each other, as
    // do 2 and 3.
    const std::int32_t a = static_cast<std::int32_t>(t * 64u);
    const float s = qzSinAng(a), c = qzCosAng(a), d = 35.5f;
    // The mask folds any k into the four corners, so an index past 3 wraps round.
    switch (k & 3) {
    case 0: return {d * (c + s), y, d * (c - s)};
    case 1: return {-d * (c + s), y, -d * (c - s)};
    case 2: return {-d * (c - s), y, d * (c + s)};
    default: return {d * (c - s), y, -d * (c + s)};
    }
}

void Stage25BgExec(Task* task) {
    const int players = TwoPlayerMode ? 2 : 1;
    for (int i = 0; i < players; ++i) {
        const EntityData* p = PlayerEntities[i];
        if (!p) continue;
        // Two things must hold: the room word of this player's screen, as Stage25BgClip writes it,
        // names the hall, and the player itself is within reach.
        if (Stage25IsHall(LandViewMask[i]) && NearHall(p, 250.0f)) {
            const std::uint32_t f = Stage25HallFrame(FrameCounter);
            // Two beats 30 frames apart in each 60-frame cycle, taken from the same counter that
            // poses the tree, so sound and motion stay in step.
            if (f == 20 || f == 50) {
                const float point[3] = {0.0f, kHallY, 0.0f};
                SePlayAt(kSeHallBeat, point, nullptr, 0, 8);
                if (NearHall(p, 120.0f)) VibrationStart(i, 1, 2, 0);
            }
            // Four addresses just past the task's own give each corner's hum a pointer of its own,
            // and none equals the task pointer that goes with the pit hiss. They are not
            // dereferenced here.
            const auto* base = reinterpret_cast<const char*>(task);
            for (int k = 0; k < 4; ++k) {
                // Uses the same counter and height as DrawHall, so each hum comes from where its
                // sprite is drawn.
                const qzVector c = Stage25HallCorner(FrameCounter, k, 160.0f);
                const float point[3] = {c.x, c.y, c.z};
                SePlayTimedAt(kSeHallHum, base + k + 1, point, 1, 0, 15);
            }
        }
        int volume = 0;
        if (Stage25PitHiss(p->pos.x, p->pos.y, p->pos.z, &volume)) {
            SePlayTimed(kSePitHiss, task, 1, 0, 10);
            SeSetVolumeOwned(task, -1, volume);
        }
    }
}

std::uint32_t Stage25HallFrame(std::uint32_t t) { return t % 60u; }

namespace {

// The hall's tree, posed by its 60-frame motion at the hall's beat.
void DrawHallTree() {
    // Without its motion the tree is still drawn, unposed; without the tree itself nothing is
    // pushed or drawn.
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("stg25_bg_tree"));
    if (!tree || !qzMtxPush()) return;
    if (qzTexList* l = List("stg25_bg_tex")) qzTexListSetCurrent(l);
    if (const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("stg25_bg_tree_motion")))
        qzObjectDrawMotion(tree, motion, static_cast<float>(Stage25HallFrame(FrameCounter)));
    else
        qzObjectDraw(tree);
    qzMtxPop();
}

void DrawHall(const std::uint32_t* pulse) {
    DrawPiece("stg25_bg_piece1", "stg25_bg_tex", 0.0f, 200.0f, 0.0f, 0, pulse);
    DrawPiece("stg25_bg_piece2", "stg25_bg_tex", 0.0f, 80.0f, 0.0f, 0, pulse);
    DrawPiece("stg25_bg_piece3", "stg25_bg_tex", 0.0f, 0.0f, 0.0f, 0x2000, pulse);
    DrawHallTree();
    // Takes no tint, so it never pulses. Its angle is the same counter times 64 that
    // Stage25HallCorner uses, so it turns at the rate of the glow sprites.
    DrawPiece("stg25_bg_piece4", "stg25_bg_tex", 0.0f, 0.0f, 0.0f, static_cast<int>(FrameCounter * 64u), nullptr);
    for (int k = 0; k < 4; ++k) {
        const qzVector c = Stage25HallCorner(FrameCounter, k, 160.0f);
        GlowSpriteDraw(&c);
    }
}

void DrawWater(const char* model, float x, float z) {
    qzChunkModel* surface = Model(model);
    if (!surface) return;
    // Edits the loaded model in place: the top two bits stay and the low 14 become the animation
    // frame, 0 to 13. At counter 30 a word of 0xC005 becomes 0xC002.
    if (std::uint16_t* word = Stage16TextureWord(surface))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (FrameCounter % 14u));
    DrawPiece(surface, "stg25_water", x, 0.0f, z, 0, nullptr);
}

// With no camera the answer is true, which drops the water surfaces and turns the fog on. Outside
// the pools the level is -20000, so in practice the result rests on CheckViewUnderWater.
bool ViewUnderWater(float w) {
    const CameraView* camera = CurrentCamera();
    return !camera || w > camera->position.y || CheckViewUnderWater(w) == 1;
}

} // namespace

void TrapChamberBgDraw(bool twin) {
    const std::uint32_t code = LandViewMask[Screen()];
    // One colour serves all the pieces of the frame, so they brighten and fade together.
    const std::uint32_t pulse = Stage25PulseColour(FrameCounter);
    if (Stage25IsHall(code) || (twin && code == 0x8000u)) DrawHall(&pulse);
    // Room 0x200000 lies between rooms 0x2 and 0x4, so it draws the piece of both, while each side
    // room draws only its own.
    if (code == 0x2u || code == 0x200000u) DrawPiece("stg25_bg_piece5", "stg25_bg_tex", -470.0f, -30.0f, 860.0f, 0, &pulse);
    if (code == 0x4u || code == 0x200000u)
        DrawPiece("stg25_bg_piece5", "stg25_bg_tex", 470.0f, -30.0f, 860.0f, -0x4000, &pulse);
    if (code == 0x200000u) DrawPiece("stg25_bg_piece6", "stg25_bg_tex", 0.0f, -130.0f, 785.0f, 0, &pulse);
    if (code == 0x400000u) DrawPiece("stg25_bg_piece7", "stg25_bg_tex", -160.0f, 100.0f, 1330.0f, 0, &pulse);
    if (code == 0x80000000u) {
        DrawPiece("stg25_bg_piece6", "stg25_bg_tex", 1400.0f, -30.0f, 0.0f, 0x4000, &pulse);
        DrawPiece("stg25_bg_piece8", "stg25_bg_tex", 1400.0f, -30.0f, 480.0f, 0, &pulse);
        DrawPiece("stg25_bg_piece9", "stg25_bg_tex", 1400.0f, -30.0f, -480.0f, 0, &pulse);
    }
    // The pieces above are drawn either way; only the water surfaces below are left out when the
    // view is under water.
    if (ViewUnderWater(WaterLevelAtCamera())) return;
    if (code == 0x1000u || code == 0x800u) DrawWater("stg25_water1", -200.0f, -200.0f);
    if (code == 0x10000u) DrawWater("stg25_water2", -770.0f, -770.0f);
    if (code == 0x8u) DrawWater("stg25_water3", 800.0f, -800.0f);
}

void TrapChamberFogSwitch(FogRecord* fog) {
    if (ViewUnderWater(WaterLevelAtCamera())) {
        FogSuppressed = 0;
        FogApply(fog);
    } else {
        qzFogSuppress();
    }
}

// --- Drawing ---

void ModelDrawGlow(std::uint32_t colour, qzChunkModel* model) {
    if (!model) return;
    // The flags and the render words are global, so they are saved here and the glow settings stay
    // out of later draws.
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0xB00u;
    if (colour != 0xFFFFFFFFu) DrawChunkModelLeadTinted(colour, model);
    else qzChunkModelDrawCached(model);
    // Swaps the top six attribute bits of the material left current by the draw and keeps the
    // lower 26, so it has to follow the draw.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0xFC000000u) | 0x94000000u;
    qzControlFlags = flags;
    // Word 0 leaves with this fixed value whatever it held on entry; words 1 and 2 get their old
    // values back. Callers cannot count on word 0 being preserved.
    RenderStateWords[0] = 0x2500u;
    RenderStateWords[1] = words[1];
    RenderStateWords[2] = words[2];
    (void)words[0];
}

void GlowSpriteDraw(const qzVector* position) {
    if (!position || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, position->x, position->y, position->z);
    // Only the camera's y angle is used, so the sprite turns to face the view but does not tilt
    // with it.
    if (const CameraView* camera = CurrentCamera(); camera && camera->angles.y) qzMtxRotYOrTop(nullptr, camera->angles.y);
    const std::uint32_t f = FrameCounter & 63u;
    // The library's tables hold 32-bit pointers.
    const auto* lists = static_cast<const platform::Ptr32<qzTexList>*>(DataLibGetSymbol("stg25_glow_texlists"));
    // Both tables are indexed by the 0 to 63 frame without a bounds check, so each needs 64
    // entries. A null model entry is ignored by ModelDrawGlow.
    const auto* models = static_cast<const platform::Ptr32<qzChunkModel>*>(DataLibGetSymbol("stg25_glow_models"));
    if (lists && lists[f]) qzTexListSetCurrent(lists[f].get());
    if (models) ModelDrawGlow(0xA0C0A0A0u, models[f].get());
    qzMtxPop();
}

void RotateOffsetXZ(qzVector* out, std::int16_t angle, float a, float b) {
    // The inputs a and b are copies, so a caller may pass the x and z of the same vector it
    // receives the result in. Angle 0 gives them back unchanged.
    const float c = qzCosAng(angle), s = qzSinAng(angle);
    out->x = c * a + s * b;
    out->z = c * b - s * a;
}

// --- Floor tiles ---

const std::uint8_t kStage25FloorPhase[24] = {0, 1, 2, 3, 3, 2, 1, 0, 1, 2, 3, 0, 0, 3, 2, 1, 0, 1, 2, 3, 3, 2, 1, 0};

float Stage25FloorBrightness(int phase, std::uint32_t t) {
    // Each phase step shifts the 180-frame cycle by 60, so phase 3 lands on the same point as
    // phase 0.
    const std::uint32_t e = (t + static_cast<std::uint32_t>(phase) * 60u) % 180u;
    float f = 0.0f;
    // Brightness reaches 1.0 at frames 4 and 5, is 0.5 at frame 62 and sinks to the floor of 0.2
    // from frame 97 until the cycle restarts.
    if (e < 5) f = static_cast<float>(e) * 0.25f;
    else if (e < 120) f = static_cast<float>(119 - e) / 114.0f;
    return f < 0.2f ? 0.2f : f;
}

std::uint32_t FloorPulseColour(float f) {
    // Blends from a dim reddish tone to white. Brightness 1.0 gives 255 in each channel and 0.2
    // gives about 115, 99, 91. f must stay within 0 to 1, or a channel could spill into its
    // neighbour.
    const auto r = static_cast<std::uint32_t>(255.0f * f + 80.0f * (1.0f - f));
    const auto g = static_cast<std::uint32_t>(255.0f * f + 60.0f * (1.0f - f));
    const auto b = static_cast<std::uint32_t>(255.0f * f + 50.0f * (1.0f - f));
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// A floor tile: its colour always has full alpha, so unlike the pulsed pieces
// it is tinted whenever its model leads with a material.
void Stage25FloorTileDraw(std::uint32_t colour, qzChunkModel* model) {
    if (model) DrawChunkModelLeadTinted(colour, model);
}

namespace {

void DrawTile(const char* model, const char* list, float x, float y, float z, int yaw, std::uint32_t colour) {
    qzChunkModel* m = Model(model);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (yaw) qzMtxRotYOrTop(nullptr, yaw);
    if (qzTexList* l = List(list)) qzTexListSetCurrent(l);
    Stage25FloorTileDraw(colour, m);
    qzMtxPop();
}

} // namespace

void Stage25FloorDisplay(Task*) {
    const std::uint32_t code = LandViewMask[Screen()];
    // Leaves before the control flags are changed, so this path has nothing to restore.
    if (code != 0x200000u && code != 0x80000000u) return;
    static const char* const kTiles[3] = {"stg25_tile0", "stg25_tile1", "stg25_tile2"};
    static const char* const kTileLists[3] = {"stg25_tile0_tex", "stg25_tile1_tex", "stg25_tile2_tex"};
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= 0x2400u;
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 8; ++i) {
            // The rows use the tile models in reverse: row 0 takes tile 2 and row 2 takes tile 0.
            const int model = 2 - v;
            const std::uint32_t colour = FloorPulseColour(Stage25FloorBrightness(kStage25FloorPhase[v * 8 + i], FrameCounter));
            // Both rooms share one 3 by 8 layout, laid along x here and along z, turned by 0x4000,
            // in the other. The middle row falls on z 785 here (730 + 55) and on x 1400 there
            // (1345 + 55), in line with the piece6 model of each room.
            if (code == 0x200000u)
                DrawTile(kTiles[model], kTileLists[model], static_cast<float>(i) * 31.25f - 125.0f, -130.0f,
                         static_cast<float>(v) * 55.0f + 730.0f, 0, colour);
            else
                DrawTile(kTiles[model], kTileLists[model], static_cast<float>(v) * 55.0f + 1345.0f, -30.0f,
                         125.0f - static_cast<float>(i) * 31.25f, 0x4000, colour);
        }
    qzControlFlags = flags;
}
