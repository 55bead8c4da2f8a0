// Message files: the three tries of a file's name per language, the in-place
// relocation of the offset table into text pointers, and the stage, system and
// hint-box tables.
//
// A file is checked whole before any word is changed: the end mark must lie
// inside the expanded file, and every offset must point past the table at a
// text that ends inside the file. A file that fails is refused like a missing
// one.
#include "src/text/message_file.h"

#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/file_ctl.h"
#include "src/core/swap_once.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char kLanguageLetters[] = "jefsgi";
constexpr std::uint32_t kEndMark = 0xFFFFFFFFu;

std::uint32_t ReadBE32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The number of entries before the end mark, or -1 when the file is damaged.
int TableCheck(const unsigned char* block, std::size_t size, const char* path) {
    std::size_t n = 0;
    for (;; ++n) {
        if ((n + 1) * 4 > size) {
            std::fprintf(stderr, "ef_message: %s has no end mark inside its %zu bytes; refused\n", path, size);
            return -1;
        }
        if (ReadBE32(block + n * 4) == kEndMark) break;
    }
    const std::size_t textsStart = (n + 1) * 4;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t offset = ReadBE32(block + i * 4);
        if (offset == 0) continue;
        if (offset < textsStart || offset >= size ||
            !std::memchr(block + offset, 0, size - offset)) {
            std::fprintf(stderr, "ef_message: %s: text %zu at offset %u lies outside its texts; refused\n", path,
                         i, offset);
            return -1;
        }
    }
    return static_cast<int>(n);
}

MessageTable* TryLoad(const std::string& path, std::int32_t* count) { return MessageTableRelocate(path.c_str(), count); }

// The three tries: `first` (folder, name, language letter), then name + "j",
// then the bare name.
MessageTable* LoadWithFallbacks(const std::string& first, const char* name, std::int32_t* count) {
    if (MessageTable* t = TryLoad(first + ".prs", count)) return t;
    if (MessageTable* t = TryLoad(std::string(name) + "j.prs", count)) return t;
    return TryLoad(std::string(name) + ".prs", count);
}

} // namespace

char MessageLanguageLetter() { return TextLanguage < 6 ? kLanguageLetters[TextLanguage] : 'j'; }

MessageTable* StageMessageTable;
std::int32_t StageMessageCount = -1;
MessageTable* SysMessageTable;
std::int32_t SysMessageCount = -1;
MessageTable* HintBoxMessageTable;
std::int32_t MessageLastCount = -1;

MessageTable* MessageTableRelocate(const char* path, std::int32_t* count) {
    std::size_t size = 0;
    auto* block = static_cast<unsigned char*>(FileLoadPrs(path, &size));
    if (!block) return nullptr;
    const int n = TableCheck(block, size, path);
    if (n < 0) {
        FileFree(block);
        return nullptr;
    }
    auto* table = reinterpret_cast<MessageTable*>(block);
    for (int i = 0; i < n; ++i) {
        unsigned char* word = block + static_cast<std::size_t>(i) * 4;
        std::uint32_t offset;
        if (!QXVSwapMarkOnce(word))
            offset = ReadBE32(word);
        else
            std::memcpy(&offset, word, 4);
        table[i] = offset ? reinterpret_cast<const char*>(block + offset) : nullptr;
    }
    if (count) *count = n;
    return table;
}

MessageTable* MessageTableLoad(const char* path) {
    std::int32_t count = 0;
    MessageTable* table = MessageTableRelocate(path, &count);
    if (table) MessageLastCount = count;
    return table;
}

MessageTable* MessageLoadStageFile(const char* name, std::int32_t* count) {
    const std::string folder = InputWay[0] ? "Message/" : "MessageK/";
    return LoadWithFallbacks(folder + name + MessageLanguageLetter(), name, count);
}

MessageTable* MessageLoadPrs(const char* name) {
    std::int32_t count = 0;
    MessageTable* table = LoadWithFallbacks(std::string(name) + MessageLanguageLetter(), name, &count);
    if (table) MessageLastCount = count;
    return table;
}

void MessageTableFree(MessageTable* table) { FileFree(table); }

void HintBoxMessagesFree() {
    if (!HintBoxMessageTable) return;
    MessageTableFree(HintBoxMessageTable);
    HintBoxMessageTable = nullptr;
    MessageLastCount = -1;
}

std::int32_t MsgerLoadStageMessages(const char* name) {
    if (StageMessageTable || SysMessageTable) return -1;
    StageMessageTable = MessageLoadStageFile(name, &StageMessageCount);
    SysMessageTable = MessageLoadStageFile("mhsys", &SysMessageCount);
    if (StageMessageTable && SysMessageTable) return StageMessageCount + SysMessageCount;
    MsgerFreeStageMessages();
    return -1;
}

void MsgerFreeStageMessages() {
    if (StageMessageTable) MessageTableFree(StageMessageTable);
    if (SysMessageTable) MessageTableFree(SysMessageTable);
    StageMessageTable = nullptr;
    SysMessageTable = nullptr;
    StageMessageCount = -1;
    SysMessageCount = -1;
}

const char* MsgerStageMessage(int n) {
    if (!StageMessageTable || n < 0 || n >= StageMessageCount) return nullptr;
    return StageMessageTable[n].get();
}
