/*
 * Exports the plot of the current results as a picture or as comma-separated values. PlottedValues
 * chooses the text from the application's result state: a power flow gives one line per plotted
 * bus, and a transient run gives one line per record of its swing curves. ExportPlot picks PNG or
 * SVG from the file's suffix and refuses a plot that has no values unless the view shows a picture
 * in its place. It then renders the view into memory and writes the bytes with the file writer in
 * one call. Both exports report a failure through their error argument and return false.
 */
#include "view/CPlotExporter.h"

#include "model/SafeFileWriter.h"
#include "model/SkemtorApp.h"
#include "view/CVoltagePlotView.h"
#include "view/VoltagePlotDrawingInput.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <charconv>

namespace {

using Input = CVoltagePlotDrawingInput;

// The shortest text that reads back as the same number, in the C notation whatever the
// user's locale: values read in single precision are written as they were read.
template <class Real> std::string number(Real value) {
    // std::to_chars with no format writes the shortest form that reads back exactly; 64 characters
    // is more than a float or double needs, so result.ptr marks the end of the text.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// One line per plotted bus with the same two limits on each: bus 3 at 1.02 with limits 0.95 and
// 1.05 gives "3,1.02,0.95,1.05".
std::optional<std::string>
voltageProfile(const CSkemtorApp& app, const std::filesystem::path& directory, std::string& error) {
    const std::vector<Input::BusVoltage> rows = Input::PlottedBusVoltages(directory, app);
    // No plotted bus gives no file, only kNoValues.
    if (rows.empty()) {
        error = CPlotExporter::kNoValues;
        return std::nullopt;
    }
    // Appended piece by piece: GCC 12 at -O3 misreports "literal" + std::string as an
    // overlapping copy (-Wrestrict).
    std::string limits(1, ',');
    // The limits' tail is built once, starting with its comma and ending the line, and appended to
    // every row.
    limits.append(number(app.m_vMin)).append(1, ',').append(number(app.m_vMax)).append(1, '\n');
    std::string text = "bus,voltage_pu,vmin_pu,vmax_pu\n";
    for (const Input::BusVoltage& row : rows)
        text += std::to_string(row.bus) + "," + number(row.voltage) + limits;
    return text;
}

std::optional<std::string> swingCurves(const std::filesystem::path& directory, std::string& error) {
    const std::optional<Input::SwingCurves> curves = Input::PlottedSwingCurves(directory);
    // An announced record count at or above the limit fails first, before the kept pairs are
    // looked at.
    if (curves && curves->announced >= Input::kRecordLimit) {
        error = CPlotExporter::kTooManyRecords;
        return std::nullopt;
    }
    const int pairs = curves ? curves->KeptPairs() : 0;
    // The test on pairs comes first, so curves is dereferenced only when it holds a value.
    if (pairs == 0 || curves->records.empty()) {
        error = CPlotExporter::kNoValues;
        return std::nullopt;
    }
    // The header names every V column before every ang column: with 2 kept pairs it reads
    // "time,V1,V2,ang1,ang2".
    std::string text = "time";
    for (int i = 1; i <= pairs; ++i) text += ",V" + std::to_string(i);
    for (int i = 1; i <= pairs; ++i) text += ",ang" + std::to_string(i);
    text += "\n";
    const auto kept = static_cast<std::size_t>(pairs);
    // Each record gives its time, then its first `kept` a values, then its first `kept` b values,
    // in the header's column order.
    for (const Input::SwingRecord& record : curves->records) {
        text += number(record.time);
        for (std::size_t k = 0; k < kept; ++k) text.append(1, ',').append(number(record.a[k]));
        for (std::size_t k = 0; k < kept; ++k) text.append(1, ',').append(number(record.b[k]));
        text += "\n";
    }
    return text;
}

// The writer returns a message only on failure; that message becomes the caller's error.
bool write(const QString& fileName, std::string_view bytes, QString& error) {
    const auto failure = CSafeFileWriter::Write(fileName.toStdString(), bytes);
    if (!failure) return true;
    error = QString::fromStdString(*failure);
    return false;
}

} // namespace

// The suffix is lowered, so "Plot.PNG" is a PNG; a name with no suffix or any other suffix is
// Unknown.
CPlotExporter::Format CPlotExporter::FormatOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "png") return Format::Png;
    if (suffix == "svg") return Format::Svg;
    return Format::Unknown;
}

std::optional<std::string> CPlotExporter::PlottedValues(const CSkemtorApp& app,
                                                        const std::filesystem::path& directory,
                                                        std::string& error) {
    // Only the power flow and the transient result states have values; any other state gives
    // kNoPlot.
    if (app.m_resultState == CSkemtorApp::kPowerFlowResults)
        return voltageProfile(app, directory, error);
    if (app.m_resultState == CSkemtorApp::kTransientResults) return swingCurves(directory, error);
    error = kNoPlot;
    return std::nullopt;
}

bool CPlotExporter::ExportPlot(CVoltagePlotView& view, const QString& fileName, QString& error,
                               QSize size) {
    const Format format = FormatOf(fileName);
    if (format == Format::Unknown) {
        error = kUnknownFormat;
        return false;
    }
    // A picture is made only of a plot that has values, as the data export, or of the
    // picture shown in its place.
    std::string problem;
    // The values are computed here only to check that they exist; their text is not used for the
    // picture.
    if (!view.ShowsPicture() && !PlottedValues(view.App(), view.WorkingDirectory(), problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    // A zero or negative width or height falls back to the default size for both dimensions.
    if (size.width() <= 0 || size.height() <= 0) size = QSize(kDefaultWidth, kDefaultHeight);

    // The picture goes into memory first, so no file is written when nothing is drawn.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Png) {
        // No alpha channel, and filled white, so the PNG has an opaque white background behind the
        // plot.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter's scope closes before the save, so painting on the image has ended when
            // it is encoded.
            QPainter painter(&image);
            view.Render(painter, size);
        }
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // The view box equals the size, so one SVG unit is one pixel of the rendered plot.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(96); // the screen's, so texts keep their size beside the curves
        svg.setTitle(QFileInfo(fileName).completeBaseName());
        // This painter ends at the close of this branch, which finishes the SVG in the buffer
        // before the buffer is closed.
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        view.Render(painter, size);
    }
    buffer.close();
    // An empty buffer means neither encoder produced any output.
    if (bytes.isEmpty()) {
        error = "The picture could not be made.";
        return false;
    }
    return write(fileName, std::string_view(bytes.constData(), bytes.size()), error);
}

// Writes exactly the text that ExportPlot checks for, with the same error when there is none.
bool CPlotExporter::ExportData(const CVoltagePlotView& view, const QString& fileName,
                               QString& error) {
    std::string problem;
    const std::optional<std::string> text =
        PlottedValues(view.App(), view.WorkingDirectory(), problem);
    if (!text) {
        error = QString::fromStdString(problem);
        return false;
    }
    return write(fileName, *text, error);
}
