// The language text files: the two fixed buffers, their one-time loading by
// language and input kind, and the lookup of a string through a file's offset
// table.
#include "src/text/Text.h"

#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "src/core/file_ctl.h"
#include "src/core/prs.h"
#include "src/core/swap_once.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

char* TextBuffer;
char* TextLoaded;
std::size_t TextSize;
char* WarningTextBuffer;
char* WarningTextLoaded;
std::size_t WarningTextSize;

namespace {

constexpr const char* kFile = "Text";
constexpr int kLanguages = 6;
constexpr int kEnglish = 1;

const char* const kPadTextNames[kLanguages] = {"Message/text_j.prs", "Message/text_e.prs",
                                               "Message/text_f.prs", "Message/text_s.prs",
                                               "Message/text_g.prs", "Message/text_i.prs"};
const char* const kKeyTextNames[kLanguages] = {"MessageK/text_j.prs", "MessageK/text_e.prs",
                                               "MessageK/text_f.prs", "MessageK/text_s.prs",
                                               "MessageK/text_g.prs", "MessageK/text_i.prs"};
const char* const kWarningNames[kLanguages] = {"mcwarn_j.prs", "mcwarn_e.prs", "mcwarn_f.prs",
                                               "mcwarn_s.prs", "mcwarn_g.prs", "mcwarn_i.prs"};

// A language byte past the six files (never set by the launch options) takes
// the English files rather than reading past the name tables.
int LanguageIndex() {
    return TextLanguage < kLanguages ? TextLanguage : kEnglish;
}

char* AllocZeroed(std::size_t size) {
    auto* block = static_cast<char*>(MemAllocTagged(size, kFile, __LINE__));
    if (block) std::memset(block, 0, size);
    return block;
}

// Expands a PRS file into `buffer`; the unpacked size, or 0 when the file is
// missing, damaged or larger than the buffer (the buffer is then all zeros,
// never a partial file).
std::size_t LoadInto(const char* name, char* buffer, std::size_t capacity) {
    unsigned char* scratch = FileScratchArea();
    int read = 0;
    std::size_t expanded = 0;
    PrsStatus status = kPrsTruncated;
    if (scratch && FileReadToBuffer(name, scratch, kFileScratchSize, &read) == 0) {
        status = PrsDecode(scratch, static_cast<std::size_t>(read), buffer, capacity, &expanded);
        if (status != kPrsOk)
            std::fprintf(stderr, "Text: %s is damaged or larger than %zu bytes\n", name, capacity);
    }
    QXVSwapMarksForget(buffer, capacity);
    if (status == kPrsOk) return expanded;
    std::memset(buffer, 0, capacity);
    return 0;
}

} // namespace

void TextBuffersAlloc() {
    TextBuffer = AllocZeroed(kTextBufferSize);
    WarningTextBuffer = AllocZeroed(kWarningTextBufferSize);
    TextLoaded = nullptr;
    WarningTextLoaded = nullptr;
    TextSize = 0;
    WarningTextSize = 0;
}

void TextBuffersFree() {
    MemFreeTagged(TextBuffer, kFile, __LINE__);
    MemFreeTagged(WarningTextBuffer, kFile, __LINE__);
    TextBuffer = TextLoaded = nullptr;
    WarningTextBuffer = WarningTextLoaded = nullptr;
    TextSize = WarningTextSize = 0;
}

void TextFilesLoad() {
    const int language = LanguageIndex();
    if (!TextLoaded && TextBuffer) {
        const char* name = InputWay[0] ? kPadTextNames[language] : kKeyTextNames[language];
        TextSize = LoadInto(name, TextBuffer, kTextBufferSize);
        TextLoaded = TextBuffer;
    }
    if (!WarningTextLoaded && WarningTextBuffer) {
        WarningTextSize = LoadInto(kWarningNames[language], WarningTextBuffer, kWarningTextBufferSize);
        WarningTextLoaded = WarningTextBuffer;
    }
}

const char* TextFileString(const void* file, std::size_t size, int index) {
    if (!file || index < 0) return nullptr;
    const auto* bytes = static_cast<const unsigned char*>(file);
    // The strings follow the table, so the first string seen bounds it.
    std::size_t tableEnd = size;
    std::uint32_t offset = 0;
    for (int i = 0; i <= index; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * 4;
        if (at + 4 > tableEnd) return nullptr;
        offset = static_cast<std::uint32_t>(bytes[at]) << 24 |
                 static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
                 static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        if (offset >= size) return nullptr;
        if (offset >= at + 4 && offset < tableEnd) tableEnd = offset;
    }
    // An offset into the table itself names no string.
    if (offset < static_cast<std::size_t>(index) * 4 + 4) return nullptr;
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    if (!std::memchr(text, 0, size - offset)) return nullptr;
    return text;
}
