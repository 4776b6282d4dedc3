#pragma once

#include <stdexcept>
#include <string>

// A case file that cannot be imported: the message names the file's line and the field.
class CCaseImportError : public std::runtime_error {
public:
    CCaseImportError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), m_line(line) {}
    int Line() const { return m_line; }

private:
    int m_line;
};
