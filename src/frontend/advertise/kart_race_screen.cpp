// The kart race menu screen (row 13, "kartRaceExec"): fades its panels in and
// out and grows each player's four statistic bars toward the chosen kart's
// values; draws the character icons with the cursor arrows and the bars, and
// the course list (the band, each course's label, the chosen one in front),
// from the screen's sprite table; in single
// play the chosen course's three best times, each in its frame picture, with
// their drivers and its emblem; once the course panel is in, each course's
// text line.
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "port/app_shell.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qxv_texture_load.h"
#include "src/core/data_library.h"
#include "src/core/angles.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/viewport.h"
#include "src/core/game_state.h"
#include "src/world/stage_light.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

KartRaceMotion KartRaceAnim;
// Each course's label in the list: {when chosen, otherwise}.
const std::int32_t KartCourseLabels[kKartCourses][2] = {{50, 53}, {51, 54}, {52, 55}};

namespace {

constexpr int kParts = 67;
constexpr float kFade = 1.0f / 30.0f;
constexpr float kBarStep = 10.0f / 3.0f;
constexpr int kArrow = 33;
constexpr int kFrame = 46;
constexpr int kLabel = 11;
constexpr int kBand = 45;
constexpr int kBar = 34;
// The frame picture about a best-time row (rank, time and driver), centred
// on x 460 of its row.
constexpr float kFrameX = 460.0f, kFrameWidth = 272.0f, kFrameHeight = 36.0f;

// The title band and the course title: our sprite table's entries for text
// languages 0 and 1 (languages 2 to 5 draw their own pictures).
constexpr int kTitle = 0;
constexpr int kCourseTitle = 2;
constexpr int kYesNoWindow = 47;  // language 0; 48 the others
constexpr int kYes = 58;          // on the cursor; 59 otherwise
constexpr int kNo = 60;           // on the cursor; 61 otherwise
constexpr int kConfirmation = 62;
constexpr int kUncentredPart = 18;
// The list arrows' flags beyond the sprite form's own: the lower one mirrored
// top to bottom.
constexpr int kListArrowUp = 0;
constexpr int kListArrowDown = kSpriteFlipT;
// The menu camera stands at the origin looking down -z; the karts turn this
// far in front of it, where x 0 and x +-(19 + 3 w / 640) fill the middle
// and the halves of the screen.
constexpr float kKartModelZ = -60.0f;
// The course title's quads cut from a language's kart picture: 327.68 x 32,
// centred on 320, as wide as each language's title (languages 2 to 5).
constexpr float kCourseTitleWidths[4] = {526.08f, 440.32f, 407.68f, 409.6f};

// A row of "player00": a word, the kart's icon part, its model, its four
// statistics.
struct KartModelRow {
    std::int32_t word;
    std::int32_t icon;
    Ptr32<qzObject> model;
    std::uint8_t statistics[4];
};
static_assert(sizeof(KartModelRow) == 16);

qzTexList* g_list;
qzTexList* g_kartExModel;
qzTexList* g_cartData;
qzSpritePart* g_parts;
QXVTexBinding* g_frame;
QXVTexBinding* g_title;
QXVTexBinding* g_kartPicture;

// The model lists live in the data library: when the library goes, nothing
// of them is left to release, and the next load looks them up anew.
void ForgetLibraryLists() {
    g_kartExModel = nullptr;
    g_cartData = nullptr;
}

const bool g_forgetRegistered = (DataLibraryForgetRegister(ForgetLibraryLists), true);

// A model list of the data library filled from its picture archive; null
// when the library holds no such list.
qzTexList* LibraryList(const char* symbol, const char* archive) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(symbol));
    if (list) TexlistLoad(archive, list);
    return list;
}

// The "player00" kart rows: 16 bytes, the statistics at +12.
const std::uint8_t* Stats(int character, int variant) {
    const auto* rows = static_cast<const std::uint8_t*>(DataLibGetSymbol("player00"));
    const int row = character + 6 * variant;
    if (!rows || row < 0 || row >= 12 || DataLibRoom(rows) < static_cast<std::size_t>(row + 1) * 16) return nullptr;
    return rows + row * 16 + 12;
}

// Both wrapper forms queue with flags 0x22 (34, the second form's; the first
// form's own are not given, and queued, coloured sprites are what it draws).
void Sprite(int part, float x, float y, float depth, float scale = 1.0f, int flags = 0) {
    if (part < 0 || part >= kParts) return;
    MenuPartQueue(g_list, g_parts, part, x, y, depth, scale, scale, 0, 0x22 | flags);
}

