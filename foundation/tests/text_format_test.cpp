// The printf text of the reports and dialogs: whole at any length.
#include "foundation/text_format.h"
#include <gtest/gtest.h>
#include <string>

TEST(TextFormat, PatternsFillAsPrintfDoes)
{
    EXPECT_EQ(format("%c%c", 'X', 'A'), "XA");
    EXPECT_EQ(format("%0.2f%%", 12.345), "12.35%");
    EXPECT_EQ(format("%d units of %s", 25, "XB"), "25 units of XB");
    EXPECT_EQ(format("%s", ""), "");
}

// A product's long name and a customer's in one cell once ran past a fixed
// buffer of 64 to 200 characters and was cut short without a word.
TEST(TextFormat, TextPastTheOldBuffersComesOutWhole)
{
    for (const size_t length : {63u, 64u, 95u, 96u, 200u, 201u, 1000u}) {
        const std::string name(length, 'n');
        const std::string text = format("%s - %s.", "A1", name.c_str());
        EXPECT_EQ(text.size(), length + 6) << length;
        EXPECT_EQ(text, "A1 - " + name + ".") << length;
    }
}
