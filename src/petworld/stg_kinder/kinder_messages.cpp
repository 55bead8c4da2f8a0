// The kindergarten's common message file, its entry table, chained texts
// made into panels, the reserve panel and the placeholder insert.
#include "src/petworld/stg_kinder/kinder_messages.h"

#include "port/app_shell.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/text/ef_message.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Turns a row of an entry table into displayable text. A slot pairs a loaded message file with a
// table whose rows name a message and, optionally, the row that continues it. Composing follows
// that chain, joins the texts with line breaks and makes one panel of them. Slot 0 takes the
// common file and the table built here; other files come in through AL_KinderMsgInstall. A slot
// owns its file but only borrows its table, and is emptied before it is filled again.
constexpr std::int16_t F = kKinderNextFollowing;

constexpr std::array<KinderMsgEntry, kKinderEntries> BuildTable() {
    std::array<KinderMsgEntry, kKinderEntries> t{};
    // Callers use row numbers, not message numbers. A row set without a third argument ends its
    // chain.
    auto set = [&t](int row, int message, std::int16_t next = -1) {
        t[static_cast<std::size_t>(row)] = {static_cast<std::int16_t>(message), next};
    };
    // Here row and message number agree. Row 12 runs on through 13 to 14, so it shows three texts,
    // while starting at 13 shows two.
    for (int i = 0; i <= 21; ++i)
        set(i, i, (i == 9 || i == 12 || i == 13) ? F : -1);
    const int rooms[8][2] = {{50, -1}, {51, F}, {52, -1}, {53, -1}, {58, -1}, {59, -1}, {55, F}, {56, -1}};
    for (int i = 0; i < 8; ++i)
        set(22 + i, rooms[i][0], static_cast<std::int16_t>(rooms[i][1]));
    // Row 30 shows message 23 and row 54 message 47.
    for (int i = 30; i <= 54; ++i)
        set(i, i - 7);
    // Rows of our own: the corridor's door plates and the classroom's lesson
    // lines read 55 to 62 and 65 to 94; 97 and 98 end the fortune teller's talk.
    for (int i = 55; i <= 62; ++i)
        set(i, i + 5);
    set(63, 96);
    set(64, 97);
    for (int i = 65; i <= 94; ++i)
        set(i, i + 35);
    set(95, 204, F);
    set(96, 205);
    set(97, 206);
    set(98, 207);
    const int talk[22] = {210, 209, 212, 211, 213, 215, 220, 222, 216, 221, 219,
                          218, 217, 223, 224, 225, 214, 227, 228, 229, 230, 231};
    for (int i = 0; i < 22; ++i)
        set(99 + i, talk[i]);
    set(121, 177, F);
    set(122, 178);
    set(123, 194, F);
    set(124, 195);
    for (int i = 125; i <= 127; ++i)
        set(i, i + 31);
    // Message 239 is listed twice on purpose of the chains: row 132 ends the chain from 131 with
    // it, and row 133 starts another that goes on to 240.
    const int tail[19][2] = {{235, F},  {236, -1}, {237, -1}, {238, F},  {239, -1}, {239, F},  {240, -1},
                             {241, F},  {242, -1}, {243, -1}, {244, -1}, {245, -1}, {246, -1}, {277, F},
                             {278, -1}, {279, -1}, {280, -1}, {281, -1}, {282, -1}};
    for (int i = 0; i < 19; ++i)
        set(128 + i, tail[i][0], static_cast<std::int16_t>(tail[i][1]));
    return t;
}

struct Slot {
    // Owned by the slot and released by AL_KinderMsgFree.
    AL_MsgFile file{nullptr, 0};
    // Borrowed, not copied: it has to outlive its use in the slot.
    const KinderMsgEntry* table = nullptr;
    int rows = 0;
};
Slot g_slots[kKinderMsgSlots];

EfMsgText* g_reserve;

const Slot* SlotOf(int slot) {
    return slot >= 0 && slot < kKinderMsgSlots ? &g_slots[slot] : nullptr;
}

// Where a chain goes after `entry`; -1 ends it.
int NextOf(const Slot& s, int entry) {
    const int next = s.table[entry].next;
    // Tested before the check for negative values, so the mark works whatever its sign. The entry
    // must be a valid row, since the table is read without a check; the compose loop ensures that.
    if (next == kKinderNextFollowing) return entry + 1;
    if (next == kKinderNextEnd || next < 0) return -1;
    return next;
}

} // namespace

const std::array<KinderMsgEntry, kKinderEntries> AL_KinderEntryTable = BuildTable();

bool AL_KinderMsgLoad() {
    // Slot 0 is emptied before loading, so after a failed load its entries give null instead of
    // old texts.
    AL_KinderMsgFree(0);
    // The loader turns the offsets to native order once, as it reads them;
    // fetches use them as they are.
    const AL_MsgFile file = AL_MsgFileLoad("msgVobiKinWhole", TextLanguage);
    if (!file.data) return false;
    g_slots[0].file = file;
    g_slots[0].table = AL_KinderEntryTable.data();
    g_slots[0].rows = kKinderEntries;
    return true;
}

