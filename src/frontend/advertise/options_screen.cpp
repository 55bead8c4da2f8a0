// The options screen (menu row 8, "optionsExec"): six items on a ring that
// turns toward the cursor, the small panels of each setting and a second ring
// of the menu characters. The options flow writes what is shown and the
// settings; this screen fades, turns and draws. Over a stage's pause menu the
// settings window calls the same exec and display directly.
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/sound/sound_system.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Runs and draws the options screen in two halves joined by Options and OptionsAnim. OptionsExec
// turns the shown and bright flags that the flow writes into fades, ring angles and sprite places,
// then reports in moving and busy whether something still changes. OptionsDisplay changes none of
// that state and draws from the last exec's result, so a frame needs the exec first.
// OptionsTaskCreate puts the work block in place and finds the sprite parts, while OptionsLoad and
// OptionsFree hold the texture list and the language pictures between them.
OptionsWork Options;
OptionsMotion OptionsAnim;

namespace {

// Bounds the part numbers that PartDraw accepts and the run that MenuPartsCentre goes through, so
// it has to match the size of the optionsPvr part table.
constexpr int kPartCount = 78;
// A panel fades from 0 to 1 in 30 exec calls, and the title or ring drops from full to half
// brightness in 15.
constexpr float kFadeStep = 1.0f / 30.0f;
// Degrees a frame: one step of the cursor turns the item ring 60 degrees, which takes 20 frames.
constexpr int kTurnStep = 3;
constexpr int kPlate = 42;
constexpr int kPlateLit = 41;
constexpr int kTitleLeft = 73;
constexpr int kVoicePlate = 30;
constexpr int kVoiceTitleJapanese = 31;
constexpr int kVoiceTitle = 29;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
// The four choice tables below use parts 0 to 15 once each, which is one strip of the label
// picture per part.
constexpr int kLabelStrips = 16;

// Label part and description message by item.
constexpr int kItemLabel[kOptionsItems] = {47, 43, 45, 49, 48, 50};
constexpr int kItemDescription[kOptionsItems] = {673, 34, 32, 31, 33, 35};
// The menu entries' parts under the cursor; the others use the part 11 below.
constexpr int kMenuPart[kOptionsMenuEntries] = {62, 69, 68, 65, 67, 70, 64, 63, 72, 66, 71};

// The choice lists: {part when highlighted, part otherwise} per row, row 0 first.
constexpr std::int32_t kSoundRows[4] = {1, 0, 3, 2};     // stereo, mono
constexpr std::int32_t kVibrationRows[4] = {5, 4, 7, 6}; // on, off
constexpr std::int32_t kVoiceRows[4] = {9, 8, 11, 10};   // Japanese, English
// Row 0 has the higher part pair here, unlike the other tables, so the order of the pairs must not
// be sorted.
constexpr std::int32_t kRecordRows[4] = {15, 14, 13, 12}; // reset, keep

// Held from OptionsLoad to OptionsFree, as are the two pictures below.
qzTexList* g_list;
// Looked up by OptionsTaskCreate and not released by OptionsFree; it is null when the symbol was
// not found.
qzSpritePart* g_parts;
QXVTexBinding* g_titlePicture;
QXVTexBinding* g_labelPicture;

bool InStage() { return PauseOptionsOpen != 0; }

// Steps a fade toward its target; 1 when it moved.
int Fade(float& value, float target) { return ValueApproachStep(&value, target, kFadeStep); }

// Bright counts only while the panel is shown: a retired screen fades out.
float BrightTarget(const OptionsPanel& p) { return !p.shown ? 0.0f : p.bright ? 1.0f : 0.5f; }
float ShownTarget(const OptionsPanel& p) { return p.shown ? 1.0f : 0.0f; }

// Writes the same value to each component, so a fade dims the colour together with the alpha.
void Tint(float a) {
    for (float& c : ConstantColor) c = a;
}

// Has the signature that the list and row drawers take as their draw callback. A part number
// outside the table draws nothing, which lets a negative number stand for no part.
void PartDraw(int part, const float* at, float scale, int flags) {
    if (part < 0 || part >= kPartCount) return;
    MenuPartQueue(g_list, g_parts, part, at[0], at[1], at[2], scale, scale, 0, flags);
}

// Draws one two-row setting list. The view points at the locals top and cursor, so it is valid
// only until this function returns.
void ChoiceListDraw(const std::int32_t* rows, int highlighted, float fade) {
    if (fade <= 0.0f) return;
    std::int32_t top = 0;
    std::int32_t cursor = highlighted;
    const MenuListView view{&top, &cursor, highlighted, 2};
    MenuListDescription list{};
    list.entries = rows;
    list.count = 2;
    list.extraSelected = -1;
    list.extraOther = -1;
    list.x = 320.0f;
    list.y = 220.0f;
    list.depth = -20.0f;
    list.stepY = 40.0f;
    list.draw = PartDraw;
    // Languages above 1 take the choices' words from their label picture:
    // one strip of 256 x 32 a choice part, top to bottom.
    static MenuListPicture strips[kLabelStrips];
    static QXVTexBinding* textures[1];
    if (g_labelPicture && TextLanguage > 1) {
        for (int i = 0; i < kLabelStrips; ++i)
            strips[i] = {256.0f, 32.0f, 0.0f, 32.0f * i, 256.0f, 32.0f * (i + 1), 0};
        textures[0] = g_labelPicture;
        list.mode = 1;
        list.pictures = strips;
        list.textures = textures;
        list.textureWidth = 256.0f;
        list.textureHeight = 32.0f * kLabelStrips;
        // The picture words take their fade from the low byte and not from Tint: a fade of 0.5
        // gives 127, so the colour is 0xFFFFFF7F.
        list.colour = 0xFFFFFF00u | static_cast<std::uint32_t>(fade * 255.0f);
    }
    Tint(fade);
    MenuListDraw(&view, &list, 1.1f);
}

// Text languages 0 and 1 build the title from parts 73 and 74; the others need the title picture
// and draw nothing when it is null.
void TitleDraw(float fade) {
    if (fade <= 0.0f) return;
    if (TextLanguage <= 1) {
        Tint(fade);
        // A height of zero would divide by zero, so 4:3 is assumed then. A ratio of 1.33 is below
        // 1.6 and starts the title at x 120, while 1.78 starts it at 100.
        const float aspect = ScreenHeight > 0.0f ? ScreenWidth / ScreenHeight : 4.0f / 3.0f;
        const MenuPartRow row{g_parts, kTitleLeft, 2, {aspect < 1.6f ? 120.0f : 100.0f, 50.0f, -100.0f}, PartDraw};
        if (g_parts) MenuPartRowDraw(&row);
        return;
    }
    if (!g_titlePicture) return;
    const std::uint32_t alpha = static_cast<std::uint32_t>(fade * 255.0f);
    MenuPictureQueueAdd(g_titlePicture, 59.0f, 35.0f, 468.114f, 32.0f, 100.0f, 0.0f, 0.41f, 1.0f, 0.479f,
                        0xFFFFFF00u | alpha);
}

// Draws each item as a plate with its label on top, at the places OptionsExec last stored.
void ItemRingDraw(float fade) {
    if (fade <= 0.0f) return;
    for (int i = 0; i < kOptionsItems; ++i) {
        const OptionsRingPlace& p = OptionsAnim.items[i];
        const float colour = OptionsItemColour(i, fade);
        // No plate is lit while the ring fades or turns, so the description below also waits until
        // the chosen item has come to rest.
        const bool lit = Options.ring.bright && !Options.ring.moving && i == Options.cursor;
        const float at[3] = {p.x, p.y, p.depth};
        Tint(colour);
        PartDraw(lit ? kPlateLit : kPlate, at, p.scale, 0x22);
        if (lit && Options.descriptions) {
            static const float kDescription[3] = {0.0f, 400.0f, -100.0f};
            MenuMessageDrawOnce(kItemDescription[i], kDescription, 1.0f);
        }
        // Nearer places on the ring have the larger depth, so adding 0.1 puts the label just in
        // front of its own plate.
        const float label[3] = {p.x, p.y, p.depth + 0.1f};
        std::uint32_t saved = 0;
        if (qzCurrentMaterial) {
            saved = qzCurrentMaterial->attr;
            // Replaces only the blend bits for the label. The whole word is put back after the
            // draw, or the next item's plate would be blended additively too.
            qzCurrentMaterial->attr = (saved & ~kMaterialBlendMask) | kBlendAdditive;
        }
        PartDraw(kItemLabel[i], label, p.scale, 0x22);
        if (qzCurrentMaterial) qzCurrentMaterial->attr = saved;
    }
}

// The places are packed: k counts available entries while entry counts them all. With only entries
// 0 and 2 available, entry 2 is drawn at menu[1]. OptionsExec packs by the same flags, so both
// loops must skip alike.
void MenuRingDraw(float fade) {
    if (fade <= 0.0f) return;
    Tint(fade);
    int k = 0;
    const int chosen = OptionsMenuCharaNth();
    for (int entry = 0; entry < kOptionsMenuEntries; ++entry) {
        if (!Options.menuAvailable[entry]) continue;
        const OptionsRingPlace& p = OptionsAnim.menu[k++];
        const bool lit = entry == chosen && !Options.menu.moving;
        const float at[3] = {p.x, p.y, p.depth};
        // The unlit part lies 11 below the lit one: entry 0 uses 62 when lit and 51 otherwise.
        PartDraw(lit ? kMenuPart[entry] : kMenuPart[entry] - 11, at, p.scale, 0x22);
    }
}

void ExecTask(Task*) { OptionsExec(); }
void DisplayTask(Task*) { OptionsDisplay(); }
void RowFreeTask(Task*) { OptionsFree(); }

} // namespace

