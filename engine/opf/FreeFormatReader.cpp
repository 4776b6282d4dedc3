#include "engine/opf/FreeFormatReader.h"

#include "text/NumberScanner.h"

#include <string_view>

namespace tarvex::engine {

namespace {

// Items of opfinputgen.dat and pfparam.dat as the optimal power flow reads them:
// separated by blanks, tabs, commas and line ends, cut to 63 characters, ended by a NUL;
// C and Fortran exponents and the C library's hexadecimal forms; an integer is any real
// of at most 1e9 in magnitude, truncated; inf, nan and overflow refused.
constexpr text::NumberScanner kItemNumbers(text::NumberPolicy{
    .separators = " ,\t\n\r",
    .fortranExponent = true,
    .itemLimit = 63,
    .longItem = text::NumberPolicy::LongItem::Cut,
    .integerForm = text::NumberPolicy::IntegerForm::TruncatedReal,
});

bool isSeparator(int c) {
    return c != EOF && kItemNumbers.isSeparator(static_cast<char>(c));
}

} // namespace

FreeFormatReader::FreeFormatReader(const char* fileName) : m_file(std::fopen(fileName, "rb")) {}

FreeFormatReader::~FreeFormatReader() {
    if (m_file != nullptr) std::fclose(m_file);
}

bool FreeFormatReader::nextItem(char* token, int capacity, std::size_t& length) {
    if (m_file == nullptr) return false;
    int c;
    do {
        c = std::fgetc(m_file);
    } while (isSeparator(c));
    if (c == EOF) return false;
    length = 0;
    while (c != EOF && !isSeparator(c)) {
        if (length < static_cast<std::size_t>(capacity)) token[length++] = static_cast<char>(c);
        c = std::fgetc(m_file);
    }
    if (c == '\n') std::ungetc(c, m_file);
    return true;
}

bool FreeFormatReader::readReal(double& value) {
    char token[64];
    std::size_t length = 0;
    return nextItem(token, sizeof token, length) &&
           kItemNumbers.readReal(std::string_view(token, length), value);
}

bool FreeFormatReader::readInt(int& value) {
    char token[64];
    std::size_t length = 0;
    return nextItem(token, sizeof token, length) &&
           kItemNumbers.readInt(std::string_view(token, length), value);
}

void FreeFormatReader::skipLine() {
    if (m_file == nullptr) return;
    int c;
    do {
        c = std::fgetc(m_file);
    } while (c != EOF && c != '\n');
}

} // namespace tarvex::engine
