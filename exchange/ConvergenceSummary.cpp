#include "exchange/ConvergenceSummary.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr std::size_t kPLineLength = 25; // 2 blanks, %5.1f, 2 blanks, %16.6f
constexpr std::size_t kQLineLength = 43; // 2 blanks, %5.1f, 20 blanks, %16.6f
constexpr std::size_t kMismatchWidth = 16;
constexpr const char* kNewtonLine = "  METHOD : NEWTON-RAPHSON, ";

// The mismatch field: a number, or asterisks when the value was too wide to print
// (taken as infinitely large); nothing when it is neither.
std::optional<double> mismatchField(const std::string& field) {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    if (field.find_first_not_of('*', first) == std::string::npos) return HUGE_VAL;
    double value = 0.0;
    const char* begin = field.data() + first;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool counterField(const std::string& line) {
    // Two blanks, then the half-iteration counter right-justified in five columns.
    if (line.compare(0, 2, "  ") != 0) return false;
    double counter = 0.0;
    const std::string field = line.substr(2, 5);
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const auto [stop, error] =
        std::from_chars(field.data() + first, field.data() + field.size(), counter);
    return error == std::errc() && stop == field.data() + field.size();
}

} // namespace

std::optional<CConvergenceSummary> CConvergenceSummary::Read(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

std::optional<CConvergenceSummary> CConvergenceSummary::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool heading = false;
    while (std::getline(in, line))
        if (line.find("CONVERGENCE SUMMARY") != std::string::npos) {
            heading = true;
            break;
        }
    if (!heading) return std::nullopt;
    // The column captions and the empty line under them.
    std::getline(in, line);
    std::getline(in, line);

    CConvergenceSummary summary;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool pLine = line.size() == kPLineLength;
        const bool qLine = line.size() == kQLineLength;
        if ((!pLine && !qLine) || !counterField(line)) break;
        const std::optional<double> mismatch =
            mismatchField(line.substr(line.size() - kMismatchWidth));
        if (!mismatch) break;
        const std::string field = line.substr(line.size() - kMismatchWidth);
        summary.m_lines.push_back({std::strtod(line.substr(2, 5).c_str(), nullptr), qLine,
                                   field.substr(field.find_first_not_of(' ')), *mismatch});
        if (pLine) {
            ++summary.m_iterations;
            summary.m_lastP = *mismatch;
        } else {
            summary.m_lastQ = *mismatch;
        }
        summary.m_endsWithQ = qLine;
    }
    // A Newton-Raphson run writes one P and one Q line per iteration and, after an empty
    // line, its method and iteration count; that count is the run's.
    if (line.empty() && std::getline(in, line) && line.rfind(kNewtonLine, 0) == 0) {
        int iterations = 0;
        const char* begin = line.data() + std::char_traits<char>::length(kNewtonLine);
        const auto [stop, error] = std::from_chars(begin, line.data() + line.size(), iterations);
        if (error == std::errc() && stop != begin) {
            summary.m_newton = true;
            summary.m_iterations = iterations;
        }
    }
    return summary;
}

bool CConvergenceSummary::Converged(int maxIterations, double toleranceP, double toleranceQ) const {
    if (m_iterations == 0) return false; // no iteration: the flat start is no solution
    if (m_iterations < maxIterations) return true;
    if (!(*m_lastP < toleranceP)) return false;
    return !m_endsWithQ || *m_lastQ < toleranceQ;
}

std::optional<double> CConvergenceSummary::LargestMismatch() const {
    if (!m_lastP) return std::nullopt;
    return m_lastQ ? std::fmax(*m_lastP, *m_lastQ) : *m_lastP;
}
