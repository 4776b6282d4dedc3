#pragma once

#include <string>
#include <string_view>

class CLabReport;

// The lab report as one HTML page: a heading, the title block (case, analysis, date,
// name), the diagram, the verdict, the convergence summary and each result table with
// its unit headers, numbers aligned right. Every text taken from the report is escaped,
// so a case or bus name with "<" or "&" in it reads as written. The style sheet sets the
// page size for printing from a browser; the same page, without the diagram's picture
// embedded, is what the PDF and the printer lay out.
class CLabReportHtml {
public:
    // The page. `diagramSource` is the src of the diagram's img element: a data URI
    // (DataUri) for a page that stands on its own, or a name the drawing side knows;
    // empty leaves the diagram out.
    static std::string Compose(const CLabReport& report, const std::string& diagramSource);

    // `text` with &, <, >, " and ' written as character references.
    static std::string Escape(std::string_view text);
    // "data:MIME;base64,..." holding `bytes`.
    static std::string DataUri(std::string_view mimeType, std::string_view bytes);

    // The one row of a table without rows.
    static constexpr const char* kEmptyTable = "None";
    // The message in place of the tables when no analysis results are shown.
    static constexpr const char* kNoResults =
        "No analysis results are shown: run an analysis before making the report.";
};
