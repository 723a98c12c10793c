// Readings and thresholds read strictly: no made-up number from a text that
// is not one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "number_text.h"

namespace pom {
namespace {

struct NumberCase {
    std::string text;
    std::optional<double> value;
};

TEST(NumberTextTest, AReadingIsANumberOnlyAsAWhole)
{
    const NumberCase cases[] = {
        {"+0023.5", 23.5},
        {"-0012.3", -12.3},
        {" 0023.5", 23.5},      // a space for the sign
        {"+23.5\r", 23.5},      // a short reply's line end
        {" 23 ", 23.0},
        {"+00", 0.0},
        {"1e2", 100.0},
        {"x?!zz", std::nullopt},
        {"+23.5x", std::nullopt},
        {"+0023,5", std::nullopt},
        {"23.4\r\n9", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1e999", std::nullopt}, // not a finite number
        {"\t23.5", std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(ReadingNumber(c.text), c.value);
    }
}

TEST(NumberTextTest, AThresholdIsAWholeNumberOrADecimalWithAPointOrAComma)
{
    const NumberCase cases[] = {
        {"25", 25.0},
        {" -5", -5.0},
        {"$16", 22.0},          // whole numbers exactly as the integer conversion reads them
        {"0x1A", 26.0},
        {"22.5", 22.5},
        {"22,5", 22.5},
        {"-0,5", -0.5},
        {"  +21.25", 21.25},
        {"2147483648", std::nullopt}, // outside 32 bits, as before
        {"22.5 ", std::nullopt},
        {"22.", std::nullopt},
        {".5", std::nullopt},
        {"22,5,1", std::nullopt},
        {"22.5e1", std::nullopt},
        {"2 2", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(ThresholdNumber(c.text), c.value);
    }
}

} // namespace
} // namespace pom
