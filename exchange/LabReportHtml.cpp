/*
 * Builds the lab report as a single HTML string. Compose appends the parts in page order, using
 * helpers that write into one shared buffer: head and style, title block, diagram, verdict,
 * convergence table, then the result tables or a no-results note. Every text from the report
 * passes through Escape. DataUri turns raw image bytes into a base64 src for a page that stands on
 * its own.
 */
#include "exchange/LabReportHtml.h"

#include "exchange/LabReport.h"

#include <algorithm>
#include <cstdint>

namespace {

// The class names match those the helpers write: number, title, wide, many, diagram.
const char* const kStyle =
    R"(body { font-family: Arial, "Liberation Sans", sans-serif; font-size: 9pt; }
h1 { font-size: 15pt; margin: 0 0 6pt 0; }
h2 { font-size: 11pt; margin: 12pt 0 4pt 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #808080; padding: 1px 4px; }
td { white-space: nowrap; }
table.wide td, table.wide th { font-size: 8pt; }
table.many td, table.many th { font-size: 6.5pt; }
th { background-color: #e6e6e6; text-align: left; }
.number { text-align: right; }
table.title { width: 100%; font-size: 10pt; }
table.title th { width: 12%; }
table.title td { width: 38%; }
div.diagram { margin: 8pt 0; text-align: center; }
div.diagram img { max-width: 100%; max-height: 170mm; }
)";

// A numeric cell gets both the style sheet class and an align attribute, so it is right-aligned
// even where the style sheet is not applied.
std::string cell(const char* tag, const std::string& text, bool number) {
    std::string html = "<";
    html += tag;
    if (number) html += " class=\"number\" align=\"right\"";
    html += '>';
    html += CLabReportHtml::Escape(text);
    html += "</";
    html += tag;
    html += '>';
    return html;
}

void titleBlock(const CLabReport& report, std::string& html) {
    // The labels are fixed strings and go in unescaped. Only the values come from the report.
    auto pair = [](const char* label, const std::string& value) {
        return "<th>" + std::string(label) + "</th><td>" + CLabReportHtml::Escape(value) + "</td>";
    };
    html += "<table class=\"title\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
            "width=\"100%\">\n<tr>";
    // An empty case name shows as "(unnamed)", the same as in the page title.
    html += pair("Case", report.caseName.empty() ? "(unnamed)" : report.caseName);
    html += pair("Date", report.date);
    html += "</tr>\n<tr>";
    html += pair("Analysis", report.analysis);
    html += pair("Name", report.name);
    html += "</tr>\n</table>\n";
}

void resultTable(const CResultTable& table, std::string& html) {
    html += "<h2>" + CLabReportHtml::Escape(table.title) + "</h2>\n";
    // A table of many columns is set smaller, so that it keeps to a portrait page.
    const std::size_t columns = table.columns.size();
    // More than 12 columns get the smallest type and 11 or 12 the smaller. A table of 13 columns
    // is marked "many".
    const char* size = columns > 12 ? " many" : columns > 10 ? " wide" : "";
    html += std::string("<table class=\"results") + size +
            "\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead><tr>";
    for (const CResultTable::Column& column : table.columns)
        html += cell("th", column.header, column.numeric);
    html += "</tr></thead>\n<tbody>\n";
    // An empty table says so rather than ending at its header.
    if (table.rows.empty())
        html += "<tr><td colspan=\"" +
                std::to_string(std::max<std::size_t>(table.columns.size(), 1)) + "\">" +
                CLabReportHtml::kEmptyTable + "</td></tr>\n";
    for (const CResultTable::Row& row : table.rows) {
        html += "<tr>";
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // A cell beyond the declared columns is written as plain text and not right-aligned.
            const bool number = i < table.columns.size() && table.columns[i].numeric;
            html += cell("td", row.cells[i].text, number);
        }
        html += "</tr>\n";
    }
    html += "</tbody>\n</table>\n";
}

} // namespace

// Each character is replaced on its own. All other bytes, including those of multi-byte UTF-8
// characters, are copied unchanged.
std::string CLabReportHtml::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string CLabReportHtml::DataUri(std::string_view mimeType, std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string uri = "data:" + std::string(mimeType) + ";base64,";
    // Every started group of three bytes takes four digits: 5 bytes reserve (5 + 2) / 3 * 4 = 8.
    uri.reserve(uri.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]));
    };
    // Each full group of three bytes forms 24 bits and yields four 6-bit digits, highest bits
    // first.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) uri += kDigits[(group >> shift) & 63];
    }
    // One byte left gives two digits and "==". Two bytes left give three digits and "=".
    if (const std::size_t left = bytes.size() - i; left > 0) {
        const std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
        uri += kDigits[(group >> 18) & 63];
        uri += kDigits[(group >> 12) & 63];
        uri += left == 2 ? kDigits[(group >> 6) & 63] : '=';
        uri += '=';
    }
    return uri;
}

std::string CLabReportHtml::Compose(const CLabReport& report, const std::string& diagramSource) {
    const std::string caseName = report.caseName.empty() ? "(unnamed)" : report.caseName;
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    html += "<title>" + Escape("Lab report: " + caseName + ", " + report.analysis) + "</title>\n";
    // The page size and margin go into @page, so printing from a browser uses the report's paper.
    html += "<style>\n@page { size: ";
    html += CLabReport::PageSizeName(report.pageSize);
    html += "; margin: 15mm; }\n";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Lab report</h1>\n";
    titleBlock(report, html);
    // The src is escaped as well, since it sits inside a quoted attribute.
    if (!diagramSource.empty())
        html += "<div class=\"diagram\"><img src=\"" + Escape(diagramSource) + "\" alt=\"" +
                Escape("The diagram of " + caseName + " with the results shown") + "\"></div>\n";
    if (!report.verdict.empty())
        html += "<h2>Verdict</h2>\n<p class=\"verdict\">" + Escape(report.verdict) + "</p>\n";
    if (!report.convergence.empty()) {
        html += "<h2>Convergence summary</h2>\n<table class=\"convergence\" border=\"1\" "
                "cellspacing=\"0\" cellpadding=\"2\">\n";
        for (const CLabReport::Row& row : report.convergence)
            html +=
                "<tr>" + cell("th", row.first, false) + cell("td", row.second, false) + "</tr>\n";
        html += "</table>\n";
    }
    // Without an analysis there is no verdict and nothing to tabulate.
    if (report.tables.empty() && report.verdict.empty()) {
        html += "<h2>Results</h2>\n<p>";
        html += kNoResults;
        html += "</p>\n";
    }
    for (const CResultTable& table : report.tables) resultTable(table, html);
    html += "</body>\n</html>\n";
    return html;
}
