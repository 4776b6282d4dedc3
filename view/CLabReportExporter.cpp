/*
 * Turns a lab report into file bytes and writes them to the chosen name. PDF bytes come from the
 * report printer painting pages on a PDF writer; HTML bytes are the report page composed around
 * the diagram's SVG picture as a data URI. Export picks the format from the extension, treats
 * empty bytes as failure, and hands the rest to the safe file writer, whose failure text becomes
 * the error.
 */
#include "view/CLabReportExporter.h"

#include "exchange/LabReport.h"
#include "exchange/LabReportHtml.h"
#include "model/SafeFileWriter.h"
#include "view/CDiagramExporter.h"
#include "view/CLabReportPrinter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

CLabReportExporter::Format CLabReportExporter::FormatOf(const QString& fileName) {
    // Case is ignored: "Report.PDF" gives Pdf, "a.htm" gives Html, and a name without a suffix
    // gives Unknown.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf")) return Format::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return Format::Html;
    return Format::Unknown;
}

QByteArray CLabReportExporter::Pdf(CSkemtorView& view, const CLabReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("Tarvex"));
        pdf.setTitle(QString::fromStdString(
            "Lab report: " +
            (report.caseName.empty() ? std::string("(unnamed)") : report.caseName) + ", " +
            report.analysis));
        pdf.setPageLayout(CLabReportPrinter::PageLayoutOf(report.pageSize));
        if (CLabReportPrinter::Print(view, report, pdf) == 0) return {};
    }
    buffer.close();
    return bytes;
}

QByteArray CLabReportExporter::Html(CSkemtorView& view, const CLabReport& report) {
    // The diagram's SVG picture as File > Export Diagram writes it.
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("diagram.svg"));
    QString error;
    // The temporary folder and the picture in it are removed when `dir` goes out of scope, after
    // the SVG has been read into memory.
    if (!dir.isValid() || !CDiagramExporter::Export(view, picture, error)) return {};
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray svg = file.readAll();
    return QByteArray::fromStdString(CLabReportHtml::Compose(
        report,
        CLabReportHtml::DataUri("image/svg+xml", std::string_view(svg.constData(), svg.size()))));
}

bool CLabReportExporter::Export(CSkemtorView& view, const CLabReport& report,
                                const QString& fileName, QString& error) {
    const Format format = FormatOf(fileName);
    if (format == Format::Unknown) {
        error = QStringLiteral("Choose a file name ending in .pdf or .html.");
        return false;
    }
    const QByteArray bytes = format == Format::Pdf ? Pdf(view, report) : Html(view, report);
    if (bytes.isEmpty()) {
        error = QStringLiteral("The report could not be made.");
        return false;
    }
    const auto failure = CSafeFileWriter::Write(fileName.toStdString(),
                                                std::string_view(bytes.constData(), bytes.size()));
    if (failure) {
        error = QString::fromStdString(*failure);
        return false;
    }
    return true;
}
