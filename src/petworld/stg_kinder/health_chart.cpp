// The health room's chart: three pages (profile and abilities, character,
// record) beside a display-only copy of the creature, turned with the pad.
// The complaint line only looks at the record: drawing it every frame must
// not treat a complaint.
#include "src/petworld/stg_kinder/health_room.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/sound/se_manager.h"
#include "src/petworld/creature/record_functions.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/stg_kinder/kinder_draw.h"
#include "src/petworld/stg_kinder/kinder_record.h"
#include "src/petworld/text/al_msg_font.h"
#include "src/petworld/world/pet_state.h"

#include <cstring>

namespace {

// Shows the health chart and manages the display copies of a creature. AL_HealthChartOpen makes a
// copy and takes over its display functions, AL_HealthChartInput turns the pages or closes the
// chart, and AL_HealthChartDisp draws the card with one page of text, bars and marks read from the
// original creature's record. The copy appears on the first page, drawn by hand through the saved
// functions. AL_HealthWork carries the page, the copy and the shown flag between these calls, and
// closing clears that flag, which the room's state machine waits for.
constexpr std::uint32_t kBack = 0x20000;
constexpr std::uint32_t kOn = 0x10004;
constexpr std::uint32_t kCancel = 0x402;
// How many bytes of a copy's record are cleared when the copy is deleted.
constexpr std::size_t kCopyBytes = 1244;
constexpr int kExamMotion = 47;
constexpr std::uint32_t kInk = 0x302418FFu;
constexpr float kDepth = -0.8f;

// Reads a 16-bit value at an offset into the record; neighbouring values lie 2 apart.
std::uint16_t U16(const VobiRecord* r, int at) {
    return vobi::Get<std::uint16_t>(r, at);
}

void Line(const char* text, float x, float y, float size = 20.0f, int flags = 0, float wrap = 999.0f) {
    AL_KinderTextAt(text, x, y, wrap, size, flags, kInk, kDepth);
}
// Draws one entry of the message file. A negative number draws nothing, so the lookups that answer
// -1 for no text can be passed straight in.
void Entry(const AL_HealthWork* w, int n, float x, float y, float size = 20.0f, int flags = 0,
           float wrap = 999.0f) {
    if (n >= 0) Line(AL_MsgFileText(&w->file, n), x, y, size, flags, wrap);
}
void Formatted(const AL_HealthWork* w, int n, const int* numbers, int count, float x, float y) {
    // The formatted string lasts until this statement ends, long enough for Line to draw it. There
    // is no check for a negative entry here, so callers must rule that out.
    Line(AL_KinderFormatNumbers(AL_MsgFileText(&w->file, n), numbers, count).c_str(), x, y);
}

// Takes colliding, moving, behaving and the timers away from a copy, so that it stands where it is
// put, and sets the reduced flag.
void DisplayOnly(Task* copy) {
    VobiWork* work = AL_GetVobiWork(copy);
    if (!work) return;
    work->flags &= ~(kVobiFlagCollide | kVobiFlagMove | kVobiFlagBehave | kVobiFlagTimer);
    work->flags |= kVobiFlagReduced;
}

void Profile(const AL_HealthWork* w, const VobiRecord* r) {
    Entry(w, 3, 288.0f, 126.0f, 16.0f);
    Entry(w, 4, 288.0f, 172.0f, 16.0f);
    Entry(w, 11, TextLanguage == 2 ? 481.0f : 501.0f, 251.0f, 13.0f, kKinderTextCentreX);
    Entry(w, 9, 565.0f, 251.0f, 13.0f, kKinderTextCentreX);
    std::uint16_t codes[16];
    char name[64];
    // Both conversions must give something before the name is drawn; a name that converts to
    // nothing leaves its place empty.
    if (AL_MsgNameToCodes(r->bytes + 18, codes, 8) > 0 &&
        AL_MsgCodesToStr(TextLanguage == 0, codes, name, sizeof name) > 0)
        Line(name, 440.0f, 90.0f, 24.0f, kKinderTextCentreX);
    // The entries do not follow the order of the kinds: kind 1 uses entry 18 and kind 2 entry 17.
    static constexpr int kForm[3] = {16, 18, 17};
    const int form = AL_GetFormGroupKind(w->creature);
    if (form >= 0 && form <= 2) Entry(w, kForm[form], 288.0f, 147.0f);
    const int body = AL_HealthBodyClass(w->creature);
    // Classes 1 to 7 give the entries 19 to 25. Class 0 stands for something that is no creature,
    // and gets no line.
    if (body >= 1 && body <= 7) Entry(w, 18 + body, 288.0f, 193.0f);
    const int scale = AL_HealthAbilityScale(AL_GetStageKind());
    for (int i = 0; i < 5; ++i) {
        const float row = 264.0f + 32.0f * static_cast<float>(i);
        // The bar and the number show the stored value times the stage's scale: 500 is shown as
        // 1500 where the scale is 3.
        const int v = U16(r, 56 + 2 * i) * scale;
        AL_MenuDrawLevelBar(static_cast<std::uint32_t>(v), 380.0f, row + 1.0f, 92.0f, 14.0f, 1.0f);
        AL_MenuDrawNumber4(v, 476.0f, row, 1.0f);
        // The sheet has six marks, so higher grades use the last one. Grade 2 takes u 1360 to
        // 2000, and grade 5 ends at 4040, still inside the texture.
        const int grade = r->bytes[40 + i] > 5 ? 5 : r->bytes[40 + i];
        // Our grade marks: six cuts of texture 1 of the sheet.
        const KinderSpriteRect mark = {558,
                                       578,
                                       static_cast<std::int16_t>(row - 2.0f),
                                       static_cast<std::int16_t>(row + 18.0f),
                                       static_cast<std::int16_t>(680 * grade),
                                       static_cast<std::int16_t>(680 * grade + 640),
                                       0,
                                       640};
        AL_KinderDrawRect(1, mark, 0xFFFFFFFFu);
    }
}

void Character(const AL_HealthWork* w, const VobiRecord* r) {
    Entry(w, 5, 288.0f, 74.0f, 16.0f);
    Entry(w, 6, 288.0f, 148.0f, 16.0f);
    Entry(w, 8, 288.0f, 222.0f, 16.0f);
    Entry(w, 12, 288.0f, 286.0f, 16.0f);
    Entry(w, 7, 448.0f, 222.0f, 15.0f);
    // The advice was picked once when the room was set up, so the text stays the same however
    // often the page is drawn.
    Entry(w, AL_HealthAdviceEntry(w->advice), 288.0f, 95.0f, 20.0f, 0, 312.0f);
    Entry(w, AL_HealthAgeEntry(AL_KinderAgeClassOf(r)), 288.0f, 169.0f, 20.0f, 0, 312.0f);
    // Whole units of 60, the remainder dropped: 150 shows as 2.
    const int minutes = U16(r, 134) / 60;
    Formatted(w, 65, &minutes, 1, 288.0f, 243.0f);
    const int value = U16(r, 142);
    Formatted(w, 66, &value, 1, 452.0f, 243.0f);
    // This lookup peeks at the complaint, while the examination picks one; a pick must not be made
    // from drawing code.
    Entry(w, AL_HealthComplaintEntry(r), 288.0f, 307.0f, 20.0f, 0, 312.0f);
}

void Record(const AL_HealthWork* w, const VobiRecord* r) {
    Entry(w, 13, 444.0f, 84.0f, 20.0f, kKinderTextCentreX);
    Entry(w, 15, 288.0f, 110.0f, 16.0f);
    Entry(w, 10, 288.0f, 276.0f, 16.0f);
    Entry(w, 14, 288.0f, 370.0f, 16.0f);
    // Texture for each bit of the record, bit 0 first.
    static constexpr int kIcons[10] = {14, 18, 15, 11, 10, 19, 17, 13, 16, 12};
    const std::uint16_t bits = U16(r, 264);
    for (int b = 0; b < 10; ++b) {
        if (!(bits & (1u << b))) continue;
        // Two bits share a column, the even one above the odd one. Bit 5 lands at x 284 + 64 * 2 =
        // 412, y 194.
        const int x = 284 + 64 * (b / 2), y = b % 2 == 0 ? 130 : 194;
        const KinderSpriteRect icon = {static_cast<std::int16_t>(x),
                                       static_cast<std::int16_t>(x + 64),
                                       static_cast<std::int16_t>(y),
                                       static_cast<std::int16_t>(y + 64),
                                       0,
                                       4095,
                                       0,
                                       4095};
        AL_KinderDrawRect(kIcons[b], icon, 0xFFFFFFFFu);
    }
    const int values[3] = {U16(r, 272), U16(r, 274), U16(r, 276)};
    Formatted(w, 67, values, 3, 288.0f, 298.0f);
    int number = 0;
    const int line = AL_HealthRecordEntry(r->bytes[266], &number);
    // Entry 71 takes no number, so it is drawn as it is; the other lines get theirs filled in, and
    // a negative line becomes a dash.
    if (line == 71)
        Entry(w, line, 288.0f, 390.0f);
    else if (line >= 0)
        Formatted(w, line, &number, 1, 288.0f, 390.0f);
    else
        Line("-", 288.0f, 390.0f);
}

// Puts the copy at a fixed place on the screen, facing a fixed way, and calls its saved display
// functions. The place is set anew on each draw.
void DrawCopy(const AL_HealthWork* w) {
    Task* copy = w->chartCopy;
    if (!copy || !copy->entity) return;
    const qzVector screen = {548.0f, 232.0f, -30.0f};
    AL_MenuScreenToView(&screen, &copy->entity->pos);
    copy->entity->rot.y = 0xE000;
    for (TaskFunc display : w->chartDisplay)
        if (display) display(copy);
}

} // namespace