// The title band: our title part for text languages 0 and 1, the language's
// title picture across the top otherwise.
void TitleBand(float alpha) {
    if (TextLanguage <= 1) {
        Sprite(kTitle + TextLanguage, 320.0f, 40.0f, 10.0f);
        return;
    }
    if (!g_title) return;
    const std::uint32_t colour = 0xFFFFFF00u | static_cast<std::uint32_t>(alpha * 255.0f);
    MenuPictureQueueAdd(g_title, 0.0f, 16.0f, 640.0f, 48.0f, 10.0f, 0.0f, 0.0f, 1.0f, 1.0f, colour);
}

// The course title: our part for languages 0 and 1; for languages 2 to 5 two
// 327.68 x 32 quads of the language's kart picture side by side, centred on
// 320 with the language's width.
void CourseTitle(float alpha) {
    if (TextLanguage <= 1) {
        Sprite(kCourseTitle + TextLanguage, 320.0f, 100.0f, 10.0f);
        return;
    }
    if (!g_kartPicture || TextLanguage > 5) return;
    const float width = kCourseTitleWidths[TextLanguage - 2];
    const float x0 = 320.0f - width / 2.0f;
    const float half = width / 2.0f;
    const std::uint32_t colour = 0xFFFFFF00u | static_cast<std::uint32_t>(alpha * 255.0f);
    MenuPictureQueueAdd(g_kartPicture, x0, 84.0f, half, 32.0f, 10.0f, 0.0f, 0.0f, 0.5f, 1.0f, colour);
    MenuPictureQueueAdd(g_kartPicture, x0 + half, 84.0f, half, 32.0f, 10.0f, 0.5f, 0.0f, 1.0f, 1.0f, colour);
}

void Tint(float a) {
    for (float& c : ConstantColor) c = a;
}

// The chosen course's best times: rank and frame, the driver's icon and the
// time a row, then the table's label and the emblem once the course is won.
void BestTimeTable(int course, float alpha) {
    const std::uint8_t* record = KartCourseRecord(course);
    if (!record) return;
    const std::uint32_t colour = 0xFFFFFF00u | static_cast<std::uint32_t>(alpha * 255.0f);
    for (int row = 0; row < 3; ++row) {
        const std::uint8_t* entry = record + 4 * row;
        const float y = 280.0f + 38.0f * static_cast<float>(row);
        Sprite(38 + row, 360.0f, y, 10.0f);
        Sprite(37, 360.0f, y, 10.0f);
        if (g_frame)
            MenuPictureQueueAdd(g_frame, kFrameX - kFrameWidth / 2, y - kFrameHeight / 2, kFrameWidth, kFrameHeight, 11.0f,
                                0.0f, 0.0f, 1.0f, 1.0f, colour);
        Sprite(KartBestTimeIcon(entry[3]), 580.0f, y, 10.0f);
        const float at[3] = {420.0f, 280.0f + 40.0f * static_cast<float>(row), 10.0f};
        AdvShareTimeDraw(at, entry, 1.0f);
    }
    Sprite(36, 520.0f, 230.0f, 10.0f);
    if (record[12]) {
        const float at[3] = {520.0f, 230.0f, 9.0f};
        AdvSharePartDraw(at, 13, 1.0f);
    }
}

void ExecTask(Task*) { KartRaceExec(); }
void DisplayTask(Task*) { KartRaceDisplay(); }
void ModelsTask(Task*) { KartRaceModelsDisplay(); }
void RowFreeTask(Task*) { KartRaceFree(); }

} // namespace

