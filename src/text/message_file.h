// Message files: per-language tables of texts (offset table, end mark, texts,
// PRS-compressed) relocated in place into tables of text pointers, and the
// stage, system and hint-box tables kept while a stage runs.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

// A loaded table: 32-bit text pointers, null for a missing text.
using MessageTable = Ptr32<const char>;

extern MessageTable* StageMessageTable;
extern std::int32_t StageMessageCount; // -1 when none
extern MessageTable* SysMessageTable;
extern std::int32_t SysMessageCount; // -1 when none
extern MessageTable* HintBoxMessageTable;
extern std::int32_t MessageLastCount; // -1 at start and after each release

// The letter of the text language in file names ("jefsgi", 'j' beyond them).
char MessageLanguageLetter();

MessageTable* MessageLoadStageFile(const char* name, std::int32_t* count);
MessageTable* MessageLoadPrs(const char* name);
MessageTable* MessageTableRelocate(const char* path, std::int32_t* count);
MessageTable* MessageTableLoad(const char* path);
// Frees a table made by the loaders; null does nothing.
void MessageTableFree(MessageTable* table);
// The stage module's release of the hint-box table.
void HintBoxMessagesFree();

std::int32_t MsgerLoadStageMessages(const char* name);
void MsgerFreeStageMessages();
const char* MsgerStageMessage(int n);
