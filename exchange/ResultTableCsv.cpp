/*
 * Turns result tables into CSV text: Field quotes one value when it must, appendRecord joins
 * fields into one record ended by CR LF, Text lays out one table or a list of them, and Write
 * saves that text to a file.
 */
#include "exchange/ResultTableCsv.h"

#include <fstream>

namespace {

const char* const kLineEnd = "\r\n";

void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        // Commas go only between fields; an empty field list still yields a bare line end.
        if (k > 0) out += ',';
        out += CResultTableCsv::Field(fields[k]);
    }
    out += kLineEnd;
}

} // namespace

std::string CResultTableCsv::Field(const std::string& text) {
    // An empty text is never quoted. For example, a"b becomes "a""b", and " x" becomes " x" with
    // quotes added around it.
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string CResultTableCsv::Text(const CResultTable& table) {
    std::string out;
    // The title is a record of a single field, quoted by the same rule as any cell.
    appendRecord(out, {table.title});
    std::vector<std::string> fields;
    for (const auto& column : table.columns) fields.push_back(column.header);
    appendRecord(out, fields);
    for (const auto& row : table.rows) {
        fields.clear();
        for (const auto& cell : row.cells) fields.push_back(cell.text);
        appendRecord(out, fields);
    }
    return out;
}

std::string CResultTableCsv::Text(const std::vector<CResultTable>& tables) {
    std::string out;
    for (std::size_t k = 0; k < tables.size(); ++k) {
        // The extra line end between tables, after the previous table's own CR LF, makes the empty
        // separating line; none follows the last table.
        if (k > 0) out += kLineEnd;
        out += Text(tables[k]);
    }
    return out;
}

bool CResultTableCsv::Write(const std::filesystem::path& path,
                            const std::vector<CResultTable>& tables) {
    // Binary mode keeps CR LF from being translated on write.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = Text(tables);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the state check lets an error raised while flushing make the result false.
    out.close();
    return static_cast<bool>(out);
}