// Over a stage only vibration and sound output keep their full colour. The two tests cannot both
// hold for one item, so the result is either the fade or half of it.
float OptionsItemColour(int item, float fade) {
    float colour = fade;
    if (InStage() && (item == 0 || item == 1 || item == 4 || item == 5)) colour *= 0.5f;
    if (item == kOptionsVibration && InputWay[0] == 0) colour *= 0.5f;
    return colour;
}

// Expects both angles in 0 to 359, so one correction by 360 is enough to find the shorter way.
// From 300 to 0 the difference of -300 becomes 60 and the result is 303; from 0 to 300 it becomes
// -60 and the result is 357. At exactly half a turn the sign of the plain difference decides the
// direction.
int OptionsRingTurn(int angle, int target) {
    int difference = target - angle;
    if (difference > 180) difference -= 360;
    if (difference < -180) difference += 360;
    if (difference == 0) return angle;
    if (difference > 0) angle = difference <= kTurnStep ? target : angle + kTurnStep;
    else angle = -difference <= kTurnStep ? target : angle - kTurnStep;
    return ((angle % 360) + 360) % 360;
}

// The cosine makes 0 degrees the front of the ring: scale 1.0 and depth -900 there, 0.9 and -910
// at 90 degrees, 0.8 and -920 at the back.
OptionsRingPlace OptionsRingPlaceAt(int degrees) {
    static const MenuRingFlat kRing{-3.0f, 1.0f};
    float out[2] = {};
    MenuRingPointFlat(&kRing, out, static_cast<float>(degrees));
    const float c = std::cos(static_cast<float>(degrees) * 3.14159265f / 180.0f);
    const float scale = 0.8f + 0.1f * (1.0f + c);
    return {out[0], out[1] - 180.0f, 100.0f * scale - 1000.0f, scale};
}

