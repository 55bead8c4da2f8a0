// The two-player battle character select (menu row 19, "battleAExec"): the
// fifteen characters on their floor, each player's cursor tag over one, the
// game kinds, the join prompts, an information panel per player and the wins
// of both players. The battle flow moves the cursors and sets the decided,
// lit and kind words; this screen fades and draws. The characters stand as
// their name plates at their places on the floor seen from above (the
// animated models and the camera motions of the scene are not drawn).
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/save/save_record.h"

#include <cstdio>
#include <cstring>

BattleAWork BattleA;
BattleAMotion BattleAAnim;
std::int32_t BattleJoinState;
std::int32_t BattleJoinBlink;

namespace {

constexpr int kPartCount = 90;
constexpr int kRecordWords = 15;
// A row of the character table: word 11 the star count, word 12 the first of
// the four description messages, word 13 the portrait part.
constexpr int kRecordStars = 11;
constexpr int kRecordDescription = 12;
constexpr int kRecordPortrait = 13;

struct Placement {
    float x, z;
};
constexpr Placement kPlacement[kBattleCharacters] = {
    {-18.5f, -4.5f}, {-14.5f, 3.0f}, {12.0f, -17.0f}, {11.0f, 17.0f}, {-12.0f, -12.0f},
    {-14.0f, 12.0f}, {3.0f, -8.0f},  {4.0f, 8.0f},    {-2.0f, -2.0f}, {24.5f, 1.5f},
    {34.5f, -8.5f},  {42.0f, 6.0f},  {-5.0f, 0.0f},   {-5.0f, -18.0f}, {-5.0f, 18.0f},
};
// Name parts by character: Japanese, alternate Japanese, other languages,
// alternate other languages (no alternate: the same parts).
constexpr std::int8_t kNameParts[kBattleCharacters][4] = {
    {5, 17, 19, 31}, {6, 18, 20, 32}, {9, 9, 23, 23},   {10, 10, 24, 24}, {7, 7, 21, 21},
    {8, 8, 22, 22},  {11, 11, 25, 25}, {12, 12, 26, 26}, {13, 13, 27, 27}, {14, 14, 28, 28},
    {16, 16, 30, 30}, {15, 15, 29, 29}, {14, 14, 28, 28}, {16, 16, 30, 30}, {15, 15, 29, 29},
};
constexpr float kMessage[3] = {0.0f, 410.0f, -12.0f};

qzTexList* g_list;
qzSpritePart* g_parts;
const std::uint32_t* g_records;
QXVTexBinding* g_pressStart;

int Approach(float* value, float target, float step) {
    if (*value == target) return 0;
    if (*value < target) *value = *value + step > target ? target : *value + step;
    else *value = *value - step < target ? target : *value - step;
    return 1;
}

void Part(int part, float x, float y, float z, float scale, int flags = 0x22) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, x, y, z, scale, scale, 0, flags);
}


int NamePart(int character) {
    const int alternate = BattleA.characters[character].variant == 2 ? 1 : 0;
    return kNameParts[character][(TextLanguage == 0 ? 0 : 2) + alternate];
}

std::uint32_t RecordWord(int character, int word) {
    if (!g_records) return 0;
    return g_records[character * kRecordWords + word];
}

void Digits(int value, float x, float y) {
    char text[8];
    const int n = std::snprintf(text, sizeof text, "%d", value);
    for (int i = 0; i < n; ++i) Part(41 + (text[i] - '0'), x + 18.0f * static_cast<float>(i), y, -60.0f, 1.0f);
}

void Background() {
    // The backdrop is drawn at once, under everything the queue draws later.
    for (float& c : ConstantColor) c = BattleAAnim.backgroundFade;
    Part(0, 160.0f, 240.0f, -900.0f, 1.0f, 0x02);
    Part(1, 480.0f, 240.0f, -900.0f, 1.0f, 0x02);
    for (float& c : ConstantColor) c = BattleAAnim.backgroundFade * 0.5f;
    if (g_parts) {
        const MenuPartRow title{g_parts, 2, 3, {140.0f, 30.0f, -100.0f},
                                [](int part, const float* at, float scale, int flags) {
                                    Part(part, at[0], at[1], at[2], scale, flags);
                                }};
        MenuPartRowDraw(&title);
    }
    for (float& c : ConstantColor) c = BattleAAnim.backgroundFade;
    Digits(TwoPlayerWins[0], 30.0f, 30.0f);
    Digits(TwoPlayerWins[1], 570.0f, 30.0f);
}

