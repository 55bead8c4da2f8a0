// The game's own small text formatter, used where game code prints numbers
// and names into fixed buffers; and the bounded substitutions for texts that
// come from data files, where a format is never trusted.
#pragma once

// A small printf: flags '-', '+', '0', a width and one of d u x X c s; any
// other conversion gives an empty field. Each argument is one word (an int,
// or a pointer for 's'). Returns the characters written; a zero follows. The
// buffer must hold the result.
int FormatText(char* buffer, const char* format, ...);

// `format` from data with its first "%s" replaced by `argument` and "%%" by
// "%"; any other '%' is copied as it stands. At most size - 1 characters and
// a zero; the length written.
int TextFormatOne(char* out, int size, const char* format, const char* argument);
// `format` from data with each "%d" (with flags '-', '0' and a width up to 9)
// replaced by the next of `count` numbers and "%%" by "%"; conversions past
// the numbers and any other '%' are copied as they stand. Bounded as above.
int TextFormatNumbers(char* out, int size, const char* format, const int* numbers, int count);
