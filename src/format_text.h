// The game's own small text formatter, used where game code prints numbers
// and names into fixed buffers.
#pragma once

// A small printf: flags '-', '+', '0', a width and one of d u x X c s; any
// other conversion gives an empty field. Each argument is one word (an int,
// or a pointer for 's'). Returns the characters written; a zero follows. The
// buffer must hold the result.
int FormatText(char* buffer, const char* format, ...);
