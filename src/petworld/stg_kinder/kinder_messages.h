// The kindergarten's common message file and its entry table: entries chain
// into multi-line texts that become text panels; the reserve panel; the
// one-placeholder text insert the rooms use for names and numbers.
#pragma once
#include "src/petworld/text/al_msg_str.h"

#include <array>
#include <cstdint>
#include <string>

struct EfMsgText;

// One row of an entry table: the message number and where the chain goes on
// (0x1000 the following row, 0x2000 or any negative value ends it, any other
// value from 0 up jumps to that row).
struct KinderMsgEntry {
    std::int16_t message;
    std::int16_t next;
};
inline constexpr std::int16_t kKinderNextFollowing = 0x1000;
inline constexpr std::int16_t kKinderNextEnd = 0x2000;
inline constexpr int kKinderEntries = 147;
// The common table (slot 0).
extern const std::array<KinderMsgEntry, kKinderEntries> AL_KinderEntryTable;

// Two slots: the common file (0), loaded by the master for the whole visit,
// and a second one nothing loads (every fetch from it gives none).
inline constexpr int kKinderMsgSlots = 2;

// Loads the common file of the current language into slot 0 and selects the
// common entry table; false (slot left empty) when the file is missing.
bool AL_KinderMsgLoad();
// Puts a loaded file (taken over) and an entry table of `rows` rows into a
// slot: how a room with a file of its own speaks through the second slot.
void AL_KinderMsgInstall(int slot, AL_MsgFile file, const KinderMsgEntry* table, int rows);
void AL_KinderMsgFree(int slot);
// The text of an entry's message; null without a file, without a table, for
// an entry outside the table or a message the file does not hold.
const char* AL_KinderMsgGet(int entry, int slot);
// The texts of the chain from `entry`, one line each (a missing text adds no
// line); empty when the entry is negative or the slot has no table. A chain
// that comes round to a row it has visited stops there.
std::string AL_KinderMsgComposeText(int entry, int slot);
// The chain as a text panel and its size; null when there is nothing to show
// or the panel cannot be made.
EfMsgText* AL_KinderMsgCompose(int entry, int slot, std::uint16_t* width, std::uint16_t* height);
// A panel of a text in the current language and its measured size (either
// output may be null).
EfMsgText* AL_KinderMsgPanel(const char* text, std::uint16_t* width, std::uint16_t* height);
// Frees a panel made by the two above (null is fine).
void AL_KinderPanelFree(EfMsgText* panel);

// The reserve panel: a seven-line placeholder panel made at the master's
// set-up, so that the text images are claimed before the rooms need them.
void AL_KinderReservePanel();
void AL_KinderReservePanelFree();
EfMsgText* AL_KinderReservePanelGet();

// The template with its first two-character placeholder "<x" replaced by
// `insert` (a '<' at the very end is replaced alone); a template without '<'
// comes back unchanged. Null arguments count as empty texts.
std::string AL_KinderStrInsert(const char* tmpl, const char* insert);