// What the master hands the room may be a creature ("VOBI") or an egg
// ("EGG"): their works differ, so each is read through its own.
VobiRecord* AL_HealthRecordOf(Task* creature) {
    // Null comes back for a missing task, a task without a name, one with another name, or one
    // without its work, so callers have one case to check.
    if (!creature || !creature->name) return nullptr;
    if (std::strcmp(creature->name, "EGG") == 0) {
        const AL_EggWork* egg = AL_GetEggWork(creature);
        return egg ? egg->record : nullptr;
    }
    if (std::strcmp(creature->name, "VOBI") != 0) return nullptr;
    const VobiWork* work = AL_GetVobiWork(creature);
    return work ? work->record : nullptr;
}

// Answers 0 for an egg, for null and for whatever else is no VOBI. The room relies on that 0 to
// tell an egg from a creature.
int AL_HealthBodyClass(Task* creature) {
    if (!creature || !creature->name || std::strcmp(creature->name, "VOBI") != 0) return 0;
    return AL_GetBodyClass(creature);
}

Task* AL_HealthCopyCreature(Task* creature, const qzVector* position, int yaw) {
    VobiRecord* record = AL_HealthRecordOf(creature);
    if (!record) return nullptr;
    Task* copy = CreateVobi(record, 1, nullptr, position, yaw);
    // An egg's copy, or a creation that failed, goes back as it is: the steps below need a
    // creature's work.
    if (AL_HealthBodyClass(copy) == 0) return copy;
    DisplayOnly(copy);
    // Only a row the creature's motion table holds: a creature made without
    // the table (data without it) keeps still.
    if (kExamMotion < AL_MotionRows(copy)) MotionCtrlSetBlend(&AL_GetVobiWork(copy)->motion, kExamMotion, 1);
    return copy;
}