void KartRaceExec() {
    KartRaceWork& w = KartRace;
    KartRaceMotion& m = KartRaceAnim;
    int busy = 0;
    if (!w.header.active) {
        w.titleOpen = 0;
        w.driverPanel = 0;
        w.modelsShown = 0;
        w.coursePanel = 0;
        w.listOpen = 0;
        w.yesNoOpen = 0;
        w.messageShown = 0;
    }
    busy |= ValueApproachStep(&m.titleAlpha, w.header.active && w.titleOpen ? 1.0f : 0.0f, kFade);
    busy |= ValueApproachStep(&m.panelAlpha, w.driverPanel ? 1.0f : 0.0f, kFade);
    for (int p = 0; p < 2; ++p) {
        const int cursor = w.cursor[p];
        const std::uint8_t* s = cursor >= 0 && cursor < kKartDrivers && w.driverPanel
                                    ? Stats(KartDriverCharacters[cursor], w.alternate[p] ? 1 : 0)
                                    : nullptr;
        for (int i = 0; i < 4; ++i) ValueApproachStep(&m.bars[p][i], s ? s[i] * 10.0f : 0.0f, kBarStep);
    }
    busy |= ValueApproachStep(&m.modelAlpha, w.modelsShown ? 1.0f : 0.0f, kFade);
    busy |= ValueApproachStep(&m.courseAlpha, w.coursePanel ? 1.0f : 0.0f, kFade);
    busy |= ValueApproachStep(&m.listAlpha, w.listOpen ? 1.0f : 0.0f, kFade);
    // The list keeps its cursor (the chosen course) among its three visible rows.
    if (w.listOpen) {
        if (w.course < m.listTop) m.listTop = w.course;
        if (w.course > m.listTop + 2) m.listTop = w.course - 2;
        m.listTop = std::clamp(m.listTop, 0, std::max(0, kKartCourses - 3));
    }
    if (w.yesNoOpen && !w.confirmation) {
        busy |= ValueApproachStep(&m.yesNoAlpha, 1.0f, kFade);
    } else {
        busy |= ValueApproachStep(&m.yesNoAlpha, 0.0f, kFade);
        w.yesNoCursor = 0;
    }
    if (!w.yesNoOpen) w.confirmation = 0;
    w.header.busy = busy;
}

void KartRaceDisplay() {
    const KartRaceWork& w = KartRace;
    const KartRaceMotion& m = KartRaceAnim;
    if (m.titleAlpha > 0.0f) {
        Tint(m.titleAlpha);
        TitleBand(m.titleAlpha);
    }
    if (m.panelAlpha > 0.0f) {
        Tint(m.panelAlpha);
        const int players = w.twoPlayers ? 2 : 1;
        const float aspect = ScreenHeight > 0.0f ? ScreenWidth / ScreenHeight : 4.0f / 3.0f;
        for (int p = 0; p < players; ++p) {
            const KartSlotOrigin origin = KartRaceSlotOrigin(p, players == 2, aspect);
            const float ox = origin.icons;
            for (int c = 0; c < kKartDrivers; ++c) {
                const bool chosen = c == w.cursor[p];
                // The chosen one shows its kart's own icon (the alternate
                // kart's differs).
                const int icon = chosen ? KartIconPart(KartDriverCharacters[c], w.alternate[p] ? 1 : 0, 12 + c) : 12 + c;
                Sprite(icon, ox + 40.0f * static_cast<float>(c), 120.0f, 10.0f, chosen ? 1.1f : 1.0f);
                if (chosen) {
                    Sprite(kFrame, ox + 40.0f * static_cast<float>(c), 120.0f, 9.0f);
                    if (!w.ready[p]) Sprite(kArrow, ox + 40.0f * static_cast<float>(c), 88.0f, 9.0f);
                }
            }
            const float sx = origin.statistics;
            Sprite(kLabel, sx, 350.0f, 10.0f);
            // The bar sprite stretched to the bar's animated length (100 = full),
            // its left end 40 to the right of the label (the part is centred on
            // its position).
            for (int i = 0; i < 4; ++i)
                if (m.bars[p][i] > 0.0f && g_list && g_parts) {
                    const float scale = m.bars[p][i] / 100.0f;
                    const float half = 0.5f * static_cast<float>(g_parts[kBar].width) * scale;
                    MenuPartQueue(g_list, g_parts, kBar, sx + 40.0f + half, 310.0f + 21.0f * static_cast<float>(i),
                                  10.0f, scale, 1.0f, 0, 0x22);
                }
        }
    }
    if (m.courseAlpha > 0.0f) {
        Tint(m.courseAlpha);
        Sprite(kBand, 260.0f, 135.0f, 10.0f);
        Sprite(kBand, 385.0f, 135.0f, 10.0f, 1.0f, kSpriteFlipS);
        CourseTitle(m.courseAlpha);
        // The course rows stand where the course list shows them (x 234, y
        // 210 + 50 r), not from the list origin (150, 180) / (330, 220): that
        // origin's list names no entries of its own, and the three courses
        // are these same labels, so the panel and the list line up.
        for (int row = 0; row < kKartCourses; ++row) {
            const float y = 210.0f + 50.0f * static_cast<float>(row);
            const bool chosen = row == w.course;
            Sprite(KartCourseLabels[row][chosen ? 0 : 1], 234.0f, y, chosen ? -50.0f : 0.0f);
            if (m.courseAlpha > 0.99f) {
                const float at[2] = {0.0f, y - 13.0f};
                MenuMessageDrawCached(kKartCourseMessage + row, at, 1.0f);
            }
        }
        if (!w.twoPlayers) BestTimeTable(w.course, m.courseAlpha);
    }
    if (m.listAlpha > 0.0f) {
        Tint(m.listAlpha);
        Sprite(kBand, 260.0f, 135.0f, 10.0f);
        Sprite(kBand, 385.0f, 135.0f, 10.0f, 1.0f, kSpriteFlipS);
        if (m.listTop > 0) Sprite(kArrow, 320.0f, 172.0f, 10.0f, 1.0f, kListArrowUp);
        if (m.listTop < kKartCourses - 3) Sprite(kArrow, 320.0f, 350.0f, 10.0f, 1.0f, kListArrowDown);
    }
    if (m.yesNoAlpha > 0.0f) {
        Tint(m.yesNoAlpha);
        Sprite(TextLanguage == 0 ? kYesNoWindow : kYesNoWindow + 1, 150.0f, 150.0f, 8.0f);
        if (m.yesNoAlpha > 0.98f) {
            const float at[2] = {0.0f, 190.0f};
            MenuMessageDrawCached(w.yesNoMessage, at, 1.0f);
            // The time the question is about: the chosen course's best.
            if (const std::uint8_t* record = KartCourseRecord(w.course)) {
                const float time[3] = {280.0f, 230.0f, 7.0f};
                AdvShareTimeDraw(time, record, 1.0f);
            }
        }
        const int shift = TextLanguage != 0 ? 5 : 0;
        Sprite((w.yesNoCursor == 0 ? kYes : kYes + 1) + shift, 200.0f, 270.0f, 7.0f);
        Sprite((w.yesNoCursor == 1 ? kNo : kNo + 1) + shift, 440.0f, 270.0f, 7.0f);
    }
    if (w.confirmation) {
        Tint(1.0f);
        Sprite(kConfirmation, 320.0f, 240.0f, 6.0f);
    }
    if (w.messageShown) {
        Tint(1.0f);
        const float at[2] = {0.0f, 400.0f};
        MenuMessageDrawCached(w.message, at, 1.0f);
    }
    Tint(0.0f);
}

