/*
 * Splits case file text into lines and cuts fixed-column fields and numbers out of them; both case
 * readers use these for their text handling.
 */
#include "exchange/import/CaseText.h"

#include <cerrno>
#include <cstdlib>

std::vector<std::string> CCaseText::Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The loop stops once start reaches the end, so a final line feed adds no empty line and an
    // empty text gives no lines at all.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string CCaseText::Field(const std::string& line, int first, int last) {
    const std::size_t from = static_cast<std::size_t>(first - 1);
    if (from >= line.size()) return {};
    // substr clamps the length, so a field that runs past the end of the line is cut at the line's
    // end.
    std::string text = line.substr(from, static_cast<std::size_t>(last - first + 1));
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool CCaseText::ToDouble(const std::string& text, double& value) {
    if (text.empty()) {
        value = 0;
        return true;
    }
    // errno is cleared first so that an ERANGE left by an earlier call does not reject this text.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && errno != ERANGE;
}
