// The sound test screen (menu row 10, "soundTestExec"): six track categories,
// for the chosen one a scrolling list of the tracks the player has heard, and
// a record disc that rises into view and spins while a track plays. The sound
// test flow moves the cursors and starts the music; this screen builds the
// track lists, animates and draws.
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/app_shell.h"
#include "port/sound/adx.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/world/stage_light.h"

#include <cstdio>
#include <cstring>

// Exec eases the values in SoundTestAnim toward the shown flags and cursors that the flow sets in
// SoundTest, and Display and DiscDraw draw from the eased values. Exec reports back through
// header.busy, which stays set while a fade, a list scroll or the disc's rise is under way, so the
// flow can wait for it. SoundTestListBuild turns the heard tracks into the part and row tables
// that the drawing and SoundTestRowAt read. It has to run after SoundTestReset, which clears the
// list counts.
SoundTestWork SoundTest;
SoundTestMotion SoundTestAnim;
// Two parts for each list entry: entry n of a category has its selected look at 2n and its other
// look at 2n + 1. Slots past the list's count hold -1.
std::int32_t SoundTestListParts[kSoundTestCategories][kSoundTestListSlots * 2];
// The SoundTestTrackTable row behind each list entry, -1 where there is none. The lists skip
// unheard tracks, so a cursor position can't serve as a table row.
std::int32_t SoundTestListRows[kSoundTestCategories][kSoundTestListSlots];