void Kinds() {
    const float fade = BattleAAnim.kindFade;
    if (BattleJoinState == 0) {
        float x = 0.0f, y = 0.0f, scale = 1.0f;
        for (int k = 0; k < kBattleKinds; ++k) {
            const float bright = BattleA.kindEnabled[k] ? fade : fade * 0.3f;
            for (float& c : ConstantColor) c = bright;
            if (BattleAKindPoint(k, BattleA.kindCursor, &x, &y, &scale)) Part(33 + k, x, y, -200.0f, scale);
        }
        for (float& c : ConstantColor) c = fade;
        BattleAKindPoint(BattleA.kindCursor, BattleA.kindCursor, &x, &y, &scale);
        Part(40, x, y, -210.0f, scale);
    } else if (g_pressStart) {
        const std::uint32_t colour = 0xFFFFFFFFu;
        MenuPictureQueueAdd(g_pressStart, 192.0f, 200.0f, 256.0f, 32.0f, 10.0f, 0.0f, 0.0f, 1.0f, 0.25f, colour);
        if (BattleJoinState == 1 && BattleJoinBlink <= 14)
            MenuPictureQueueAdd(g_pressStart, 192.0f, 240.0f, 256.0f, 32.0f, 10.0f, 0.0f, 0.25f, 1.0f, 0.5f, colour);
        if (BattleJoinState == 2)
            MenuPictureQueueAdd(g_pressStart, 192.0f, 240.0f, 256.0f, 64.0f, 10.0f, 0.0f, 0.5f, 1.0f, 1.0f, colour);
    }
    for (float& c : ConstantColor) c = fade * 0.5f;
    Part(55, 60.0f, 400.0f, -200.0f, 1.0f);
    Part(55, 580.0f, 400.0f, -200.0f, 1.0f, 0x26);
}

void Figures() {
    // While every character is lit the kinds stand in front: the plates would
    // hide them.
    if (BattleA.allLit) return;
    for (int i = 0; i < kBattleCharacters; ++i) {
        for (float& c : ConstantColor) c = 0.35f + 0.65f * BattleAAnim.lightFade[i];
        float x = 0.0f, y = 0.0f;
        BattleAPlatePoint(i, &x, &y);
        Part(NamePart(i), x, y, -300.0f, kBattleAPlateScale);
    }
    for (float& c : ConstantColor) c = 1.0f;
    if (!BattleA.cursorsShown || BattleA.allLit) return;
    for (int p = 0; p < 2; ++p) {
        const int i = BattleA.cursor[p];
        if (i < 0 || i >= kBattleCharacters) continue;
        // A decided player's tag blinks.
        if (BattleA.decided[p] && !(FrameCounter & 0x10)) continue;
        float x = 0.0f, y = 0.0f;
        BattleAPlatePoint(i, &x, &y);
        Part(51 + p, x, y - 16.0f - 10.0f * static_cast<float>(p), -320.0f, kBattleAPlateScale);
    }
}

void InfoPanels() {
    for (int p = 0; p < 2; ++p) {
        const int i = BattleA.cursor[p];
        if (i < 0 || i >= kBattleCharacters) return;
        const float left = p == 0 ? 0.0f : 314.0f;
        for (float& c : ConstantColor) c = 0.5f;
        // The panel's points are the pictures' left edges.
        Part(static_cast<int>(RecordWord(i, kRecordPortrait)), left + 18.0f + 128.0f, 262.0f, -100.0f, 1.0f);
        for (float& c : ConstantColor) c = 1.0f;
        Part(NamePart(i), left + 28.0f + 128.0f, 242.0f, -90.0f, 1.0f);
        const int stars = static_cast<int>(RecordWord(i, kRecordStars));
        const int count = BattleA.characters[i].variant == 2 ? 6 : 5;
        for (int s = 0; s < count; ++s)
            Part(s < stars || s == 5 ? 56 : 57, left + 31.0f + 25.0f * static_cast<float>(s), 278.0f, -80.0f, 1.0f);
        const int first = static_cast<int>(RecordWord(i, kRecordDescription));
        if (first <= 0) continue;
        for (int line = 0; line < 4; ++line) {
            const float at[3] = {left + 34.0f, 299.0f + 22.0f * static_cast<float>(line), -80.0f};
            MenuMessageDrawCached(first + line, at, 0.8f);
        }
    }
}

