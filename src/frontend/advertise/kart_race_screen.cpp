// The kart race menu screen (row 13, "kartRaceExec"): fades its panels in and
// out and grows each player's four statistic bars toward the chosen kart's
// values; draws the character icons with the cursor arrows and the bars, and
// the course list (the band, each course's label, the chosen one in front),
// from the screen's sprite table; in single
// play the chosen course's three best times, each in its frame picture, with
// their drivers and its emblem; once the course panel is in, each course's
// text line.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "src/core/data_library.h"
#include "src/core/angles.h"
#include "src/core/screen_draw.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/kart_race.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"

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

qzTexList* g_list;
qzSpritePart* g_parts;
QXVTexBinding* g_frame;

// The "player00" kart rows: 16 bytes, the statistics at +12.
const std::uint8_t* Stats(int character, int variant) {
    const auto* rows = static_cast<const std::uint8_t*>(DataLibGetSymbol("player00"));
    const int row = character + 6 * variant;
    if (!rows || row < 0 || row >= 12 || DataLibRoom(rows) < static_cast<std::size_t>(row + 1) * 16) return nullptr;
    return rows + row * 16 + 12;
}

void Sprite(int part, float x, float y, float depth, float scale = 1.0f, int flags = 0) {
    if (part < 0 || part >= kParts) return;
    MenuPartQueue(g_list, g_parts, part, x, y, depth, scale, scale, 0, 0x22 | flags);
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
void RowFreeTask(Task*) { KartRaceFree(); }

} // namespace

void KartRaceExec() {
    KartRaceWork& w = KartRace;
    KartRaceMotion& m = KartRaceAnim;
    int busy = 0;
    if (!w.header.active) {
        w.driverPanel = 0;
        w.coursePanel = 0;
    }
    busy |= ValueApproachStep(&m.titleAlpha, w.header.active ? 1.0f : 0.0f, kFade);
    busy |= ValueApproachStep(&m.panelAlpha, w.driverPanel ? 1.0f : 0.0f, kFade);
    busy |= ValueApproachStep(&m.courseAlpha, w.coursePanel ? 1.0f : 0.0f, kFade);
    for (int p = 0; p < 2; ++p) {
        const int cursor = w.cursor[p];
        const std::uint8_t* s = cursor >= 0 && cursor < kKartDrivers && w.driverPanel
                                    ? Stats(KartDriverCharacters[cursor], w.alternate[p] ? 1 : 0)
                                    : nullptr;
        for (int i = 0; i < 4; ++i) ValueApproachStep(&m.bars[p][i], s ? s[i] * 10.0f : 0.0f, kBarStep);
    }
    w.header.busy = busy;
}

void KartRaceDisplay() {
    const KartRaceWork& w = KartRace;
    const KartRaceMotion& m = KartRaceAnim;
    if (m.panelAlpha > 0.0f) {
        Tint(m.panelAlpha);
        const int players = w.twoPlayers ? 2 : 1;
        for (int p = 0; p < players; ++p) {
            const float ox = players == 1 ? 220.0f : (p == 0 ? 50.0f : 370.0f);
            for (int c = 0; c < kKartDrivers; ++c) {
                const bool chosen = c == w.cursor[p];
                Sprite(12 + c, ox + 40.0f * static_cast<float>(c), 120.0f, 10.0f, chosen ? 1.1f : 1.0f);
                if (chosen) {
                    Sprite(kFrame, ox + 40.0f * static_cast<float>(c), 120.0f, 9.0f);
                    if (!w.ready[p]) Sprite(kArrow, ox + 40.0f * static_cast<float>(c), 88.0f, 9.0f);
                }
            }
            const float sx = players == 1 ? 200.0f : ox;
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
    Tint(0.0f);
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
    if (KartRace.header.loaded) return;
    g_list = TexlistCreate("kartRace");
    g_frame = QXVTextureLoadFile("QXV\\kartrace\\kartrace_waku0_1.dds");
    KartRace.header.loaded = 1;
}

void KartRaceFree() {
    if (!KartRace.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    if (g_frame) QXVPictureRelease(g_frame);
    g_frame = nullptr;
    KartRace.header.loaded = 0;
}

void KartRaceTaskCreate() {
    const std::int8_t source = KartRace.source, two = KartRace.twoPlayers;
    MenuScreenTaskCreate(kRowKartRace, &KartRace.header, sizeof KartRace, ExecTask, DisplayTask, RowFreeTask,
                         "kartRaceExec");
    KartRace.source = source;
    KartRace.twoPlayers = two;
    std::memset(&KartRaceAnim, 0, sizeof KartRaceAnim);
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("kartRacePvr"));
    if (g_parts) MenuPartsCentre(g_parts, kParts);
}
