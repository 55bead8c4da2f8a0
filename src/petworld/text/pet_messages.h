// The pet stage message file: one file for the current language, loaded by
// the stages that show text, whose messages the activities' menus and
// windows take by number; and the text panels made from them.
#pragma once
#include <cstddef>
#include <cstdint>

struct EfMsgText;

struct PetMessageFile {
    unsigned char* data; // the expanded file; null when none is loaded
    std::size_t size;
};
extern PetMessageFile AL_StageMessages;

// The file's path for a name, a language (0 to 5) and the prompt kind (pad
// or keyboard): false when it does not fit `size`.
bool AL_StageMessagePath(const char* name, int language, bool padPrompts, char* out, std::size_t size);
// Loads the file for the current language and prompts; on success it
// replaces (and frees) the current one and is returned, else null and the
// current one stays.
unsigned char* AL_LoadStageMessages(const char* name);
// Frees the current file (the stage destructors).
void AL_FreeStageMessages();
// Message n of the current file; null without a file, for a number past the
// file's offset table, or for an offset or text that runs past the file.
const char* AL_GetMessageText(int n);
EfMsgText* AL_CreateTextPanel(const char* text, std::uint16_t* width, std::uint16_t* height);