float KartModelX(int player, bool twoPlayers, float screenWidth) {
    if (!twoPlayers) return 0.0f;
    const float x = 19.0f + 3.0f * (screenWidth / 640.0f);
    return player == 0 ? -x : x;
}

void KartRaceModelsDisplay() {
    const KartRaceWork& w = KartRace;
    if (KartRaceAnim.modelAlpha < 1.0f) return;
    const auto* rows = static_cast<const KartModelRow*>(DataLibGetSymbol("player00"));
    if (!rows || DataLibRoom(rows) < sizeof(KartModelRow) * 12) return;
    auto* light = static_cast<qzObject*>(DataLibGetSymbol("object_kartrace_kartlight_kartlight"));
    qzMtxIdentityTop();
    ViewportSave();
    ViewportApply(0);
    qzCamera camera{};
    camera.position = {0.0f, 0.0f, 0.0f};
    camera.direction = {0.0f, 0.0f, -1.0f};
    camera.fov = 0x2AAA;
    camera.near = -1.0f;
    camera.far = -1000.0f;
    qzCameraSet(&camera);
    const int players = w.twoPlayers ? 2 : 1;
    for (int p = 0; p < players; ++p) {
        const int cursor = w.cursor[p];
        if (cursor < 0 || cursor >= kKartDrivers) continue;
        const int row = KartDriverCharacters[cursor] + 6 * (w.alternate[p] ? 1 : 0);
        if (row < 0 || row >= 12) continue;
        // The menu's light in slot 0, applied for each kart.
        const LightSlot slot = {{1.0f, -0.5f, -0.8f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
        LightSlotSet(0, &slot);
        ApplyLight(0);
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, KartModelX(p, w.twoPlayers != 0, ScreenWidth), -3.0f, kKartModelZ);
        // One degree a frame.
        qzMtxRotYOrTop(nullptr, static_cast<int>(FrameCounter * 65536u / 360u));
        if (light && g_list) {
            qzTexListSetCurrent(g_list);
            qzObjectDraw(light);
        }
        qzTexList* list = row < 6 ? g_cartData : g_kartExModel;
        if (qzObject* model = rows[row].model.get(); model && list) {
            qzTexListSetCurrent(list);
            qzObjectDraw(model);
        }
        qzMtxPop();
    }
    ViewportRestore();
}

int KartBestTimeIcon(std::uint8_t character) {
    static constexpr int kIcons[8] = {12, 14, 13, 15, 16, 17, 13, 15};
    const int c = character & 0x7F;
    if (c >= 8) return -1;
    return kIcons[c] + ((character & 0x80) ? 8 : 0);
}

const std::uint8_t* KartCourseRecord(int course) {
    if (course < 0 || course >= kKartCourses) return nullptr;
    return SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * static_cast<std::size_t>(course);
}

void KartRaceLoad() {
    (void)g_forgetRegistered;
    if (KartRace.header.loaded) return;
    g_list = TexlistCreate("kartRace");
    g_kartExModel = LibraryList("texlist_kartExModel_kartRace", "kartExModel");
    g_cartData = LibraryList("texlist_cartData_kartRace", "cartData");
    g_frame = QXVTextureLoadFile("QXV\\kartrace\\kartrace_waku0_1.dds");
    if (TextLanguage >= 2 && TextLanguage <= 5) {
        char path[64];
        std::snprintf(path, sizeof path, "QXV\\titlemenu\\title_%d.dds", static_cast<int>(TextLanguage));
        g_title = QXVTextureLoadFile(path);
        std::snprintf(path, sizeof path, "QXV\\kart_0%d\\kart_0%d.dds", static_cast<int>(TextLanguage),
                      static_cast<int>(TextLanguage));
        g_kartPicture = QXVTextureLoadFile(path);
    }
    KartRace.header.loaded = 1;
}

void KartRaceFree() {
    if (!KartRace.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    for (QXVTexBinding** picture : {&g_frame, &g_title, &g_kartPicture}) {
        if (*picture) QXVPictureRelease(*picture);
        *picture = nullptr;
    }
    // The model lists are the library's own: only their textures go.
    for (qzTexList** list : {&g_kartExModel, &g_cartData}) {
        if (*list) qzTexListRelease(*list);
        *list = nullptr;
    }
    KartRace.header.loaded = 0;
}

void KartRaceTaskCreate() {
    Task* task = MenuScreenTaskCreate(kRowKartRace, &KartRace.header, sizeof KartRace, ExecTask, DisplayTask,
                                      RowFreeTask, "kartRaceExec");
    // The karts' models in the pass after the menu's sprites.
    if (task) task->displayAfterSorted = ModelsTask;
    // The motion starts from rest: every alpha, bar, scroll top and cursor 0.
    std::memset(&KartRaceAnim, 0, sizeof KartRaceAnim);
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("kartRacePvr"));
    if (g_parts) KartRacePartsCentre(g_parts, kParts);
}

void KartRacePartsCentre(qzSpritePart* parts, int count) {
    if (count <= kUncentredPart) {
        MenuPartsCentre(parts, count);
        return;
    }
    // Entry 18 keeps its own anchor.
    const qzSpritePart kept = parts[kUncentredPart];
    MenuPartsCentre(parts, count);
    parts[kUncentredPart] = kept;
}

KartSlotOrigin KartRaceSlotOrigin(int player, bool twoPlayers, float aspect) {
    if (!twoPlayers) return {220.0f, 200.0f};
    if (player != 0) return {370.0f, 370.0f};
    // On windows narrower than 1.6 : 1 the left slot stands further in.
    return aspect < 1.6f ? KartSlotOrigin{70.0f, 75.0f} : KartSlotOrigin{50.0f, 50.0f};
}

int KartIconPart(int character, int variant, int fallback) {
    const auto* rows = static_cast<const KartModelRow*>(DataLibGetSymbol("player00"));
    const int row = character + 6 * variant;
    if (!rows || character < 0 || character >= 6 || variant < 0 || variant > 1 ||
        DataLibRoom(rows) < static_cast<std::size_t>(row + 1) * sizeof(KartModelRow))
        return fallback;
    const int icon = rows[row].icon;
    return icon >= 0 && icon < kParts ? icon : fallback;
}
