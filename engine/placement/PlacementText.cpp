#include "engine/placement/PlacementText.h"

#include "text/NumberScanner.h"

#include <cstring>
#include <string_view>

namespace tarvex::engine::placement {

namespace {

// The placement's fixed-column fields: blanks, tabs and carriage returns dropped (a blank
// field is zero); the C library's forms (exponents, hexadecimal); a real without a
// decimal point is scaled by pow(10, -decimals); integers of at most 1e6 in magnitude;
// inf, nan and overflow refused, underflow reads as zero.
constexpr text::NumberScanner kFieldNumbers(text::NumberPolicy{
    .fieldBlanks = " \t\r",
    .blank = text::NumberPolicy::Blank::Zero,
    .impliedDecimals = text::NumberPolicy::ImpliedDecimals::Scaled,
    .integerMin = -1000000,
    .integerMax = 1000000,
});

// The placement's free-format items: separated by blanks, commas, tabs, carriage returns
// and line feeds (the meter cost reader checks their digits).
constexpr text::NumberScanner kItems(text::NumberPolicy{.separators = " ,\t\r\n"});

// Columns first..last (1-based) of the line as far as it reaches.
std::string_view columns(const char* line, int first, int last) {
    const int length = static_cast<int>(std::strlen(line));
    const int end = last < length ? last : length;
    if (first < 1 || end < first) return {};
    return std::string_view(line + first - 1, static_cast<std::size_t>(end - first + 1));
}

} // namespace

bool readLine(std::FILE* file, char (&line)[kLineLength]) {
    int n = 0;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (n < kLineLength - 1) line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[n - 1] = '\0';
    return any;
}

bool fixedInteger(const char* line, int first, int last, int& value) {
    return kFieldNumbers.readField(columns(line, first, last), value);
}

bool fixedReal(const char* line, int first, int last, int decimals, double& value) {
    return kFieldNumbers.readField(columns(line, first, last), decimals, value);
}

bool freeItem(std::FILE* file, char (&item)[kItemLength]) {
    auto separator = [](int c) { return c != EOF && kItems.isSeparator(static_cast<char>(c)); };
    int c = 0;
    while (separator(c = std::fgetc(file))) {
    }
    if (c == EOF) return false;
    int n = 0;
    while (c != EOF && !separator(c)) {
        if (n < kItemLength - 1) item[n++] = static_cast<char>(c);
        c = std::fgetc(file);
    }
    item[n] = '\0';
    return true;
}

} // namespace tarvex::engine::placement