namespace {

constexpr float kFadeStep = 1.0f / 30.0f;
constexpr float kDiscHidden = 30.0f;
// One unit short of kDiscHidden, so a disc resting at 30 is skipped and drawing starts as it comes
// into view on its way to 0.
constexpr float kDiscDrawnBelow = 29.0f;
constexpr int kDiscTurnStep = 0x6EE;
constexpr int kPartArrow = 26;
constexpr int kPartTitle = 27;
constexpr int kLanguagePictures = 4;
constexpr float kHintLine[3] = {0.0f, 400.0f, -12.0f};
// The lists' column: the track list's arrows stand above and below its
// middle, and the category list takes the same column, clear of the disc on
// the left.
constexpr float kListX = 450.0f;
// The disc's two light records in the screen's data, applied in turn.
constexpr const char* kDiscLights[2] = {"soundtest_light0", "soundtest_light1"};

qzTexList* g_list;
qzSpritePart* g_parts;
QXVTexBinding* g_title;
QXVTexBinding* g_pictures[kLanguagePictures];

// 1280 by 720 gives 1.78 and counts as wide, 640 by 480 gives 1.33 and does not. The height test
// keeps a zero height out of the division.
bool Wide() {
    return ScreenHeight > 0.0f && ScreenWidth / ScreenHeight > 1.6f;
}

// The list views hold pointers to top and cursor fields inside SoundTestAnim itself. The memset
// wipes those pointers along with the rest, so the views must be wired up again here before
// ListStep reads through them.
void InitialMotion() {
    std::memset(&SoundTestAnim, 0, sizeof SoundTestAnim);
    SoundTestAnim.discX = -25.0f;
    SoundTestAnim.discY = kDiscHidden;
    SoundTestAnim.categoryView = {&SoundTestAnim.categoryTop, &SoundTestAnim.categoryRow, 0,
                                  kSoundTestCategoryWindow};
    for (SoundTestListMotion& m : SoundTestAnim.lists)
        m.view = {&m.top, &m.cursorRow, 0, kSoundTestTrackWindow};
}

int Fade(float* value, bool on) {
    return ValueApproachStep(value, on ? 1.0f : 0.0f, kFadeStep);
}

// The list step of the shared list routines; moving while the view changed.
int ListStep(MenuListView* view, int target) {
    // The old top and cursor are kept because the movement is found by comparing them with the
    // values after the step, not from a result of MenuListStep.
    const std::int32_t top = *view->top;
    const std::int32_t row = *view->cursor;
    view->target = target;
    MenuListStep(view);
    return *view->top != top || *view->cursor != row ? 1 : 0;
}

// Keeps the low 16 bits, so a steadily growing angle starts over instead of overflowing: 0xFFFF +
// 0x16C becomes 0x16B.
std::int32_t Wrap(std::int32_t angle) {
    return angle & 0xFFFF;
}

// While a track plays, tilt and turn settle on a fixed pose and only the spin goes on. Otherwise
// the tilt returns to 0 and the disc keeps both turning and spinning, more slowly.
void DiscStep() {
    SoundTestMotion& m = SoundTestAnim;
    const float y = m.discY;
    m.discY = FloatApproach(m.discY, SoundTest.discShown ? 0.0f : kDiscHidden, 1.0f);
    // Only the height counts as moving. The spin never ends, so counting it would hold header.busy
    // set and the flow would wait forever.
    SoundTest.discMoving = m.discY != y ? 1 : 0;
    if (SoundTest.discPlaying) {
        m.discTilt = AngleApproach(0xD000, kDiscTurnStep, m.discTilt);
        m.discTurn = AngleApproach(Wide() ? 0x0455 : 0x0300, kDiscTurnStep, m.discTurn);
        m.discSpin = Wrap(m.discSpin + 0x71C);
    } else {
        m.discTilt = AngleApproach(0, kDiscTurnStep, m.discTilt);
        m.discTurn = Wrap(m.discTurn + 0x16C);
        m.discSpin = Wrap(m.discSpin + 546);
    }
}

void Exec(Task*) {
    SoundTestWork& w = SoundTest;
    SoundTestMotion& m = SoundTestAnim;
    // Clearing header.active is enough to close the screen: the shown flags drop here, the fades
    // below run down to 0, and busy stays set until they are done.
    if (!w.header.active) {
        w.titleShown = 0;
        w.titleBright = 0;
        w.discShown = 0;
        w.categoryShown = 0;
        for (SoundTestList& l : w.lists)
            l.shown = 0;
        w.messageShown = 0;
    }
    // A title that is shown but not bright rests at half strength.
    const float title = w.titleShown ? (w.titleBright ? 1.0f : 0.5f) : 0.0f;
    w.titleMoving = ValueApproachStep(&m.titleFade, title, kFadeStep);
    DiscStep();
    w.categoryMoving = Fade(&m.categoryFade, w.categoryShown != 0);
    w.categoryMoving |= ListStep(&m.categoryView, w.categoryCursor);
    // Every category's list is stepped, hidden ones too, so a list that was just closed can finish
    // fading out and still counts toward busy.
    int busy = w.titleMoving | w.discMoving | w.categoryMoving;
    for (int c = 0; c < kSoundTestCategories; ++c) {
        SoundTestList& l = w.lists[c];
        SoundTestListMotion& lm = m.lists[c];
        l.moving = Fade(&lm.fade, l.shown != 0);
        l.moving |= ListStep(&lm.view, l.cursor);
        busy |= l.moving;
    }
    w.header.busy = busy;
}

// The range test also lets the -1 of unused list slots pass without drawing.
void PartDraw(int part, const float* at, float scale, int flags) {
    if (part < 0 || part >= kSoundTestPartCount) return;
    MenuPartQueue(g_list, g_parts, part, at[0], at[1], at[2], scale, scale, 0, flags);
}

void Alpha(float a) {
    for (float& c : ConstantColor)
        c = a;
}

// White in the upper 24 bits and the opacity in the low byte: 0.5 gives 127, so 0xFFFFFF7F. The
// value must stay within 0 to 1, or it would spill into the colour bits.
std::uint32_t Colour(float a) {
    return 0xFFFFFF00u | static_cast<std::uint32_t>(a * 255.0f);
}

void TitleDraw(float fade) {
    Alpha(fade);
    // Languages 0 and 1 take the title from the sprite parts; the higher ones use the picture read
    // by SoundTestLoad and draw no title when it is absent.
    if (TextLanguage <= 1) {
        if (!g_parts) return;
        const MenuPartRow row{g_parts, kPartTitle, 3, {Wide() ? 100.0f : 120.0f, 50.0f, -100.0f}, PartDraw};
        MenuPartRowDraw(&row);
    } else if (g_title) {
        MenuPictureQueueAdd(g_title, 59.0f, 34.0f, 468.0f, 32.0f, 100.0f, 0.0f, 0.0f, 468.0f / 512.0f, 1.0f,
                            Colour(fade));
    }
}

// The category rows of the language pictures: strips of 32 texels.
MenuListPicture g_categoryPictures[kSoundTestCategories * 2];

void CategoryDraw(float fade) {
    std::int32_t entries[kSoundTestCategories * 2];
    for (int k = 0; k < kSoundTestCategories; ++k) {
        // A category with no heard tracks uses the second set of parts, six further on: an empty
        // category 2 draws part 8. Both looks of the entry get the same part.
        const int part = SoundTest.lists[k].count > 0 ? k : k + kSoundTestCategories;
        entries[2 * k] = part;
        entries[2 * k + 1] = part;
    }
    MenuListDescription list{};
    list.entries = entries;
    list.count = kSoundTestCategories;
    list.extraSelected = -1;
    list.extraOther = -1;
    list.x = kListX;
    list.y = 120.0f;
    list.depth = -50.0f;
    // The spacing follows the fade, so the rows spread out from the first one as they appear: 24
    // apart at half fade, 48 when fully shown.
    list.stepY = 48.0f * fade;
    list.draw = PartDraw;
    if (TextLanguage > 1 && g_pictures[0]) {
        for (int k = 0; k < kSoundTestCategories * 2; ++k) {
            // Both sets of rows read the same strips: row 8 is category 2 again and takes texels
            // 64 to 96.
            const float top = static_cast<float>((k % kSoundTestCategories) * 32);
            g_categoryPictures[k] = {256.0f, 32.0f, 0.0f, top, 256.0f, top + 32.0f, 0};
        }
        list.mode = 1;
        list.pictures = g_categoryPictures;
        list.textures = g_pictures;
        list.textureWidth = 256.0f;
        list.textureHeight = 256.0f;
        list.colour = Colour(fade);
    }
    Alpha(fade);
    MenuListDraw(&SoundTestAnim.categoryView, &list, 1.1f);
    if (SoundTest.messageShown) MenuMessageDrawCached(kSoundTestHelpMessage, kHintLine, 1.0f);
}

void TrackListDraw(int c, float fade) {
    const SoundTestList& l = SoundTest.lists[c];
    const SoundTestListMotion& lm = SoundTestAnim.lists[c];
    MenuListDescription list{};
    list.entries = SoundTestListParts[c];
    list.count = l.count;
    list.extraSelected = -1;
    list.extraOther = -1;
    list.x = kListX;
    list.y = 120.0f;
    list.depth = -50.0f;
    list.stepY = 48.0f;
    list.draw = PartDraw;
    Alpha(fade);
    MenuListDraw(&lm.view, &list, 1.1f);
    static const float kArrowUp[3] = {kListX, 80.0f, -50.0f};
    if (lm.top != 0) PartDraw(kPartArrow, kArrowUp, 1.0f, 0x22);
    // There is more below as long as the window's top hasn't reached count minus window. For a
    // list shorter than the window that difference is negative, so no arrow shows. The up arrow's
    // part is reused with a vertical scale of -1, which PartDraw can't pass on as it has one scale
    // for both axes.
    if (lm.top < l.count - kSoundTestTrackWindow && g_list && g_parts)
        MenuPartQueue(g_list, g_parts, kPartArrow, kListX, 350.0f, -50.0f, 1.0f, -1.0f, 0, 0x22);
    if (SoundTest.messageShown) {
        // An empty list gives -1 here, and then no caption is drawn.
        const int row = SoundTestRowAt(c, l.cursor);
        if (row >= 0) MenuMessageDrawCached(SoundTestTrackTable[row].caption, kHintLine, 1.0f);
    }
}

void Display(Task*) {
    const SoundTestMotion& m = SoundTestAnim;
    if (m.titleFade != 0.0f) TitleDraw(m.titleFade);
    if (m.categoryFade != 0.0f) CategoryDraw(m.categoryFade);
    for (int c = 0; c < kSoundTestCategories; ++c)
        if (m.lists[c].fade != 0.0f) TrackListDraw(c, m.lists[c].fade);
    // The drawing above leaves its last fade in ConstantColor, so it is set back before anything
    // else draws.
    Alpha(0.0f);
}

// The disc, in the screen's first extra display pass (after the menu's
// sprite queue is drawn): only once it has
// risen into the view.
void DiscDraw(Task*) {
    const SoundTestMotion& m = SoundTestAnim;
    if (m.discY >= kDiscDrawnBelow) return;
    auto* disc = static_cast<qzObject*>(DataLibGetSymbol("object_soundtest_disc"));
    if (!disc || !g_list) return;
    qzCamera camera{};
    camera.position = {0.0f, 0.0f, 0.0f};
    camera.direction = {0.0f, 0.0f, -1.0f};
    camera.fov = 0x2AAA;
    camera.near = -1.0f;
    camera.far = -1000.0f;
    qzCameraSet(&camera);
    // Each light record, when the data holds a whole one, goes into light
    // slot 0 and is applied, the first and then the second.
    for (const char* name : kDiscLights) {
        const auto* light = static_cast<const LightSlot*>(DataLibGetSymbol(name));
        if (!light || DataLibRoom(light) < sizeof(LightSlot)) continue;
        LightSlotSet(0, light);
        ApplyLight(0);
    }
    qzMtxPush();
    // Starting from identity places the disc relative to the camera set above, not to whatever
    // transform was on the stack.
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, Wide() ? -10.0f : -7.0f, m.discY, -30.0f);
    if (m.discTilt) qzMtxRotXOrTop(nullptr, m.discTilt);
    if (m.discTurn) qzMtxRotYOrTop(nullptr, m.discTurn);
    if (m.discSpin) qzMtxRotZOrTop(nullptr, m.discSpin);
    qzTexListSetCurrent(g_list);
    qzObjectDraw(disc);
    qzMtxPop();
}

