#pragma once

#include <QByteArray>
#include <QString>

class CLabReport;
class CSkemtorView;

// Writes the lab report to a file: a PDF document of A4 or Letter pages as the report
// asks, or an HTML page that stands on its own (the diagram embedded as an SVG picture,
// so its texts stay sharp at any zoom). The format follows the file name's extension,
// as the file type chosen in the save dialog leaves it.
class CLabReportExporter {
public:
    enum class Format { Pdf, Html, Unknown };

    static constexpr const char* kFileFilter = "PDF document (*.pdf);;HTML page (*.html *.htm)";

    static Format FormatOf(const QString& fileName);

    static QByteArray Pdf(CSkemtorView& view, const CLabReport& report);
    // Empty when the diagram's picture could not be made.
    static QByteArray Html(CSkemtorView& view, const CLabReport& report);

    // False, with `error` saying why, when the file cannot be written; the file is
    // written beside its final name and renamed, so a failure never leaves half a file.
    static bool Export(CSkemtorView& view, const CLabReport& report, const QString& fileName,
                       QString& error);
};
