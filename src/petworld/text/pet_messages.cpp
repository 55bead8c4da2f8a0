// The pet stage message file. Its start is a table of 32-bit offsets stored
// high byte first, message n at file + offset[n]; the table ends where the
// first message begins, so offset[0] / 4 is the number of messages. Both the
// number and the offset are checked against the file before a text is read.
#include "src/petworld/text/pet_messages.h"

#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/qxv_file.h"
#include "src/core/file_ctl.h"
#include "src/text/ef_message.h"

#include <cstdio>
#include <cstring>

PetMessageFile AL_StageMessages;

namespace {

constexpr char kSuffixes[6] = {'j', 'e', 'f', 's', 'g', 'i'};

std::uint32_t LoadBigEndian(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

bool AL_StageMessagePath(const char* name, int language, bool padPrompts, char* out, std::size_t size) {
    if (!name || !out || language < 0 || language > 5) return false;
    const int n = std::snprintf(out, size, "%s%s_%c.prs", padPrompts ? "Message/" : "MessageK/", name,
                                kSuffixes[language]);
    return n > 0 && static_cast<std::size_t>(n) < size;
}

unsigned char* AL_LoadStageMessages(const char* name) {
    char path[255];
    if (!AL_StageMessagePath(name, TextLanguage, InputWay[0] != 0, path, sizeof path)) return nullptr;
    std::size_t size = 0;
    auto* data = static_cast<unsigned char*>(FileLoadPrs(path, &size));
    if (!data) {
        QXVLog("%s: not loaded\n", path);
        return nullptr;
    }
    FileFree(AL_StageMessages.data);
    AL_StageMessages = {data, size};
    return data;
}

void AL_FreeStageMessages() {
    FileFree(AL_StageMessages.data);
    AL_StageMessages = {nullptr, 0};
}

const char* AL_GetMessageText(int n) {
    const PetMessageFile& f = AL_StageMessages;
    if (!f.data || n < 0 || f.size < 4) return nullptr;
    const std::size_t messages = LoadBigEndian(f.data) / 4;
    const std::size_t at = static_cast<std::size_t>(n) * 4;
    if (static_cast<std::size_t>(n) >= messages || at + 4 > f.size) return nullptr;
    const std::size_t offset = LoadBigEndian(f.data + at);
    if (offset >= f.size) return nullptr;
    // The text must end inside the file.
    if (!std::memchr(f.data + offset, 0, f.size - offset)) return nullptr;
    return reinterpret_cast<const char*>(f.data + offset);
}

EfMsgText* AL_CreateTextPanel(const char* text, std::uint16_t* width, std::uint16_t* height) {
    EfMsgText* panel = EfMsgPanelCreate(text, TextLanguage, -1, -1);
    std::uint16_t w = 0, h = 0;
    if (panel) EfMsgMeasureText(text, panel, TextLanguage, &w, &h);
    if (width && height) {
        *width = w;
        *height = h;
    }
    return panel;
}