// Takes the pointer by reference and sets it to null, so a second call does nothing. The task
// itself goes through its exec, which is replaced by TaskSetDeleted.
void AL_HealthDeleteCopy(Task*& copy) {
    if (!copy) return;
    // A copy's record is its own: cleared before the task goes.
    if (VobiRecord* record = AL_HealthRecordOf(copy)) std::memset(record->bytes, 0, kCopyBytes);
    copy->exec = TaskSetDeleted;
    copy = nullptr;
}

void AL_HealthChartOpen(AL_HealthWork* w) {
    // A copy still there is kept, so opening twice does not make a second one or lose the first.
    if (w->chartCopy) return;
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    w->chartCopy = AL_HealthCopyCreature(w->creature, &origin, 0);
    if (!w->chartCopy) return;
    w->chartDisplay[0] = w->chartCopy->display;
    // The chart has room for one more display function: the sorted one if it is set, otherwise the
    // one after it.
    w->chartDisplay[1] =
        w->chartCopy->displaySorted ? w->chartCopy->displaySorted : w->chartCopy->displayAfterSorted;
    // With its own display functions cleared, the copy appears when DrawCopy calls the saved ones,
    // after the card. Left in place, they would also draw it outside the chart.
    w->chartCopy->display = nullptr;
    w->chartCopy->displaySorted = nullptr;
    w->chartCopy->displayAfterSorted = nullptr;
}

void AL_HealthChartClose(AL_HealthWork* w) {
    AL_HealthDeleteCopy(w->chartCopy);
    w->chartDisplay[0] = w->chartDisplay[1] = nullptr;
    // State 4 of the room waits for this flag to fall before it offers the menu again.
    w->chartShown = false;
}

void AL_HealthChartInput(AL_HealthWork* w) {
    if (!w->chartShown) return;
    const std::uint32_t pressed = AL_KinderPressed();
    const std::uint32_t menu = AL_KinderMenuPress();
    // Back wins when both directions are pressed, so one call turns at most one page.
    if ((pressed & kBack) || (menu & kPadLeft)) {
        w->page = static_cast<std::int8_t>(AL_HealthPageTurn(w->page, -1));
        SePlay(kKinderSeCursor);
    } else if ((pressed & kOn) || (menu & kPadRight)) {
        w->page = static_cast<std::int8_t>(AL_HealthPageTurn(w->page, 1));
        SePlay(kKinderSeCursor);
    }
    // Tested apart from the page turn: a frame with both turns the page, then closes the chart.
    if (pressed & kCancel) {
        AL_HealthChartClose(w);
        SePlay(kKinderSeCancel);
    }
}

void AL_HealthChartDisp(const AL_HealthWork* w) {
    if (!w->chartShown) return;
    const VobiRecord* r = AL_HealthRecordOf(w->creature);
    if (!r) return;
    // Our chart sheet: a pale card with a blue band.
    AL_KinderDrawQuad(0xF4F1E6FFu, 268.0f, 620.0f, 60.0f, 430.0f, -0.9f);
    AL_KinderDrawQuad(0x3252C4FFu, 268.0f, 620.0f, 60.0f, 66.0f, -0.85f);
    switch (w->page) {
    case 0:
        Profile(w, r);
        // The order matters: first the flat page, then the depth fill, then the copy, so the model
        // is not held against the depth of the card it stands in front of.
        AL_MenuDepthFill(-1000.0f);
        DrawCopy(w);
        break;
    case 1:
        Character(w, r);
        break;
    default:
        Record(w, r);
        break;
    }
}
