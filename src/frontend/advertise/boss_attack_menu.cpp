// The boss attack menu screen (menu row 15, "bossAttackExec"): the boss runs,
// one a story part, with the three best times and the emblem of the run
// under the cursor. The boss attack flow moves the cursor and starts the run;
// this screen only fades and draws. The boss unlock bytes and course records
// it reads are kept here for the flow as well.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "src/stage_module/stage_module.h"

#include <cstdio>

// Fades one menu screen in and out and answers questions about the boss runs from the save record
// and the story scripts. The flow sets the active flag in BossAttackMenu, Exec moves
// BossAttackAlpha towards it, and the flow waits for busy to clear before it takes input or
// leaves. Display draws the title, run list, times, emblem and hint from that alpha, the cursor
// and the save bytes. The unlock and module checks are shared with the flow, so the list and the
// cursor follow the same rule.
BossAttackWork BossAttackMenu;
float BossAttackAlpha;

namespace {

constexpr int kPartCount = 13;
constexpr int kPartLabel = 0;
constexpr int kPartFrameSelected = 11;
constexpr int kPartFrameOther = 12;
// One past this screen's own parts (0 to 12): it goes to AdvSharePartDraw and would be rejected by
// PartDraw.
constexpr int kShareEmblem = 13;
// The record's unlock bytes that the ends of the three stories set.
constexpr int kStoryUnlockFirst = 6;
// Runs 0 to 2 use scripts 12 to 14. The flow adds the same 12 when it requests the story step, so
// the two must change together.
constexpr int kFirstBossScript = 12;
constexpr float kMessagePoint[3] = {0.0f, 400.0f, -12.0f};

qzTexList* g_list;
qzSpritePart* g_parts;
QXVTexBinding* g_title;
QXVTexBinding* g_labels;

// A 16:9 screen passes and a 4:3 one does not; exactly 1.6 is not wide. A height of zero gives
// false before the division.
bool Wide() {
    return ScreenHeight > 0.0f && ScreenWidth / ScreenHeight > 1.6f;
}

void Exec(Task*) {
    BossAttackMenu.header.busy = 0;
    const float target = BossAttackMenu.header.active ? 1.0f : 0.0f;
    // The flow polls this busy value: it holds back input during the fade in, and the change of
    // screen during the fade out.
    BossAttackMenu.header.busy = ValueApproachStep(&BossAttackAlpha, target, 1.0f / 30.0f);
}

// Also handed to the title row and the list as their draw callback, so the range check covers the
// part numbers they pass.
void PartDraw(int part, const float* at, float scale, int flags) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, at[0], at[1], at[2], scale, scale, 0, flags);
}

// The label rectangles of the languages' boss-attack pictures: the three
// courses, bright and dimmed, in 256 x 40 strips.
MenuListPicture g_labelRects[kPartCount];

void Display(Task*) {
    const float a = BossAttackAlpha;
    if (a <= 0.0f) return;
    for (float& c : ConstantColor)
        c = a;
    // White with the fade in the low byte: an alpha of 0.5 gives 127, so 0xFFFFFF7F. The pictures
    // take their fade from this value.
    const std::uint32_t colour = 0xFFFFFF00u | static_cast<std::uint32_t>(a * 255.0f);
    const bool pictures = TextLanguage >= 2 && TextLanguage <= 5;
    if (!pictures) {
        if (g_parts) {
            const MenuPartRow title{g_parts, 1, 3, {Wide() ? 100.0f : 120.0f, 50.0f, -100.0f}, PartDraw};
            MenuPartRowDraw(&title);
        }
    } else if (g_title) {
        MenuPictureQueueAdd(g_title, 59.0f, 34.0f, 468.0f, 32.0f, 100.0f, 0.0f, 0.0f, 468.0f / 512.0f, 1.0f,
                            colour);
    }

    // Two entries for each run. A locked run has the same part in both, so its label looks the
    // same with or without the cursor. The last pair needs no test because the third run is listed
    // only once unlocked.
    const std::int32_t entries[kBossAttackRuns * 2] = {
        BossRunUnlocked(0) ? 7 : 4, 4, BossRunUnlocked(1) ? 8 : 5, 5, 9, 10,
    };
    // All the runs fit in the view, so the list has no scrolling and top stays a local 0.
    std::int32_t top = 0;
    std::int32_t cursor = BossAttackMenu.cursor;
    const MenuListView view{&top, &cursor, cursor, kBossAttackRuns};
    MenuListDescription list{};
    list.entries = entries;
    // The first two runs are listed even when locked, and the flow refuses them on confirm. The
    // third stays hidden until unlocked, which matches the flow keeping the cursor off it.
    list.count = BossRunUnlocked(2) ? 3 : 2;
    list.extraSelected = kPartFrameSelected;
    list.extraOther = kPartFrameOther;
    list.x = 150.0f;
    list.y = 150.0f;
    list.depth = -50.0f;
    list.stepY = 40.0f;
    list.draw = PartDraw;
    if (pictures && g_labels) {
        for (int i = 0; i < kPartCount; ++i) {
            const float t = static_cast<float>((i % 6) * 40);
            g_labelRects[i] = {256.0f, 40.0f, 0.0f, t, 256.0f, t + 40.0f, 0};
        }
        list.mode = 1;
        list.pictures = g_labelRects;
        list.textures = &g_labels;
        list.textureWidth = 256.0f;
        list.textureHeight = 256.0f;
        list.colour = colour;
    }
    MenuListDraw(&view, &list, 1.0f);

    static const float kLabel[3] = {450.0f, 260.0f, -50.0f};
    PartDraw(kPartLabel, kLabel, 1.0f, 0x22);
    // Null for a cursor outside the runs, in which case the times and the emblem are left out.
    const std::uint8_t* record = BossCourseRecord(BossAttackMenu.cursor);
    if (record) {
        for (int i = 0; i < 3; ++i) {
            const float at[3] = {424.0f, 252.0f + 37.0f * static_cast<float>(i), -50.0f};
            AdvShareTimeDraw(at, record + kBossCourseTimes + kBossCourseTimeStep * i, 0.75f);
        }
        static const float kEmblem[3] = {533.0f, 205.0f, -50.0f};
        // The first byte of the course's row decides whether the emblem is shown.
        if (record[0]) AdvSharePartDraw(kEmblem, kShareEmblem, 1.0f);
    }
    // In steps of 1/30 the last value below full is about 0.967, so the hint waits for the
    // complete fade in and goes at the first step of the fade out.
    if (a > 0.98f)
        MenuMessageDrawCached(BossAttackHintMessage(), kMessagePoint, 1.0f);
    for (float& c : ConstantColor)
        c = 0.0f;
}

