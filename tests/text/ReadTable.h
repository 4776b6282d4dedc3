#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A table of texts with what a reader takes from each as an integer and as a real, used
// to pin down every reader's rules on the awkward cases (blank, NUL, separators, signs,
// exponents, overflow, inf and nan, trailing characters).
namespace tarvex::test {

struct ReadRow {
    std::string text;
    std::optional<int> integer;
    std::optional<double> real;
};

inline constexpr std::nullopt_t kRefused = std::nullopt;

// Reals are compared bit for bit, so a -0 that a report would print as "-0.000" counts.
inline void expectSameReal(const std::optional<double>& actual,
                           const std::optional<double>& expected) {
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (actual) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*actual), std::bit_cast<std::uint64_t>(*expected))
            << *actual << " instead of " << *expected;
    }
}

template <class ReadInt, class ReadReal>
void expectReads(const std::vector<ReadRow>& rows, ReadInt readInt, ReadReal readReal) {
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        EXPECT_EQ(readInt(row.text), row.integer);
        expectSameReal(readReal(row.text), row.real);
    }
}

} // namespace tarvex::test
