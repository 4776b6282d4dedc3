#include "engine/core/EngineFile.h"
#include "engine/core/Record.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

using tarvex::engine::EngineFile;
using tarvex::engine::Record;
using namespace tarvex::test;

namespace {

std::string text(const Record& r) {
    return std::string(r.data(), r.size());
}

// Opening creates a missing file and leaves an existing one alone; the first record
// written replaces the old content from the start.
TEST(EngineFileTest, KeepsUnwrittenFilesAndReplacesWrittenOnes) {
    ScopedWorkDir dir;
    writeFileText("kept.dat", "old status\nold rows\n");
    writeFileText("replaced.dat", "old status\nold rows\n");
    writeFileText("grown.dat", "0\n");
    {
        EngineFile kept, replaced, created, grown;
        kept.open("kept.dat");
        replaced.open("replaced.dat");
        created.open("created.dat");
        grown.open("grown.dat");
        Record r;
        r.text("new");
        replaced.write(r);
        replaced.writeEmpty();
        r.clear();
        r.text("a longer first record");
        grown.write(r);
        grown.writeRaw("raw\n", 4);
    }
    EXPECT_EQ(readFileText("kept.dat"), "old status\nold rows\n");
    // Nothing of the old content survives behind a shorter new one.
    EXPECT_EQ(readFileText("replaced.dat"), "new\n\n");
    EXPECT_EQ(readFileText("grown.dat"), "a longer first record\nraw\n");
    EXPECT_TRUE(std::filesystem::exists("created.dat"));
    EXPECT_EQ(readFileText("created.dat"), "");
}

TEST(RecordTest, FixedFieldsAreRightJustifiedAndOverflowAsAsterisks) {
    Record r;
    r.blanks(1).integer(14, 5).text("|").real(-19.44707, 15, 6).text("|").real(1.06, 6, 4);
    EXPECT_EQ(text(r), "    14|     -19.447070|1.0600");
    r.clear();
    r.integer(12345, 4).text("|").real(-100.0, 6, 2).text("|").real(0.5, 6, 4);
    EXPECT_EQ(text(r), "****|******|0.5000");
    r.clear();
    r.integer(-7, 2).real(123.456, 7, 2);
    EXPECT_EQ(text(r), "-7 123.46");
}

// The fixed fields must be the C library's "%lld" and "%.*f" to the byte: halfway
// cases round on the exact binary value, a negative value that rounds to zero keeps its
// sign, and huge values are written whole. Checked against snprintf on chosen values and
// on a sweep of values from every scale the result files see.
TEST(RecordTest, NumbersAreExactlyThoseOfPrintf) {
    auto printfText = [](int width, const char* pattern, auto... values) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, pattern, values...);
        const std::string formatted = buffer;
        if (formatted.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
        return std::string(width - formatted.size(), ' ') + formatted;
    };
    const double chosen[] = {0.0,       -0.0,      0.125,        0.375,     2.675,     1.005,
                             -0.000004, -0.000005, 0.5e-5,       1e-300,    999.99995, 1e15 + 0.3,
                             1e22,      -1e300,    12345.678905, 1.0 / 3.0, -2.5,      0.05};
    for (const double value : chosen) {
        for (int decimals : {0, 1, 2, 4, 5, 6}) {
            Record r;
            r.real(value, 12, decimals);
            EXPECT_EQ(text(r), printfText(12, "%.*f", decimals, value)) << value;
        }
    }
    std::uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = static_cast<double>(next()) / 9007199254740992.0 - 0.5;
        const double value = std::ldexp(mantissa, static_cast<int>(next() % 60) - 30);
        const int decimals = static_cast<int>(next() % 7);
        Record r;
        r.real(value, 16, decimals);
        ASSERT_EQ(text(r), printfText(16, "%.*f", decimals, value)) << value << " " << decimals;
        const long long whole = static_cast<long long>(next()) - (1LL << 52);
        r.clear();
        r.integer(whole, 17).number(whole).item(whole);
        ASSERT_EQ(text(r), printfText(17, "%lld", whole) + std::to_string(whole) + " " +
                               std::to_string(whole));
    }
}

// Values at and next to a half of the last decimal, where a rounding taken from the
// double product value 10^d rather than the exact one would go the wrong way; magnitudes
// around 2^31 10^-d, where the short way of rounding hands over to the exact one; and
// fields at the end of a full record (cut like any text).
TEST(RecordTest, HalvesAndTheirNeighboursRoundAsPrintfRounds) {
    auto printfText = [](int width, int decimals, double value) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
        const std::string formatted = buffer;
        if (formatted.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
        return std::string(width - formatted.size(), ' ') + formatted;
    };
    for (int d = 0; d <= 9; ++d) {
        const double scale = std::pow(10.0, d);
        for (long long k = -3000; k <= 3000; k += 7) {
            for (const double base : {0.0, 2147483647.0, 123456.0}) {
                const double half = (base + static_cast<double>(k) + 0.5) / scale;
                for (const double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e30),
                                       std::nextafter(std::nextafter(half, 1e30), 1e30)}) {
                    Record r;
                    r.real(v, 24, d);
                    ASSERT_EQ(text(r), printfText(24, d, v)) << v << " " << d;
                }
            }
        }
    }
    Record full;
    full.blanks(Record::kCapacity - 5).real(-1.5, 8, 2);
    EXPECT_EQ(text(full), std::string(Record::kCapacity - 5, ' ') + "   -1");
    full.clear();
    full.blanks(Record::kCapacity - 3).real(123.0, 8, 2);
    EXPECT_EQ(full.size(), Record::kCapacity);
}

TEST(RecordTest, FreeFormatItemsStartWithABlankAndAreSeparatedByOne) {
    Record r;
    r.item(" BDIAG (").item(7LL).item(") = 0 ");
    EXPECT_EQ(text(r), "  BDIAG ( 7 ) = 0 ");
    r.clear();
    r.item(" Error in P-SPARSE : IERR =").item(-3LL);
    EXPECT_EQ(text(r), "  Error in P-SPARSE : IERR = -3");
    r.clear();
    r.item(0.25);
    EXPECT_EQ(text(r), " 0.25");
}

// A record longer than its buffer is cut, never written past it.
TEST(RecordTest, OverlongRecordIsCut) {
    Record r;
    for (int i = 0; i < 100; ++i) r.text("0123456789");
    EXPECT_EQ(r.size(), Record::kCapacity);
}

} // namespace
