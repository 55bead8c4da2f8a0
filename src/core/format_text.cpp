// The game's small text formatter: flags, width and six conversions, one
// argument word each.
#include "src/core/format_text.h"

#include <cstdarg>
#include <cstdint>

namespace {

// Builds short texts in two ways. FormatText parses each conversion into a field description,
// turns the argument into characters and lets PutField lay them out; it has no size limit, so the
// caller's buffer must hold the whole result and its terminator. The two TextFormat functions take
// formats from data and write through Bounded, which drops what does not fit and still terminates
// the text.
struct FieldFormat {
    bool left = false;
    bool plus = false;
    bool zero = false;
    int width = 0;
};

// Writes `sign` (0 for none) and `digits` as one field laid out by its format.
char* PutField(char* out, const FieldFormat& field, char sign, const char* text, int length, bool number) {
    const int used = length + (sign ? 1 : 0);
    const int pad = field.width > used ? field.width - used : 0;
    // Zeros go between sign and digits: -42 in width 5 gives "-0042". Left alignment overrides the
    // zero flag, and text fields are padded with spaces even when it is set.
    if (number && field.zero && !field.left) {
        if (sign) *out++ = sign;
        for (int i = 0; i < pad; ++i) *out++ = '0';
    } else {
        if (!field.left)
            for (int i = 0; i < pad; ++i) *out++ = ' ';
        if (sign) *out++ = sign;
    }
    for (int i = 0; i < length; ++i) *out++ = text[i];
    if (field.left)
        for (int i = 0; i < pad; ++i) *out++ = ' ';
    return out;
}

// Digits of v in `base`, most significant first, into `buf`; returns the count.
int Digits(std::uint32_t v, unsigned base, bool upper, char* buf) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest result is the 10 decimal digits of 4294967295, so 12 characters are enough here
    // and in the caller's buffer.
    char tmp[12];
    int n = 0;
    // The body runs at least once, so that 0 yields the digit "0" and not an empty field.
    do {
        tmp[n++] = set[v % base];
        v /= base;
    } while (v);
    for (int i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
    return n;
}

} // namespace

int FormatText(char* buffer, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    char* out = buffer;
    for (const char* f = format; *f;) {
        if (*f != '%') {
            *out++ = *f++;
            continue;
        }
        ++f;
        FieldFormat field;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" reads as
        // the zero flag followed by width 5.
        for (;; ++f) {
            if (*f == '-') field.left = true;
            else if (*f == '+') field.plus = true;
            else if (*f == '0') field.zero = true;
            else break;
        }
        while (*f >= '0' && *f <= '9') field.width = field.width * 10 + (*f++ - '0');
        const char conversion = *f;
        // A format that ends inside a conversion stops here; the text so far is kept and
        // terminated.
        if (!conversion) break;
        ++f;
        char digits[12];
        switch (conversion) {
        case 'd': {
            const int v = va_arg(args, int);
            // Negating as unsigned avoids overflow for the lowest int, whose magnitude 2147483648
            // does not fit in an int.
            const std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            const char sign = v < 0 ? '-' : (field.plus ? '+' : 0);
            out = PutField(out, field, sign, digits, Digits(magnitude, 10, false, digits), true);
            break;
        }
        case 'u':
            out = PutField(out, field, 0, digits, Digits(va_arg(args, unsigned), 10, false, digits), true);
            break;
        case 'x':
        case 'X':
            out = PutField(out, field, 0, digits, Digits(va_arg(args, unsigned), 16, conversion == 'X', digits), true);
            break;
        case 'c':
            // A char passed through the variable arguments arrives promoted to int, so it must be
            // fetched as one.
            digits[0] = static_cast<char>(va_arg(args, int));
            out = PutField(out, field, 0, digits, 1, false);
            break;
        case 's': {
            const char* s = va_arg(args, const char*);
            int length = 0;
            // A null string counts as empty, and its width is still filled with spaces.
            if (s)
                while (s[length]) ++length;
            out = PutField(out, field, 0, s, length, false);
            break;
        }
        default:
            out = PutField(out, field, 0, nullptr, 0, false);
            break;
        }
    }
    va_end(args);
    *out = '\0';
    return static_cast<int>(out - buffer);
}

// --- Bounded substitutions for texts from data ---

namespace {

// Needs a size of at least 1, which both callers check first. n stops at size - 1, so End has room
// for the terminator: a size of 4 keeps 3 characters.
struct Bounded {
    char* out;
    int size;
    int n = 0;
    void Put(char c) {
        if (n < size - 1) out[n++] = c;
    }
    void Put(const char* text) {
        while (*text) Put(*text++);
    }
    int End() {
        out[n] = '\0';
        return n;
    }
};

} // namespace

int TextFormatOne(char* out, int size, const char* format, const char* argument) {
    if (!out || size <= 0) return 0;
    Bounded b{out, size};
    bool used = false;
    for (const char* p = format ? format : ""; *p; ++p) {
        // Only the first "%s" is replaced; a later one is copied as it stands. The argument is not
        // scanned, so percent signs inside it come out unchanged.
        if (p[0] == '%' && p[1] == 's' && !used) {
            b.Put(argument ? argument : "");
            used = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            b.Put('%');
            ++p;
        } else {
            b.Put(*p);
        }
    }
    return b.End();
}

int TextFormatNumbers(char* out, int size, const char* format, const int* numbers, int count) {
    if (!out || size <= 0) return 0;
    Bounded b{out, size};
    int next = 0;
    for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            b.Put('%');
            ++p;
            continue;
        }
        if (p[0] != '%') {
            b.Put(*p);
            continue;
        }
        // %[-][0][width]d
        const char* q = p + 1;
        bool left = false, zero = false;
        while (*q == '-' || *q == '0') (*q == '-' ? left : zero) = true, ++q;
        int width = 0;
        // The width is a single digit from 1 to 9. In "%12d" the 2 stands where the d is expected,
        // so the whole sequence is copied as plain text.
        if (*q >= '1' && *q <= '9') width = *q++ - '0';
        // Only the percent sign is written and p stays on it, so the following characters are
        // copied by the next passes. No number is used up.
        if (*q != 'd' || next >= count) {
            b.Put(*p);
            continue;
        }
        char digits[16];
        // The wider type holds the negated value of every int, the lowest included.
        const long long value = numbers[next++];
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        int length = 0;
        do {
            // Digits are gathered lowest first, so 42 is stored as "24" and written out from the
            // back.
            digits[length++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        const int used = length + (value < 0 ? 1 : 0);
        const int pad = width > used ? width - used : 0;
        if (!left && !zero) for (int i = 0; i < pad; ++i) b.Put(' ');
        if (value < 0) b.Put('-');
        if (!left && zero) for (int i = 0; i < pad; ++i) b.Put('0');
        while (length) b.Put(digits[--length]);
        if (left) for (int i = 0; i < pad; ++i) b.Put(' ');
        // Leaves p on the d, and the loop's own increment then steps past it.
        p = q;
    }
    return b.End();
}
