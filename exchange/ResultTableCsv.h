#pragma once

#include "exchange/ResultTable.h"

#include <filesystem>
#include <string>
#include <vector>

// Result tables as comma-separated values (RFC 4180) for a spreadsheet: one record per
// line, ended by CR LF; a field holding a comma, a double quote, a line end or a leading
// or trailing blank is quoted, its quotes doubled. Each table is its title on a line of
// its own, its headers (with their units), then its rows as shown; tables follow one
// another after an empty line. Text in UTF-8, without a byte-order mark.
class CResultTableCsv {
public:
    static std::string Field(const std::string& text);
    static std::string Text(const CResultTable& table);
    static std::string Text(const std::vector<CResultTable>& tables);
    // Creates or replaces `path`; false when it cannot be written.
    static bool Write(const std::filesystem::path& path, const std::vector<CResultTable>& tables);
};