void RowFreeTask(Task*) {
    BossAttackFree();
}

} // namespace

// The flow clears one flag when it sets the other, so the order of these tests matters only if
// both are ever set.
int BossAttackHintMessage() {
    if (BossAttackMenu.noModule) return kMenuMessageNotBuilt;
    if (BossAttackMenu.locked) return kMenuMessageLocked;
    return kBossAttackMessage;
}

// Run 2 reads the byte at kSaveRecordUnlocks + 8. A nonzero byte becomes 1, and a run out of range
// counts as locked.
int BossRunUnlocked(int run) {
    if (run < 0 || run >= kBossAttackRuns) return 0;
    return SaveRecordData[kSaveRecordUnlocks + kStoryUnlockFirst + run] != 0 ? 1 : 0;
}

int BossRunModuleBuilt(int run) {
    if (run < 0 || run >= kBossAttackRuns) return 0;
    const int script = kFirstBossScript + run;
    for (int i = 0; i < StoryScriptLength(script); ++i) {
        const StoryStepRecord* step = StoryScriptStep(script, i);
        // Steps that are not stages are passed over to reach the first stage of the script.
        if (!step || step->kind != kStoryStage) continue;
        char buffer[16];
        const char* name = StageModuleName(step->stage, buffer, sizeof buffer);
        // The first stage settles the answer; later stages of the run are not checked. A script
        // with no stage step ends in 0 below.
        return name && ModuleTableFind(name) ? 1 : 0;
    }
    return 0;
}

// Points straight into the save record, not at a copy, so later changes to the record show through
// the pointer.
const std::uint8_t* BossCourseRecord(int course) {
    if (course < 0 || course >= kBossAttackRuns) return nullptr;
    return SaveRecordData + kSaveRecordBossRows + kStageRowSize * static_cast<std::size_t>(course);
}

void BossAttackLoad() {
    if (BossAttackMenu.header.loaded) return;
    g_list = TexlistCreate("bossAttack");
    if (TextLanguage >= 2 && TextLanguage <= 5) {
        char path[96];
        // Language 3 loads title_3.dds here and bossattack_03.dds below. If the title is null it
        // is not drawn; if the labels are null the list keeps to the sprite parts.
        std::snprintf(path, sizeof path, "QXV\\titlemenu\\title_%d.dds", TextLanguage);
        g_title = QXVTextureLoadFile(path);
        std::snprintf(path, sizeof path, "QXV\\bossattack_0%d\\bossattack_0%d.dds", TextLanguage,
                      TextLanguage);
        g_labels = QXVTextureLoadFile(path);
    }
    BossAttackMenu.header.loaded = 1;
}

void BossAttackFree() {
    // The loaded flag guards the release, so a second call does nothing. It is cleared last, which
    // lets BossAttackLoad run again.
    if (!BossAttackMenu.header.loaded) return;
    if (g_title) QXVPictureRelease(g_title);
    if (g_labels) QXVPictureRelease(g_labels);
    g_title = nullptr;
    g_labels = nullptr;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    BossAttackMenu.header.loaded = 0;
}

void BossAttackTaskCreate() {
    MenuScreenTaskCreate(kRowBossAttack, &BossAttackMenu.header, sizeof BossAttackMenu, Exec, Display,
                         RowFreeTask, "bossAttackExec");
    BossAttackAlpha = 0.0f;
    // The part table is looked up when the task is created, apart from the textures, and
    // BossAttackFree leaves it alone.
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("bossAttackPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
