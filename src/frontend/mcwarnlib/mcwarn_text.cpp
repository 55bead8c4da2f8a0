// The warning text file and its resident task. Every offset is checked: a
// damaged file shows the load-error text instead of reading past its block,
// and the one argument a text takes is substituted by the bounded helpers,
// never by printf.
#include "src/frontend/mcwarnlib/mcwarn_text.h"

#include "port/app_shell.h"
#include "src/core/file_ctl.h"
#include "src/core/format_text.h"
#include "src/core/swap_once.h"
#include "src/core/task.h"

#include <cstdio>
#include <cstring>

// Keeps one language's warning file in memory for as long as its task lives, and turns a warning
// kind into text from it. ManTxtStart must come before a lookup; after that the task swaps the
// file when the language changes. A lookup goes from kind to header slot to offset to text, and
// the formatting functions copy the result into the caller's buffer.
const char kWarningTextLoadError[] = "TEXT LOAD ERROR";
Task* ManTxtTask;

namespace {

// Owns its block, which goes back through FileFree. Language -1 goes with an empty record.
struct ManTxtFile {
    std::uint8_t* data;
    std::size_t size;
    std::int32_t language;
};
ManTxtFile g_file = {nullptr, 0, -1};

// Writes to out only on success, so a failed load leaves the caller's record intact. It stores the
// language asked for, even if the name fell back to the English file, so the task does not reload
// on every run.
bool LoadLanguage(int language, ManTxtFile* out) {
    std::size_t size = 0;
    void* block = FileLoadPrs(WarningTextFileName(language), &size);
    if (!block) return false;
    *out = {static_cast<std::uint8_t*>(block), size, language};
    return true;
}

void ManTxtDestroy(Task*) {
    if (g_file.data) FileFree(g_file.data);
    g_file = {nullptr, 0, -1};
    ManTxtTask = nullptr;
}

void ManTxtExec(Task* task) {
    if (!g_file.data) {
        // The destructor then clears ManTxtTask, which lets a later ManTxtStart try the load
        // again.
        TaskDelete(task);
        return;
    }
    if (g_file.language == TextLanguage) return;
    ManTxtFile next;
    // The new file is loaded before the old one is freed, so a failed load keeps the old texts and
    // is tried again on the next run.
    if (!LoadLanguage(TextLanguage, &next)) return;
    FileFree(g_file.data);
    g_file = next;
}

} // namespace

const char* WarningTextFileName(int language) {
    static const char* const kNames[6] = {"mcwarn_j.prs", "mcwarn_e.prs", "mcwarn_f.prs",
                                          "mcwarn_s.prs", "mcwarn_g.prs", "mcwarn_i.prs"};
    return kNames[language >= 0 && language < 6 ? language : 1];
}

// Kinds 2 and 5 share a slot. From 8 on the slots run in order: kind 8 gives 24 and kind 28 gives
// 104, the last four bytes of the 108-byte header.
int WarningTextSlot(int kind) {
    switch (kind) {
    case 2:
    case 5:
        return 12;
    case 3:
        return 4;
    case 4:
        return 8;
    case 6:
        return 20;
    case 7:
        return 16;
    default:
        return kind >= 8 && kind <= kWarningKindLast ? 4 * kind - 8 : -1;
    }
}

const char* WarningTextInFile(const std::uint8_t* file, std::size_t size, int kind) {
    const int slot = WarningTextSlot(kind);
    if (!file || slot < 0 || static_cast<std::size_t>(slot) + 4 > size) return nullptr;
    const std::uint32_t offset = LoadBE32(file + slot);
    // Must precede the range check, which would reject a marked offset as lying outside the file.
    if (offset & kWarningNoText) return "";
    if (offset >= size) return nullptr;
    if (!std::memchr(file + offset, 0, size - offset)) return nullptr;
    return reinterpret_cast<const char*>(file + offset);
}

void ManTxtStart() {
    if (ManTxtTask) return;
    Task* task = TaskCreate(0, ManTxtExec, "ManTxt");
    if (!task) return;
    task->destructor = ManTxtDestroy;
    // Set even if the load below fails; lookups then give the load-error text until the task
    // deletes itself.
    ManTxtTask = task;
    if (g_file.data) FileFree(g_file.data);
    g_file = {nullptr, 0, -1};
    LoadLanguage(TextLanguage, &g_file);
}

// The result may point into the loaded block, so it must be used before the task swaps or frees
// the file.
const char* WarningTextLookup(int kind) {
    if (!ManTxtTask || !g_file.data || kind < kWarningKindFirst || kind > kWarningKindLast)
        return kWarningTextLoadError;
    const char* text = WarningTextInFile(g_file.data, g_file.size, kind);
    if (!text) {
        std::fprintf(stderr, "mcwarn: %s: the text of kind %d lies outside the file\n",
                     WarningTextFileName(g_file.language), kind);
        return kWarningTextLoadError;
    }
    return text;
}

void WarningTextWithLetter(char* out, int size, int kind, int slot) {
    TextFormatOne(out, size, WarningTextLookup(kind), slot == 1 ? "B" : "A");
}

void WarningTextWithNumber(char* out, int size, int kind, int number) {
    TextFormatNumbers(out, size, WarningTextLookup(kind), &number, 1);
}

void WarningTextPlain(char* out, int size, int kind) { TextFormatOne(out, size, WarningTextLookup(kind), ""); }