void OptionsReset() {
    // The textures outlive a reset. If loaded were cleared with the rest, OptionsLoad would load
    // over the held pointers and OptionsFree would return without releasing them.
    const std::int32_t loaded = Options.header.loaded;
    std::memset(&Options, 0, sizeof Options);
    Options.header.loaded = loaded;
    std::memset(&OptionsAnim, 0, sizeof OptionsAnim);
    Options.cursor = kOptionsVibration;
}

// Advances the fades and both rings by one frame. The panels' moving flags are written afresh on
// each call, first from the fades and then raised by the rings' turns.
void OptionsExec() {
    OptionsWork& w = Options;
    if (!w.header.active) {
        // An inactive screen fades out instead of vanishing. This overwrites the flow's own flags,
        // so shown has to be set again once the screen is active.
        for (OptionsPanel* p : {&w.title, &w.sound, &w.vibration, &w.voice, &w.menu, &w.record, &w.ring}) p->shown = 0;
    }
    w.header.busy = 0;
    OptionsMotion& m = OptionsAnim;
    w.title.moving = Fade(m.fade[0], BrightTarget(w.title));
    w.ring.moving = Fade(m.fade[1], BrightTarget(w.ring));
    w.sound.moving = Fade(m.fade[2], ShownTarget(w.sound));
    w.vibration.moving = Fade(m.fade[3], ShownTarget(w.vibration));
    w.voice.moving = Fade(m.fade[4], ShownTarget(w.voice));
    w.menu.moving = Fade(m.fade[5], ShownTarget(w.menu));
    w.record.moving = Fade(m.recordFade, ShownTarget(w.record));

    if (w.ring.shown) {
        const int cursor = w.cursor < 0 || w.cursor >= kOptionsItems ? 0 : w.cursor;
        // Item i stands at the ring angle plus i times 60, so the target brings the cursor's item
        // to 0, the front: cursor 2 gives 240, and 240 + 120 is a full turn.
        const int target = (360 - cursor * 60) % 360;
        const int angle = OptionsRingTurn(m.ringAngle, target);
        // A turn counts as movement even when the fade is finished; ItemRingDraw relies on this to
        // keep the plates unlit until the ring stops.
        if (angle != m.ringAngle) w.ring.moving = 1;
        m.ringAngle = angle;
    }
    // Places are still refreshed during a fade-out, when shown is already 0 but the ring is drawn.
    if (m.fade[1] > 0.0f || w.ring.shown)
        for (int i = 0; i < kOptionsItems; ++i) m.items[i] = OptionsRingPlaceAt((m.ringAngle + i * 60) % 360);

    int n = 0;
    for (int entry = 0; entry < kOptionsMenuEntries; ++entry) n += w.menuAvailable[entry] ? 1 : 0;
    w.menuCount = n;
    // With no entry available the step would be a division by zero, so the ring is left as it is.
    if (w.menu.shown && n > 0) {
        const float step = 360.0f / static_cast<float>(n);
        // The angle is cut to whole degrees: with 7 entries and position 1 the step is 51.43, the
        // target 308, and that entry comes to rest at 359. The added 360 keeps the result in 0 to
        // 359 for a position past the last entry.
        const int target = ((static_cast<int>(360.0f - static_cast<float>(w.menuPosition) * step) % 360) + 360) % 360;
        const int angle = OptionsRingTurn(m.menuAngle, target);
        if (angle != m.menuAngle) w.menu.moving = 1;
        m.menuAngle = angle;
    }
    if (m.fade[5] > 0.0f || w.menu.shown)
        for (int k = 0; k < n; ++k)
            m.menu[k] = OptionsRingPlaceAt(static_cast<int>(static_cast<float>(k) * (360.0f / static_cast<float>(n)) +
                                                            static_cast<float>(m.menuAngle)) %
                                           360);

    // Nonzero while at least one panel still fades or turns. It has to come after the ring code,
    // which can still raise two of the flags.
    w.header.busy = w.title.moving | w.ring.moving | w.sound.moving | w.vibration.moving | w.voice.moving |
                    w.menu.moving | w.record.moving;
}

