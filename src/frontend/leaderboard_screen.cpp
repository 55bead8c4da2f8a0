// The game's side of the store services: what the store client and the
// leaderboard screen ask of the game (the message panels and the frozen frame
// behind them, two-player play, the save's owner, the best results to upload,
// the screen effect, the screen's pictures), registered at start-up, and the
// leaderboard screen's drawing.
#include "src/frontend/leaderboard_screen.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/leaderboard.h"
#include "port/store.h"
#include "src/core/game_state.h"
#include "src/core/swap_once.h"
#include "src/frontend/screen_effect.h"
#include "src/save/save_record.h"
#include "src/save/store_message.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum Picture { kBackground, kFont, kText, kMessage, kPictures };
QXVTexBinding* g_pictures[kPictures] = {};

bool TwoPlayer() { return TwoPlayerMode != 0; }
// The account the live save record was written for.
std::uint32_t SaveOwner() { return LoadU32(SaveRecordData + kSaveRecordOwner); }
} // namespace

// The screen starts dark and fades in with the menu's screen effect, which it
// loads afresh for itself.
void LeaderboardEffectStart() {
    screenEffectLevel = 0.0f;
    screenEffectFree();
    screenEffectLoad(1);
    screenEffectWork.active = 1;
}

namespace {

void EffectStart() { LeaderboardEffectStart(); }
void EffectStop() { screenEffectWork.active = 0; }

void LoadPictures() {
    for (int i = 0; i < kPictures; ++i) g_pictures[i] = QXVTextureLoadFile(QXVLBPictureName(i, TextLanguage).c_str());
}

void ReleasePictures() {
    for (QXVTexBinding*& picture : g_pictures) {
        QXVPictureRelease(picture);
        picture = nullptr;
    }
}

bool PanelsExist() { return StoreMessagePanels != 0; }
// The store's messages stand over the frame the game stopped on, dimmed.
void NoticeDraw() {
    QXVScreenCaptureDraw(128);
    NoticeBoxDraw();
}
void QuestionDraw(int option) {
    QXVScreenCaptureDraw(128);
    QuestionBoxDraw(StoreMessagePanel(7), option);
}

const StoreGameHooks kStoreHooks = {
    PanelsExist, QXVScreenCapture, NoticeDraw, QuestionDraw,
    TwoPlayer,
    SaveOwner,
};

// The screen steps the effect's fade itself each frame, as it must in a stage
// where no screen-effect task runs; in the front end the task steps it as
// well, and the screen fades in twice as fast there. No screen of our front
// end plays its own music stream beside the menus, so there is no PC option
// screen for the leaderboard to find active.
void EffectFade() { screenEffectFade(nullptr); }

const QXVLBGameHooks kBoardHooks = {
    LeaderboardCollectUploads,
    EffectStart,
    EffectFade,
    EffectStop,
    nullptr, // menuActive
    LoadPictures,
    ReleasePictures,
};

// The font: 24 by 24 texel cells at 26-texel steps, 19 to a row of the 512
// by 128 picture from the space on (the rows the PC credits' fixed windows
// sit in), each advancing 20 texels.
constexpr float kGlyph = 12.8064f;
constexpr float kGlyphAdvance = 20.0f * 0.5336f;
constexpr float kColonAdvance = 5.8696f;

void Add(std::vector<LeaderboardSprite>* out, int picture, float x, float y, float w, float h, float s0, float t0,
         float s1, float t1) {
    out->push_back({picture, x, y, w, h, s0, t0, s1, t1});
}

void Text(std::vector<LeaderboardSprite>* out, float x, float y, const std::string& text) {
    for (const char c : text) {
        const bool glyph = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == ':' || c == '.';
        if (glyph) {
            const int index = c - 32;
            // In 1/1024 of the picture: texels x 2 across, x 8 down.
            const float s = static_cast<float>(index % 19) * 52.0f;
            const float t = static_cast<float>(index / 19) * 208.0f;
            Add(out, kFont, x, y, kGlyph, kGlyph, s, t, s + 48.0f, t + 192.0f);
        }
        x += c == ':' ? kColonAdvance : c == '.' || !glyph ? kGlyph : kGlyphAdvance;
    }
}

std::string Number(int value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    std::string text = buffer;
    if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

// Width of the waiting message's cell: the language's word and a growing row of dots.
int WaitingWidth(int language, int blink) {
    static const int kBase[] = {142, 142, 200, 164, 107, 206};
    int w = language >= 0 && language <= 5 ? kBase[language] : 142;
    if (blink > 14) w += 20;
    if (blink > 29) w += 20;
    if (blink > 44) w += 20;
    return w;
}

} // namespace

namespace {

// Minutes, seconds and hundredths (three bytes) as hundredths of a second.
int Hundredths(const std::uint8_t* mss) { return mss[0] * 6000 + mss[1] * 100 + mss[2]; }

// The first entry of mission block 0 of a row laid out as a stage row: it
// holds the row's best score and best time.
QXVLBUpload RowBest(std::size_t rowOffset) {
    const std::uint8_t* entry = SaveRecordData + rowOffset + kStageRowRanking;
    std::int32_t score;
    std::memcpy(&score, entry + 4, sizeof score);
    return {score, Hundredths(entry + 8)};
}

QXVLBUpload StageBest(int row, bool timeOnly) {
    QXVLBUpload best = RowBest(kSaveRecordStageRows + kStageRowSize * static_cast<std::size_t>(row));
    if (timeOnly) best.score = 0;
    return best;
}

} // namespace

void LeaderboardCollectUploads(QXVLBUpload* records) {
    static const std::int8_t kHero[] = {13, 16, 9, 10, 3, 5, 17, 7};
    static const std::int8_t kDark[] = {23, 28, 25, 24, 32, 22, 30, 11, 18, 21, 14, 26, 27, 12, 8, 4};
    static const std::int8_t kLast[] = {6, 44, 43, 40, 34};
    for (int i = 0; i < 8; ++i) records[i] = StageBest(kHero[i], false);
    records[8] = StageBest(60, true);
    for (int i = 0; i < 16; ++i) records[9 + i] = StageBest(kDark[i], false);
    records[25] = StageBest(61, true);
    for (int i = 0; i < 5; ++i) records[26 + i] = StageBest(kLast[i], false);
    for (int c = 0; c < 3; ++c) {
        const std::uint8_t* course = SaveRecordData + kSaveRecordCourseRows + kCourseRowSize * static_cast<std::size_t>(c);
        records[31 + c] = {0, static_cast<std::int8_t>(course[0]) * 6000 + static_cast<std::int8_t>(course[1]) * 100 +
                                  static_cast<std::int8_t>(course[2])};
    }
    for (int b = 0; b < 3; ++b) {
        records[34 + b] = RowBest(kSaveRecordBossRows + kStageRowSize * static_cast<std::size_t>(b));
        records[34 + b].score = 0;
    }
}

void StoreHooksRegister() {
    StoreGameHooksSet(&kStoreHooks);
    QXVLBGameHooksSet(&kBoardHooks);
}

void LeaderboardScreenLayout(const QXVLB& lb, int language, std::vector<LeaderboardSprite>* out) {
    out->clear();
    Add(out, kText, 48, 32, 415.541f, 37.352f, 0, 6, 633, 62);
    if (lb.BlinkCounter <= 30) {
        Add(out, kBackground, 97, 75, 21.344f, 24.679f, 10, 20, 42, 57);
        Add(out, kBackground, 522, 75, 21.344f, 24.679f, 648, 20, 680, 57);
    }
    Add(out, kBackground, 122, 70, 396.865f, 35.351f, 48, 12, 643, 65);
    Add(out, kBackground, 47, 110, 545.606f, 280.14f, 10, 80, 828, 500);
    Add(out, kText, 531, 57, 98.649f, 13.927f, 257, 103, 512, 139);
    Add(out, kText, 81, 113, 133.4f, 24.679f, 0, 140, 200, 177);
    Add(out, kText, 164, 113, 172.086f, 24.679f, 250, 140, 512, 177);
    Add(out, kText, 367, 113, 133.4f, 24.679f, 0, 179, 200, 216);
    Add(out, kText, 468, 113, 172.086f, 24.679f, 254, 179, 512, 216);
    const int b = lb.Board;
    if (b < 20) Add(out, kText, 150, 73, 341.504f, 26.68f, 0, 220.0f + 40 * b, 512, 260.0f + 40 * b);
    else Add(out, kText, 150, 73, 341.504f, 26.68f, 512, 60.0f + 40 * (b - 20), 1024, 100.0f + 40 * (b - 20));
    switch (lb.Filter) {
    case 0: Add(out, kText, 458, 35, 133.4f, 24.012f, 0, 103, 200, 139); break;
    case 1: Add(out, kText, 458, 35, 133.4f, 24.012f, 0, 63, 200, 99); break;
    default: Add(out, kText, 458, 35, 170.085f, 24.012f, 257, 63, 512, 99); break;
    }

    if (lb.ScreenState == 7) {
        Text(out, 458, 57, Number(lb.TotalEntries, 6));
        Add(out, kBackground, 67, 142.0f + 24 * lb.Cursor, 506.92f, 22.011f, 10, 510, 770, 543);
        const bool timeBoard = QXVLBIsTimeBoard(b);
        for (int i = 0; i < lb.RowsOnPage && i < QXVLB::kPageRows; ++i) {
            const QXVLB::Row& row = lb.Rows[i];
            const float y = 149.0f + 24 * i;
            Text(out, 81, y, Number(row.rank, 0));
            Text(out, 164, y, row.name.size() > 15 ? row.name.substr(0, 14) + "..." : row.name);
            char time[32];
            std::snprintf(time, sizeof time, "%02d:%02d:%02d", row.time / 6000, row.time / 100 % 60, row.time % 100);
            Text(out, 367, y, time);
            if (!timeBoard) Text(out, 468, y, Number(row.score, 6));
        }
    } else if (lb.ScreenState == 8) {
        Text(out, 458, 57, Number(0, 6));
        static const float kEmptyTop[] = {68, 340, 204};
        const float t = kEmptyTop[lb.Filter >= 0 && lb.Filter <= 2 ? lb.Filter : 0];
        Add(out, kMessage, 81, 149, 683.008f, 45.356f, 0, t, 1024, t + 136);
    } else if (lb.ScreenState >= 1 && lb.ScreenState <= 6) {
        const float w = static_cast<float>(WaitingWidth(language, lb.BlinkCounter));
        Add(out, kMessage, 81, 149, w * 0.667f, 22.678f, 0, 0, w, 68);
    }
}

std::uint32_t LeaderboardSpriteColour(float fade) {
    float v = fade * 255.0f;
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    const auto b = static_cast<std::uint32_t>(v);
    return b << 24 | b << 16 | b << 8 | b;
}

void QXVLB::ScreenDraw() {
    QXVRenderStateSet(kRenderStateZEnable, 0);
    QXVRenderStateSet(kRenderStateZFunc, static_cast<std::uint32_t>(QXVCompareFuncCode(7)));
    QXVRenderStateSet(kRenderStateZWrite, 0);
    screenEffectDraw(nullptr);
    std::vector<LeaderboardSprite> sprites;
    LeaderboardScreenLayout(*this, TextLanguage, &sprites);
    const std::uint32_t colour = LeaderboardSpriteColour(screenEffectLevel);
    for (const LeaderboardSprite& s : sprites) {
        QXVDrawSprite2D(g_pictures[s.picture], s.x, s.y, s.w, s.h, 0.9f, s.s0 / 1024.0f, s.t0 / 1024.0f,
                        s.s1 / 1024.0f, s.t1 / 1024.0f, colour);
    }
}
