#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a case file as the classic files come: line feeds or carriage return and
// line feed, trailing blanks and tabs removed.
class CCaseText {
public:
    static std::vector<std::string> Lines(std::string_view text);
    // Columns first..last (1-based, inclusive) of a line, blanks at both ends removed; a
    // line shorter than the field reads as blanks.
    static std::string Field(const std::string& line, int first, int last);
    // The text as a number; false when it is not one (an empty text is 0).
    static bool ToDouble(const std::string& text, double& value);
};