// The highlighted rows for sound, vibration and voice come straight from the game's settings, so a
// change shows in the next draw; only the record list reads its choice from the work block.
void OptionsDisplay() {
    const OptionsMotion& m = OptionsAnim;
    TitleDraw(m.fade[0]);
    ItemRingDraw(m.fade[1]);
    ChoiceListDraw(kSoundRows, SoundMono ? 1 : 0, m.fade[2]);
    ChoiceListDraw(kVibrationRows, VibrationEnabled ? 0 : 1, m.fade[3]);
    if (m.fade[4] > 0.0f) {
        Tint(m.fade[4]);
        // The plate's depth of -30 puts it behind the choice list, which is drawn at -20.
        const float plate[3] = {320.0f, 200.0f, -30.0f};
        PartDraw(kVoicePlate, plate, 1.0f, 0x22);
        PartDraw(TextLanguage == 0 ? kVoiceTitleJapanese : kVoiceTitle, plate, 1.0f, 0x22);
        ChoiceListDraw(kVoiceRows, VoiceLanguage ? 1 : 0, m.fade[4]);
    }
    ChoiceListDraw(kRecordRows, Options.recordChoice ? 1 : 0, m.recordFade);
    MenuRingDraw(m.fade[5]);
    // Leaves the shared colour at zero, so whatever draws with it next has to set its own.
    Tint(0.0f);
}

// The pictures are chosen by the text language at this moment; after a change of language they
// stay until OptionsFree has run. Language 3, for example, loads title_3.dds and
// optionmenu_03.dds.
void OptionsLoad() {
    if (Options.header.loaded) return;
    g_list = TexlistCreate("options");
    if (TextLanguage > 1 && TextLanguage <= 5) {
        char path[64];
        std::snprintf(path, sizeof path, "\\QXV\\titlemenu\\title_%d.dds", TextLanguage);
        g_titlePicture = QXVTextureLoadFile(path);
        std::snprintf(path, sizeof path, "\\QXV\\optionmenu_0%d\\optionmenu_0%d.dds", TextLanguage, TextLanguage);
        g_labelPicture = QXVTextureLoadFile(path);
    }
    // Set whatever the loads returned, so a picture that did not load is not tried again each
    // time. The drawing code tests the picture pointers for null.
    Options.header.loaded = 1;
}

// Clears the pointers as well as the flag, so a second call does nothing and a later draw finds no
// picture.
void OptionsFree() {
    if (!Options.header.loaded) return;
    if (g_titlePicture) QXVPictureRelease(g_titlePicture);
    if (g_labelPicture) QXVPictureRelease(g_labelPicture);
    g_titlePicture = nullptr;
    g_labelPicture = nullptr;
    if (g_list) TexlistRelease(g_list);
    g_list = nullptr;
    Options.header.loaded = 0;
}

// Over a stage only the work block is registered and no task is made, since a task would run the
// exec and display a second time each frame.
void OptionsTaskCreate() {
    if (InStage()) {
        MenuWorkTable[kRowOptions] = &Options.header;
    } else {
        MenuScreenTaskCreate(kRowOptions, &Options.header, sizeof Options, ExecTask, DisplayTask, RowFreeTask,
                             "optionsExec");
    }
    OptionsReset();
    g_parts = static_cast<qzSpritePart*>(DataLibGetSymbol("optionsPvr"));
    if (g_parts) MenuPartsCentre(g_parts, kPartCount);
}
