// Message files of objects and stages: a table of high-byte-first offsets
// (0 for a missing text), the end mark 0xFFFFFFFF, then the texts, all
// PRS-compressed.
#pragma once
#include "tools/demodata/demo_files.h"

#include <optional>
#include <string>
#include <vector>

namespace demodata {

using MessageTexts = std::vector<std::optional<std::string>>;

// The unpacked file; a missing text gets offset 0.
Bytes MessageFileRaw(const MessageTexts& texts);
Bytes MessageFile(const MessageTexts& texts);

// The demo stage's texts in a language letter ("jefsgi"): Japanese texts are
// Shift-JIS bytes. Pages, page times, voice cues and escapes are exercised.
MessageTexts DemoStageMessages(char letter);
MessageTexts DemoSystemMessages(char letter);
MessageTexts DemoHintMessages(char letter);

// Writes the stage file "mh0000", the system file "mhsys" (under "Message/"
// and "MessageK/") and the hint-box file "bh0000" of every language under
// `root`. False on failure.
bool WriteMessageFiles(const std::string& root);

} // namespace demodata
