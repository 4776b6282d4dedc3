#include "model/NumericFieldReader.h"

#include "text/NumberScanner.h"

#include <climits>

namespace {

using tarvex::text::NumberPolicy;
using tarvex::text::NumberScanner;

// The C scanner's "%d" and "%f" as the editor's files need them, in every locale: the
// reader passes over C white space itself; then an optional sign (a plus sign not before
// a minus) and the longest decimal number, an exponent included; no hexadecimal form,
// no Fortran exponent. A real is rounded once to single precision; nan, inf, a value
// beyond single precision or one rounding to zero in it is refused, an integer beyond
// int too.
constexpr NumberScanner kFieldNumbers(NumberPolicy{
    .leadingSpace = false,
    .hexadecimal = false,
    .precision = NumberPolicy::Precision::Single,
    .underflow = NumberPolicy::Underflow::RefuseZero,
    .integerMin = INT_MIN,
    .integerMax = INT_MAX,
});

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool CNumericFieldReader::AtEnd() {
    while (m_pos < m_text.size() && isCSpace(m_text[m_pos])) ++m_pos;
    return m_pos >= m_text.size();
}

std::optional<int> CNumericFieldReader::ReadInt() {
    if (AtEnd()) return std::nullopt;
    const NumberScanner::Scan scan = kFieldNumbers.scanInt(m_text.substr(m_pos));
    const NumberPolicy& policy = kFieldNumbers.policy();
    if (!scan.ok() || scan.integer < policy.integerMin || scan.integer > policy.integerMax)
        return std::nullopt;
    m_pos += scan.length;
    return static_cast<int>(scan.integer);
}

std::optional<float> CNumericFieldReader::ReadFloat() {
    if (AtEnd()) return std::nullopt;
    const NumberScanner::Scan scan = kFieldNumbers.scanReal(m_text.substr(m_pos));
    if (!scan.ok()) return std::nullopt;
    m_pos += scan.length;
    return static_cast<float>(scan.real);
}
