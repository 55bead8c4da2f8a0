// The engine's levelled debug log, written to stderr (the original's debugger output).
// The shipped game left it uncalled; here the file, archive, settings and save
// layers report bad or missing data through it, so that a damaged data file
// is named in the log instead of failing without a word.
#pragma once

namespace Magic::Base {

enum LogLevel : int {
    kLogTrace = 0,
    kLogWarning1 = 1,
    kLogWarning2 = 2,
    kLogWarning3 = 3,
    kLogWarning4 = 4,
    kLogError = 5,
};

// "Trace", "Warning_1" .. "Warning_4", "Error"; "" for any other level.
const char* LogLevelName(int level);

// Messages below the threshold are dropped; 0 at start (everything is printed).
void SetLogThreshold(int level);
int GetLogThreshold();

// Messages asked for at a level (0 to 5) since the program started, printed
// or not; 0 for any other level. Test rigs read it to see that nothing went
// wrong in a run.
int LogCount(int level);

// Prints "[hh:mm:ss][source.PC][Level]" and the formatted message on one line.
// Prefix and message are each cut to 1023 characters.
void Log(int level, const char* source, const char* format, ...) __attribute__((format(printf, 3, 4)));

} // namespace Magic::Base