void RowFreeTask(Task*) {
    SoundTestFree();
}

} // namespace

void SoundTestLoad() {
    if (SoundTest.header.loaded) return;
    g_list = TexlistCreate(TextLanguage == 0 ? "soundTest_DLC" : "soundTest_e_DLC");
    // Only languages 2 to 5 have pictures of their own.
    if (TextLanguage > 1 && TextLanguage <= 5) {
        char path[96];
        std::snprintf(path, sizeof path, "QXV\\titlemenu\\title_%d.dds", TextLanguage);
        g_title = QXVTextureLoadFile(path);
        std::snprintf(path, sizeof path, "\\QXV\\soundtest_0%d.pak", TextLanguage);
        QXVPakOpen(path);
        static const char* const kMembers[kLanguagePictures] = {
            "soundtest_0%d\\soundtest_0%d.dds", "soundtest_0%d\\stest_others_0%d.dds",
            "soundtest_0%d\\stest_stage_0%d.dds", "soundtest_0%d\\stest_tuika_0%d.dds"};
        for (int i = 0; i < kLanguagePictures; ++i) {
            // The member names take the language twice, for folder and file: language 3 gives
            // soundtest_03\soundtest_03.dds first. The pak has to stay open until the last member
            // is read.
            std::snprintf(path, sizeof path, kMembers[i], TextLanguage, TextLanguage);
            QXVPakTextureLoad(path, &g_pictures[i]);
        }
        QXVPakClose();
    }
    SoundTest.header.loaded = 1;
}