void AL_KinderMsgInstall(int slot, AL_MsgFile file, const KinderMsgEntry* table, int rows) {
    if (slot < 0 || slot >= kKinderMsgSlots) {
        // The file belongs to this function from the call on, so it is freed even when the slot
        // number is refused.
        AL_MsgFileFree(&file);
        return;
    }
    AL_KinderMsgFree(slot);
    g_slots[slot].file = file;
    g_slots[slot].table = table;
    // Without a table the slot has 0 rows, and each entry lookup gives null.
    g_slots[slot].rows = table ? rows : 0;
}

void AL_KinderMsgFree(int slot) {
    if (slot < 0 || slot >= kKinderMsgSlots) return;
    AL_MsgFileFree(&g_slots[slot].file);
    g_slots[slot].table = nullptr;
    g_slots[slot].rows = 0;
}

const char* AL_KinderMsgGet(int entry, int slot) {
    const Slot* s = SlotOf(slot);
    if (!s || !s->file.data || !s->table || entry < 0 || entry >= s->rows) return nullptr;
    return AL_MsgFileText(&s->file, s->table[entry].message);
}

std::string AL_KinderMsgComposeText(int entry, int slot) {
    std::string out;
    const Slot* s = SlotOf(slot);
    if (!s || !s->table || entry < 0) return out;
    bool first = true;
    // A chain visits each row at most once: a row that points back into the
    // chain would otherwise never end it.
    std::vector<bool> visited(static_cast<std::size_t>(s->rows), false);
    // Stops at the chain's end, past the last row or at a row already used. A row marked as
    // continuing at the very end of the table therefore just ends the chain.
    for (int e = entry; e >= 0 && e < s->rows && !visited[static_cast<std::size_t>(e)]; e = NextOf(*s, e)) {
        visited[static_cast<std::size_t>(e)] = true;
        const char* text = AL_KinderMsgGet(e, slot);
        if (text) {
            // The break goes before each text except that of the starting row; a later row without
            // text adds no blank line.
            if (!first) out += '\n';
            out += text;
        }
        first = false;
    }
    return out;
}

EfMsgText* AL_KinderMsgCompose(int entry, int slot, std::uint16_t* width, std::uint16_t* height) {
    const Slot* s = SlotOf(slot);
    if (!s || !s->file.data || !s->table || entry < 0) return nullptr;
    // An entry past the last row gives an empty text here, not the null returned for a negative
    // entry or an empty slot.
    const std::string text = AL_KinderMsgComposeText(entry, slot);
    return AL_KinderMsgPanel(text.c_str(), width, height);
}

EfMsgText* AL_KinderMsgPanel(const char* text, std::uint16_t* width, std::uint16_t* height) {
    // The sizes stay 0 when no panel is made, and both outputs may be null. The caller owns the
    // panel and frees it with AL_KinderPanelFree.
    std::uint16_t w = 0, h = 0;
    EfMsgText* panel = text ? EfMsgPanelCreate(text, TextLanguage, -1, -1) : nullptr;
    if (panel) EfMsgMeasureText(text, panel, TextLanguage, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
    return panel;
}

void AL_KinderPanelFree(EfMsgText* panel) {
    EfMsgPanelFree(panel);
}

void AL_KinderReservePanel() {
    AL_KinderReservePanelFree();
    std::string text;
    // Builds seven lines of 50 characters, ten times the five-letter word, which sets the size of
    // text the reserve panel is created with.
    for (int line = 0; line < 7; ++line) {
        for (int word = 0; word < 10; ++word)
            text += "DUMMY";
        text += '\n';
    }
    g_reserve = AL_KinderMsgPanel(text.c_str(), nullptr, nullptr);
}

void AL_KinderReservePanelFree() {
    AL_KinderPanelFree(g_reserve);
    // Cleared so that a second free, as when AL_KinderReservePanel runs after a release, does not
    // touch the old panel.
    g_reserve = nullptr;
}

EfMsgText* AL_KinderReservePanelGet() {
    // The panel stays owned here, so a borrower must not free it; null until it has been reserved.
    return g_reserve;
}

std::string AL_KinderStrInsert(const char* tmpl, const char* insert) {
    const std::string t = tmpl ? tmpl : "";
    // Only the first '<' counts. It is replaced together with the one character after it: "A<0B"
    // with "X" gives "AXB". Without a '<' the text comes back unchanged.
    const std::size_t at = t.find('<');
    if (at == std::string::npos) return t;
    std::string out = t.substr(0, at);
    out += insert ? insert : "";
    // The length check covers a '<' at or next to the end, where nothing is left to append.
    if (at + 2 < t.size()) out += t.substr(at + 2);
    return out;
}
