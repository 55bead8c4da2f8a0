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

// The mark the demo texts of a language letter ("jefsgi") begin with, so that
// the tables of the languages differ: "[f] " and so on. English, the language
// the texts are written in, has none: a player reading them sees the plain
// text.
std::string LanguageTag(char letter);

// The unpacked file; a missing text gets offset 0.
Bytes MessageFileRaw(const MessageTexts& texts);
Bytes MessageFile(const MessageTexts& texts);

// The demo stage's texts in a language letter ("jefsgi"): Japanese texts are
// Shift-JIS bytes. Pages, page times, voice cues and escapes are exercised.
MessageTexts DemoStageMessages(char letter);
// Every line the messenger and the level-up stands use (114).
inline constexpr int kDemoSystemMessages = 114;
MessageTexts DemoSystemMessages(char letter);
MessageTexts DemoHintMessages(char letter);

// The emerald hunt's hint texts of the standard hint table (148 places, three
// hints each: message 3i + h is hint h + 1 of place i). Hint 1 of every even
// place leads with the code "D" (a place the two-player hunt may use).
inline constexpr int kDemoHuntPlaces = 148;
MessageTexts DemoEmeraldHints(char letter);

// The guard robots' stage texts: the three hints a retried fight places
// beside the player (message n after n + 1 retries, the third thereafter).
inline constexpr int kDemoGuardRoboHints = 3;
MessageTexts DemoGuardRoboHints(char letter);

// Writes the stage file "mh0000", the system file "mhsys" (under "Message/"
// and "MessageK/"), the hunt's hint file "eh0000" (under both) and the
// hint-box file "bh0000" of every language under
// `root`. False on failure.
bool WriteMessageFiles(const std::string& root);

} // namespace demodata