// Guarded by the loaded flag, so a second call does nothing. The pointers are cleared as well,
// since the drawing code tests them.
void SoundTestFree() {
    if (!SoundTest.header.loaded) return;
    if (g_title) QXVPictureRelease(g_title);
    g_title = nullptr;
    for (QXVTexBinding*& p : g_pictures) {
        if (p) QXVPictureRelease(p);
        p = nullptr;
    }
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    SoundTest.header.loaded = 0;
}

void SoundTestReset() {
    // The loaded flag must survive the memset. Without it SoundTestFree would return early and
    // keep the textures, and SoundTestLoad would load them a second time.
    const std::int32_t loaded = SoundTest.header.loaded;
    std::memset(&SoundTest, 0, sizeof SoundTest);
    SoundTest.header.loaded = loaded;
    SoundTest.categoryCount = kSoundTestCategories;
    InitialMotion();
}

void SoundTestTaskCreate() {
    Task* task = MenuScreenTaskCreate(kRowSoundTest, &SoundTest.header, sizeof SoundTest, Exec, Display,
                                      RowFreeTask, "soundTestExec");
    if (task) task->displayAfterSorted = DiscDraw;
    SoundTestReset();
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("soundTestPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kSoundTestPartCount);
}

void SoundTestListBuild() {
    for (auto& parts : SoundTestListParts)
        for (std::int32_t& p : parts)
            p = -1;
    for (auto& rows : SoundTestListRows)
        for (std::int32_t& r : rows)
            r = -1;
    for (int c = 0; c < kSoundTestCategories; ++c) {
        const SoundTestCategory& category = SoundTestCategories[c];
        int count = 0;
        for (int i = 0; i < category.count && count < kSoundTestListSlots; ++i) {
            const int music = category.music[i];
            // The index is checked before it is used to look up the track name. Skipped tracks
            // leave no gap, as count only advances on a stored entry.
            if (music < 0 || music >= kMusicTracks || !BgmWasHeard(MusicTrackNames[music])) continue;
            // The table ends at the row whose music is -1. For example, category 4 starts with
            // music 68, found in row 91; once heard, it fills slot 0 with that row and its two
            // parts.
            for (int row = 0; SoundTestTrackTable[row].music >= 0; ++row) {
                if (SoundTestTrackTable[row].music != music) continue;
                SoundTestListParts[c][2 * count] = SoundTestTrackTable[row].selectedPart;
                SoundTestListParts[c][2 * count + 1] = SoundTestTrackTable[row].otherPart;
                SoundTestListRows[c][count] = row;
                ++count;
                break;
            }
        }
        SoundTest.lists[c].count = static_cast<std::int8_t>(count);
    }
}

// Gives -1 for anything outside the built list, including category -1, which the flow passes when
// none is chosen. Callers must test for it before indexing the track table.
int SoundTestRowAt(int category, int index) {
    if (category < 0 || category >= kSoundTestCategories) return -1;
    if (index < 0 || index >= SoundTest.lists[category].count || index >= kSoundTestListSlots) return -1;
    return SoundTestListRows[category][index];
}