void Exec(Task*) {
    BattleAWork& w = BattleA;
    BattleAMotion& m = BattleAAnim;
    if (!w.header.active) {
        w.backgroundShown = 0;
        w.modelsShown = 0;
        w.allLit = 0;
        w.infoShown = 0;
    }
    w.header.busy = 0;
    m.blink -= 2;
    if (m.blink < 0) m.blink += 1022;
    for (std::int16_t& wins : TwoPlayerWins)
        if (wins > 999) wins = 999;
    w.backgroundMoving = Approach(&m.backgroundFade, w.backgroundShown ? 1.0f : 0.0f, 1.0f / 30.0f);
    m.kindFade = w.allLit ? 1.0f : 0.0f;
    w.modelsMoving = 0;
    for (int i = 0; i < kBattleCharacters; ++i) {
        const float target = w.allLit || w.characters[i].lit ? 1.0f : 0.0f;
        w.modelsMoving |= Approach(&m.lightFade[i], target, 1.0f / 30.0f);
    }
    w.header.busy = w.backgroundMoving | w.modelsMoving | w.frameWord;
    w.frameWord = 0;
    w.infoFrameWord = 0;
}

void Display(Task*) {
    if (BattleAAnim.backgroundFade > 0.0f) Background();
    if (BattleAAnim.kindFade > 0.0f) Kinds();
    if (BattleA.modelsShown) Figures();
    if (BattleA.infoShown) InfoPanels();
    for (float& c : ConstantColor) c = 1.0f;
    if (BattleA.message >= 0) MenuMessageDrawCached(BattleA.message, kMessage, 1.0f);
    for (float& c : ConstantColor) c = 0.0f;
}

void RowFreeTask(Task*) { BattleAFree(); }

} // namespace

// The floor seen from above, x across and z down the screen, spread so that
// no two name plates cover each other: the closest pairs in z (13 and 2, 3
// and 14) stand 16 and more apart in x, and the pairs closer than 16 in x
// stand 2 and more apart in z.
void BattleAPlatePoint(int character, float* x, float* y) {
    if (character < 0 || character >= kBattleCharacters) character = 0;
    *x = 320.0f + (kPlacement[character].x - 11.75f) * 8.2f;
    *y = 145.0f + kPlacement[character].z * 4.6f;
}

// The kinds stand in a row that slides so that the kind under the cursor is
// in the middle, larger than its neighbours: left and right step along it.
// Only the cursor's kind and the one on each side of it are on the screen.
int BattleAKindPoint(int kind, int cursor, float* x, float* y, float* scale) {
    *x = 320.0f + kBattleAKindStep * static_cast<float>(kind - cursor);
    *y = 200.0f;
    *scale = kind == cursor ? 1.2f : 0.6f;
    return kind >= cursor - 1 && kind <= cursor + 1 ? 1 : 0;
}

void BattleAReset() {
    const std::int32_t loaded = BattleA.header.loaded;
    std::memset(&BattleA, 0, sizeof BattleA);
    BattleA.header.loaded = loaded;
    BattleA.message = -1;
    std::memset(&BattleAAnim, 0, sizeof BattleAAnim);
}

void BattleALoad() {
    if (BattleA.header.loaded) return;
    char path[64];
    std::snprintf(path, sizeof path, InputWay[0] ? "/QXV/2PBattle/2P_pressstart_%d.dds" : "/QXV/2PBattleK/2P_pressstart_%d.dds",
                  TextLanguage);
    g_pressStart = QXVTextureLoadFile(path);
    g_list = TexlistCreate("batadvPlayer");
    BattleA.header.loaded = 1;
}

void BattleAFree() {
    if (g_pressStart) QXVPictureRelease(g_pressStart);
    g_pressStart = nullptr;
    if (!BattleA.header.loaded) return;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    BattleA.header.loaded = 0;
}

void BattleATaskCreate() {
    MenuScreenTaskCreate(kRowBattleA, &BattleA.header, sizeof BattleA, Exec, Display, RowFreeTask, "battleAExec");
    BattleAReset();
    // Tables shorter than the screen reads are not used.
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("battleAPvrs"));
    if (g_parts && DataLibRoom(g_parts) < sizeof(qzSpritePart) * kPartCount) g_parts = nullptr;
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
    g_records = static_cast<const std::uint32_t*>(DataLibGetSymbol("_charaObject"));
    if (g_records && DataLibRoom(g_records) < sizeof(std::uint32_t) * kRecordWords * kBattleCharacters)
        g_records = nullptr;
}
