// The title screen (menu row 0, "alphaTitle"): a scrolling picture background,
// 64 rising light particles, the logo zooming in from three times its size and
// a blinking press-start picture; dimmed behind the menus once the front end
// moves on. Also the alternate title of row 20, which no mode shows.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/stage/stage_frame.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs and draws the title screen, and keeps the small task of an alternate title.
// AlphaTitleTaskCreate registers the work block and resets the state; after that Exec advances the
// animation each frame and Display queues sprites from what Exec left. The mode handlers steer it
// through AlphaTitle and the zoom functions, and because the front-end hook runs the tasks before
// the dispatcher, Exec sees a handler's change on the next frame. Textures follow the row's load
// and free instead, guarded by the loaded word.
AlphaTitleWork AlphaTitle;
AlphaTitleState AlphaTitleAnim;

namespace {

constexpr const char* kSource = "advertise/alpha_title";
constexpr int kCells = 12;
constexpr int kParticles = 64;
constexpr int kZoomFrames = 150;
// Brightness the screen settles at while shown, indexed by pressStartVisible: 0.3 behind the
// menus, 1.0 on the title itself.
constexpr float kDimTargets[2] = {0.3f, 1.0f};

struct Particle {
    std::int32_t active;
    std::int32_t cell;
    float x, y, z;
    float dx, dy, dz;
    float scale;
};
static_assert(sizeof(Particle) == 36);
Particle g_particles[kParticles];

// {width, height, pivot x, pivot y, u min, v min, u max, v max, picture, 0}
constexpr qzSpritePart kCellTable[kCells] = {
    {255, 63, 0, 0, 0, 0, 256, 256, 1, 0},     // notice
    {256, 256, 0, 0, 0, 0, 256, 256, 3, 0},    // background
    {256, 256, 0, 0, 0, 0, 256, 256, 4, 0},
    {256, 256, 0, 0, 0, 0, 256, 256, 5, 0},
    {256, 256, 0, 0, 0, 0, 256, 256, 6, 0},
    {256, 256, 0, 0, 0, 0, 256, 256, 7, 0},
    {256, 256, 0, 0, 0, 0, 256, 256, 8, 0},
    {256, 128, 0, 0, 0, 0, 256, 256, 2, 0},    // logo
    {255, 31, 0, 0, 0, 0, 256, 256, 0, 0},     // press start
    {63, 63, 31, 31, 0, 0, 256, 256, 9, 0},    // particles
    {63, 63, 31, 31, 0, 0, 256, 256, 10, 0},
    {63, 63, 31, 31, 0, 0, 256, 256, 11, 0},
};
// Top-left corners of cells 1 to 6, which tile one picture 640 wide and 1024 high: a 512-square
// cell and two 128 by 256 cells side by side, twice. The scroll wraps at that same height, so the
// seam does not show.
constexpr float kBackground[6][2] = {{0, 0}, {512, 0}, {512, 256}, {0, 512}, {512, 512}, {512, 768}};
constexpr int kCellNotice = 0;
constexpr int kCellLogo = 7;
constexpr int kCellPressStart = 8;
constexpr float kBandDepth = -20000.0f; // farther than the background cells

qzSpritePart* g_cells; // a low-arena copy: sprites point at it with 32-bit pointers
qzTexList* g_list;
QXVTexBinding* g_bands[2];
std::int32_t g_bandY[2];
QXVTexBinding* g_pressStart;
int g_pressStartWidth;
std::int32_t g_end;

constexpr const char* kPressStartFiles[4] = {
    "QXV\\pressstartFIGS\\pressstart_fr.dds", "QXV\\pressstartFIGS\\pressstart_es.dds",
    "QXV\\pressstartFIGS\\pressstart_ge.dds", "QXV\\pressstartFIGS\\pressstart_it.dds"};
constexpr int kPressStartWidths[4] = {340, 255, 280, 250};

float Aspect() { return (ScreenWidth / 640.0f) / (ScreenHeight / 480.0f); }

void Queue(int cell, float x, float y, float z, float scale, int flags) {
    MenuPartQueue(g_list, g_cells, cell, x, y, z, scale, scale, 0, flags);
}

void ColourSet(float value) {
    for (float& c : ConstantColor) c = value;
}

// Places a particle at height y with a random cell (9 to 11), x (-120 to 679), upward speed (0 to
// 5) and scale (0.2 to about 1.2). Speed 0 would never leave the screen, and speed 2 equals the
// background's scroll; both leave the particle inactive, so Exec draws new values for it on its
// next pass.
void ParticlePlace(Particle& p, float y) {
    p.active = 1;
    p.cell = 9 + platform::crt::Rand() % 3;
    p.x = static_cast<float>(platform::crt::Rand() % 800 - 120);
    p.y = y;
    p.z = -8000.0f;
    p.dx = 0.0f;
    p.dz = 0.0f;
    p.dy = -static_cast<float>(platform::crt::Rand() % 6);
    p.scale = static_cast<float>(platform::crt::Rand() & 255) / 256.0f + 0.2f;
    if (p.dy == -2.0f || (p.dx == 0.0f && p.dy == 0.0f)) p.active = 0;
}

// Clears the work block but carries the loaded word over: without it AlphaTitleFree would return
// early and the textures would stay allocated. The particles start spread over the screen height
// rather than all at the bottom.
void ScreenReset() {
    const std::int32_t loaded = AlphaTitle.loaded;
    AlphaTitle = {};
    AlphaTitle.loaded = loaded;
    AlphaTitleAnim = {0.0f, 0.0f, 1.0f, 0, 0, 0};
    platform::crt::Srand(FrameCounter);
    for (Particle& p : g_particles) ParticlePlace(p, static_cast<float>(platform::crt::Rand() % 480));
}

void Exec(Task* task) {
    if (g_end) {
        TaskDelete(task);
        return;
    }
    AlphaTitleState& a = AlphaTitleAnim;
    if (a.zoom) {
        ++a.zoomCounter;
        // Shrinks linearly from nearly 3 to 1: counter 75 gives 75 * 2 / 150 + 1 = 2, and counter
        // 150 gives exactly 1.
        a.logoScale = static_cast<float>(kZoomFrames - a.zoomCounter) * (3.0f - 1.0f) / kZoomFrames + 1.0f;
        ValueApproachStep(&a.logoAlpha, 1.0f, 1.0f / 60.0f);
        AlphaTitle.ready = 1;
        if (a.zoomCounter >= kZoomFrames) {
            // The background appears at full brightness in one step on the frame the zoom ends,
            // while the fade manager is set to white at level 255.
            a.displayAlpha = 1.0f;
            a.zoom = 0;
            AlphaTitle.ready = 0;
            fadeManagerWork.colour = 0xFFFFFFFFu;
            fadeManagerWork.active = 0;
            fadeManagerLevel = 255;
            fadeManagerHold = 7;
        }
    } else {
        a.scroll -= 2;
        if (a.scroll < 0) a.scroll += 1024;
        AlphaTitle.ready = 0;
        const float target = AlphaTitle.shown ? kDimTargets[AlphaTitle.pressStartVisible ? 1 : 0] : 0.0f;
        if (ValueApproachStep(&a.displayAlpha, target, 1.0f / 30.0f)) {
            AlphaTitle.ready = 1;
            AlphaTitle.blink = 0;
        }
        a.logoAlpha = a.displayAlpha;
    }
    // During the zoom displayAlpha is 0, so the particles stand still until the background
    // appears.
    if (a.displayAlpha == 0.0f) return;
    for (Particle& p : g_particles) {
        if (p.active) {
            p.x += p.dx;
            p.y += p.dy;
            p.z += p.dz;
            if (p.x < -120.0f || p.x > 760.0f || p.y < -120.0f || p.y > 600.0f) p.active = 0;
        } else {
            // Respawns just on the lower limit: 600 passes the range test above, which rejects
            // only values beyond it.
            ParticlePlace(p, 600.0f);
        }
    }
}

// Draws the two bands stretched to the window's width, then moves both up by one. At 16:9 the
// factor is 1.333, so a band starts at x -106.7 and is 853.3 wide and 682.7 high.
void WideBandsDraw() {
    const float factor = Aspect();
    for (int i = 0; i < 2; ++i)
        if (g_bands[i])
            MenuPictureListAdd(-(factor - 1.0f) * 320.0f, static_cast<float>(g_bandY[i]), 640.0f * factor,
                               512.0f * factor, kBandDepth, g_bands[i], 0.0f, 0.0f, 0.625f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        --g_bandY[i];
        // When one band reaches 1, the other has left the top and goes back below it, at 682 for
        // 16:9. The test is for equality, so a step larger than one could jump past it and leave
        // the screen without a band.
        if (g_bandY[i] == 1) g_bandY[1 - i] = static_cast<std::int32_t>(512.0f * factor);
    }
}

void Display(Task*) {
    const AlphaTitleState& a = AlphaTitleAnim;
    if (a.displayAlpha != 0.0f) {
        ColourSet(1.0f);
        // Visible for 29 frames of every 60, when the remainder is 31 to 59.
        if (AlphaTitle.pressStartVisible && FrameCounter % 60 > 30) {
            if (TextLanguage <= 1) {
                Queue(kCellPressStart, 190.0f, 354.0f, -3000.0f, 1.0f, 0x22);
            } else {
                PressStartPictureDraw(0);
            }
        }
        ColourSet(a.displayAlpha);
        if (AlphaTitle.pressStartVisible) Queue(kCellNotice, 45.0f, 390.0f, -3000.0f, 1.0f, 0x22);
        const float aspect = ScreenWidth / ScreenHeight;
        // A 4:3 window (1.33) gets the tiled cells; a wider one such as 16:9 (1.78) gets the bands
        // at the end of this function.
        if (aspect <= 1.4f) {
            for (int i = 0; i < 6; ++i) {
                float y = kBackground[i][1] + static_cast<float>(a.scroll);
                // Keeps y between -512 and 512: the tile at 768 with scroll 0 is drawn at -256,
                // above the screen, ready to come round again.
                if (y > 512.0f) y -= 1024.0f;
                Queue(1 + i, kBackground[i][0], y, -10000.0f, 1.0f, 0x22);
            }
        }
        ColourSet(0.5f);
        for (const Particle& p : g_particles)
            if (p.active) Queue(p.cell, p.x, p.y, p.z, p.scale, 0x22);
        ColourSet(0.0f);
    }
    if (a.logoAlpha != 0.0f) {
        ColourSet(a.logoAlpha);
        Queue(kCellLogo, 188.0f, 316.0f, -3000.0f, a.logoScale, 0x22);
        ColourSet(0.0f);
    }
    // The wide window's bands go into the depth-ordered picture list, so the
    // sprite queue draws them before (behind) every title sprite.
    if (a.displayAlpha != 0.0f && ScreenWidth / ScreenHeight > 1.4f && AlphaTitle.pressStartVisible) WideBandsDraw();
}

void RowFreeTask(Task*) { AlphaTitleFree(); }

} // namespace

