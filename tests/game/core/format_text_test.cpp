// The game's text formatter: flags, widths and every conversion.
#include "src/core/format_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatTextTest, Conversions) {
    char buf[64];
    auto check = [&buf](const char* expected, int written) {
        EXPECT_STREQ(buf, expected);
        EXPECT_EQ(written, static_cast<int>(std::string(expected).size())) << expected;
    };
    check("-0042", FormatText(buf, "%05d", -42));  // zero-fill after the sign
    check("ab  |", FormatText(buf, "%-4s|", "ab"));
    check("  ab|", FormatText(buf, "%4s|", "ab"));
    check("+7 -7", FormatText(buf, "%+d %+d", 7, -7));
    check("-2147483648", FormatText(buf, "%d", static_cast<int>(0x80000000u)));
    check("4294967295", FormatText(buf, "%u", 0xFFFFFFFFu));
    check("beef/BEEF/0000001A", FormatText(buf, "%x/%X/%08X", 0xBEEFu, 0xBEEFu, 0x1Au));
    check("[  z]", FormatText(buf, "[%3c]", 'z'));
    check("[ x]", FormatText(buf, "[%02s]", "x"));  // zero-fill is for numbers
    // Any other conversion is an empty field (padded to its width), "%%" too.
    check("ab", FormatText(buf, "a%qb"));
    check("a   b", FormatText(buf, "a%3qb"));
    check("5", FormatText(buf, "5%%"));
    check("tail", FormatText(buf, "tail%"));
    check("", FormatText(buf, "%s", static_cast<const char*>(nullptr)));
}

} // namespace
