// Placeholder wording of the memory-card warnings, written for this project.
#include "tools/demodata/mcwarn_writer.h"

namespace demodata {

// Builds the table of memory-card warnings, with the wording listed by warning kind and stored by
// row. McWarnTexts sends each kind through McWarnRowOfKind, so the order of the table is decided
// in one place. Kinds 2 to 7 are placed one by one, and 8 to 28 move down by two, so 8 gives row 6
// and 28 gives row 26. Other kinds give -1, which must not be used as an index.
int McWarnRowOfKind(int kind) {
    switch (kind) {
    case 2:
    case 5:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 5;
    case 7:
        return 4;
    default:
        return kind >= 8 && kind <= 28 ? kind - 2 : -1;
    }
}

std::vector<std::string> McWarnTexts(const std::string& tag) {
    // Each row gets a text below: kind 5 needs no line of its own because it shares row 3 with
    // kind 2.
    std::vector<std::string> rows(kMcWarnRows);
    const auto set = [&](int kind, const char* text) { rows[McWarnRowOfKind(kind)] = tag + text; };
    rows[0] = tag + "Saving. Please wait.";
    set(2, "There is no memory card in slot %s.\nProgress will not be saved.");
    set(3, "The memory card is full.\n%d free blocks are needed to save.");
    set(4, "The memory card could not be read.");
    set(6, "The memory card is nearly full.\n%d free blocks are needed.");
    set(7, "The save could not be written.\nPlease check the memory card.");
    // Kind 8 (row 6) is the failed write of a save (the stage's card status
    // 255, the options' failed save).
    set(8, "The game could not be saved.\nPlay goes on.");
    set(9, "The save data is damaged.");
    set(10, "Show the game in progressive mode?");
    set(11, "Yes");
    set(12, "No");
    set(13, "Progressive mode is on.\nIf the picture is unclear, hold B while starting.");
    set(14, "The memory card in slot %s has no free file number.");
    set(15, "Formatting the memory card...");
    set(16, "The memory card could not be formatted.");
    set(17, "The memory card in slot %s is not formatted.\nFormat it now?");
    set(18, "The memory card in slot %s cannot be used with this game.");
    set(19, "The memory card in slot %s cannot be used with this game.");
    set(20, "The music could not be read.");
    set(21, "A voice could not be read.");
    set(22, "The movie could not be read.");
    set(23, "The disc could not be read.");
    // Fills rows 22 to 26, the end of the table.
    for (int kind = 24; kind <= 28; ++kind)
        set(kind, "There is not enough free space on the memory card in slot %s.");
    return rows;
}

} // namespace demodata