// Zeroing displayAlpha leaves only the logo on screen while it zooms. Exec recomputes the scale
// from the counter before the next display.
void AlphaTitleZoomStart() {
    AlphaTitleAnim.zoom = 1;
    AlphaTitleAnim.logoScale = 1.0f;
    AlphaTitleAnim.zoomCounter = 0;
    AlphaTitleAnim.displayAlpha = 0.0f;
}

// Leaves one frame to run, so the next Exec counts to 150 and goes through the normal end of the
// zoom, including the fade manager's settings.
void AlphaTitleZoomSkip() { AlphaTitleAnim.zoomCounter = kZoomFrames - 1; }

int AlphaTitleZooming() { return AlphaTitleAnim.zoom; }

void PressStartPictureLoad() {
    // Languages 0 and 1 use the press-start cell instead. A picture already loaded is kept, so a
    // language change takes effect only after AlphaTitleFree has released it.
    if (g_pressStart || TextLanguage < 2 || TextLanguage > 5) return;
    g_pressStart = QXVTextureLoadFile(kPressStartFiles[TextLanguage - 2]);
    g_pressStartWidth = kPressStartWidths[TextLanguage - 2];
}

void PressStartPictureDraw(int flag) {
    if (!g_pressStart) return;
    const float width = static_cast<float>(g_pressStartWidth);
    // Centres the picture on the 640-wide screen: the French width of 340 gives x 150, and u ends
    // at 340 / 512 because only that part of the texture is used.
    const float x = 320.0f - width / 2.0f;
    if (flag == 1)
        QXVDrawSprite2D(g_pressStart, x, 272.0f, width, 32.0f, 0.0f, 0.0f, 0.0f, width / 512.0f, 1.0f, 0xFFFFFFFFu);
    else
        MenuPictureQueueAdd(g_pressStart, x, 354.0f, width, 32.0f, 3000.0f, 0.0f, 0.0f, width / 512.0f, 1.0f,
                            0xFFFFFFFFu);
}

