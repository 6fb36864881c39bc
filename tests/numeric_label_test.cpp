/*
 * Checks how numbers become text of a fixed width and how that text reaches the screen. Two
 * helpers run the formatters on a local buffer and hand back a string, which tables of values and
 * expected texts compare. The later tests go one step further, through formatField, which pads a
 * longer field, and drawNumericLabel, which draws on an in-memory screen.
 */
#include "formats/fixed_format.h"
#include "screen/numeric_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/memory/memory_screen.h"
#include "screen_test_support.h"

namespace ferokin {
namespace {

// The formatter is not told the size of the buffer, so the width may not exceed 16; cutting by
// width relies on no terminator.
std::string fixed(double value, int width, int decimals) {
    char out[16] = {};
    formatFixed(value, width, decimals, out);
    return std::string(out, static_cast<std::size_t>(width));
}

std::string integer(std::int32_t value, int width) {
    char out[16] = {};
    formatInteger(value, width, out);
    return std::string(out, static_cast<std::size_t>(width));
}

struct FixedCase {
    double value;
    int width, decimals;
    const char* expected;
};

TEST(FixedEdit, MatchesTheEditRules) {
    const double inf = std::numeric_limits<double>::infinity();
    // The zero before the point goes only where room is short: -0.5 is -0.500 with three decimals
    // but -.5000 with four. A value that rounds to zero loses its sign, and exact ties go to the
    // even digit, 0.25 to 0.2 and 0.75 to 0.8.
    const FixedCase cases[] = {
        {2.5, 6, 3, " 2.500"},       {0.5, 6, 3, " 0.500"},          {-0.5, 6, 3, "-0.500"},
        {0.0, 6, 3, " 0.000"},       {-0.0, 6, 3, " 0.000"},         {100.0, 6, 3, "******"},
        {-10.0, 6, 3, "******"},     {99.9996, 6, 3, "******"}, // reaches 100.000 by rounding
        {0.5, 6, 4, "0.5000"},       {-0.5, 6, 4, "-.5000"},         {10.0, 6, 4, "******"},
        {1.0, 6, 4, "1.0000"},       {-1.0, 6, 4, "******"},         {12.34, 6, 1, "  12.3"},
        {0.25, 6, 1, "   0.2"},      {0.75, 6, 1, "   0.8"},         {-0.04, 6, 1, "   0.0"},
        {0.007, 6, 3, " 0.007"},     {-0.0004, 6, 3, " 0.000"},      {2.269, 8, 4, "  2.2690"},
        {1000.0, 8, 4, "********"},  {-999.99995, 8, 4, "********"}, {999.9999, 8, 4, "999.9999"},
        {-1.7456, 8, 4, " -1.7456"}, {0.05, 8, 4, "  0.0500"},       {inf, 6, 3, "   inf"},
        {-inf, 6, 3, "  -inf"},      {std::nan(""), 6, 3, "   nan"}, {1e300, 6, 1, "******"},
        {9999.94, 6, 1, "9999.9"},   {9999.96, 6, 1, "******"},
    };
    for (const FixedCase& c : cases)
        EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.expected)
            << "F" << c.width << "." << c.decimals << " of " << c.value;
}

TEST(IntegerEdit, MatchesTheEditRules) {
    // A minus sign takes a column: -9999 fills five, -10000 needs six and turns into asterisks.
    const struct {
        std::int32_t value;
        int width;
        const char* expected;
    } cases[] = {
        {0, 5, "    0"},         {-50, 5, "  -50"},    {100000, 5, "*****"},
        {100, 2, "**"},          {1, 2, " 1"},         {99999, 5, "99999"},
        {-9999, 5, "-9999"},     {-10000, 5, "*****"}, {INT32_MIN, 7, "*******"},
        {1234567, 7, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(integer(c.value, c.width), c.expected) << "I" << c.width << " of " << c.value;
}

TEST(FormatField, PadsTheWholeFieldWithBlanks) {
    // The longest field here, 11 characters, and the terminator EXPECT_STREQ needs fill these 12
    // bytes.
    char field[12];
    formatField(25, integerEdit(5), field, 7);
    EXPECT_STREQ(field, "   25  ");
    formatField(-0.5, fixedEdit(6, 4), field, 11);
    EXPECT_STREQ(field, "-.5000     ");
}

TEST(DrawNumericLabel, DrawsPrefixShownPartAndSuffix) {
    MemoryScreen screen;
    screen.setVideoMode();
    drawNumericLabel(screen.canvas, labels::relaxationTime, 12.34);
    EXPECT_TRUE(showsText(screen.screen(), 25, 40, "Czas rel. =   12.3 MCS ", 9));
    drawNumericLabel(screen.canvas, labels::measurementsPerMcs, 1);
    EXPECT_TRUE(showsText(screen.screen(), 3, 60, " 1 pkt na MCS", 9));
    drawNumericLabel(screen.canvas, labels::meanMagnetization, 0.5);
    EXPECT_TRUE(showsText(screen.screen(), 25, 40, "<M> = 0.5000     ", 9));
    drawNumericLabel(screen.canvas, labels::mcsCount, 25);
    EXPECT_TRUE(showsText(screen.screen(), 25, 4, "   25  ", 15));
}

} // namespace
} // namespace ferokin