namespace {
// The stage flow loads and draws the picture over demo play through its hooks.
const bool g_pressStartHooksSet = [] {
    // Assigned during static initialisation, before main; the constant exists only so that the
    // lambda runs.
    PressStartPictureLoadHook = PressStartPictureLoad;
    PressStartPictureDrawHook = PressStartPictureDraw;
    return true;
}();
} // namespace

void AlphaTitleLoad() {
    // MenuRowsSwitch calls the load of every enabled row at each switch, so a second call must not
    // load the textures again.
    if (AlphaTitle.loaded) return;
    g_list = TexlistCreate(AssetRegion != 0 ? "alphaTitle_e" : "alphaTitle");
    AlphaTitle.loaded = 1;
    QXVPakOpen("\\QXV\\alphaTitle.pak");
    for (int i = 0; i < 2; ++i) {
        char member[64];
        std::snprintf(member, sizeof member, "alphaTitle\\DLC_title_menu_%d.png", i + 1);
        QXVPakTextureLoad(member, &g_bands[i]);
    }
    QXVPakClose();
    PressStartPictureLoad();
    g_bandY[0] = 0;
    // The second band starts one band height below the first.
    g_bandY[1] = static_cast<std::int32_t>(512.0f * Aspect());
}

void AlphaTitleFree() {
    // Reached both from row switches and from the task's destructor; whichever comes second finds
    // loaded at 0 and does nothing.
    if (!AlphaTitle.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    for (QXVTexBinding*& band : g_bands) {
        if (band) QXVPictureRelease(band);
        band = nullptr;
    }
    if (g_pressStart) QXVPictureRelease(g_pressStart);
    g_pressStart = nullptr;
    AlphaTitle.loaded = 0;
}

void AlphaTitleTaskCreate() {
    MenuScreenTaskCreate(kRowAlphaTitle, reinterpret_cast<MenuWorkHeader*>(&AlphaTitle), sizeof AlphaTitle, Exec,
                         Display, RowFreeTask, "alphaTitleExec");
    // Allocated once and reused by later task creations, which refresh the contents from the table
    // and then set the real sizes of the background and logo cells.
    if (!g_cells) g_cells = static_cast<qzSpritePart*>(GAME_ALLOC(sizeof kCellTable, kSource));
    if (g_cells) {
        std::memcpy(g_cells, kCellTable, sizeof kCellTable);
        for (int cell : {1, 4}) g_cells[cell].width = g_cells[cell].height = 512;
        for (int cell : {2, 3, 5, 6}) {
            g_cells[cell].width = 128;
            g_cells[cell].height = 256;
        }
        g_cells[kCellLogo].width = 512;
        g_cells[kCellLogo].height = 256;
        // Half the logo's size, the middle of the picture, as with the particle cells.
        g_cells[kCellLogo].anchorX = 256;
        g_cells[kCellLogo].anchorY = 128;
    }
    ScreenReset();
    g_end = 0;
}

// --- The alternate title (row 20) ---

namespace {

// The header must stay first: the row registers its address as the start of the whole block, which
// is cleared from there.
struct TgsTitleWork {
    MenuWorkHeader header;
    std::int32_t shown[2];
    float fade[2];
    std::int32_t scroll;
    std::int32_t words[4];
};
TgsTitleWork g_tgs;
qzTexList* g_tgsList;

void TgsExec(Task*) {
    // Adding 1024 before the remainder keeps the result from going negative: 0 becomes 1022.
    g_tgs.scroll = (g_tgs.scroll - 2 + 1024) % 1024;
    for (int i = 0; i < 2; ++i)
        if (!g_tgs.shown[i]) ValueApproachStep(&g_tgs.fade[i], 0.0f, 1.0f / 30.0f);
}

void TgsFreeTask(Task*) { TgsTitleFree(); }

} // namespace

void TgsTitleLoad() {
    if (g_tgs.header.loaded) return;
    g_tgsList = TexlistCreate("tgsTitle");
    g_tgs.header.loaded = 1;
}

void TgsTitleFree() {
    if (!g_tgs.header.loaded) return;
    if (g_tgsList) TexlistRelease(g_tgsList);
    g_tgsList = nullptr;
    g_tgs.header.loaded = 0;
}

void TgsTitleTaskCreate() {
    MenuScreenTaskCreate(kRowTgsTitle, &g_tgs.header, sizeof g_tgs, TgsExec, nullptr, TgsFreeTask, "tgsTitleExec");
}
