// The lab report of the IEEE 14-bus example after a real power flow: the PDF's pages are
// the paper chosen (their MediaBox read from the file), a printer that prints to a PDF
// file prints it without a display, the HTML page embeds the diagram's SVG picture with
// the title block and tables, and a file that cannot be written is reported with its
// name and leaves nothing behind.
#include "view/CLabReportExporter.h"

#include "engine/core/ExchangeFiles.h"
#include "engine/core/PowerFlow.h"
#include "exchange/AnalysisSteps.h"
#include "exchange/AnalysisVerdict.h"
#include "exchange/ConvergenceSummary.h"
#include "exchange/ErrorReporter.h"
#include "exchange/LabReportHtml.h"
#include "exchange/PowerFlowCommands.h"
#include "exchange/ResultTables.h"
#include "model/Bus.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/editor/EditorFixture.h"
#include "tests/exchange/FakeUserInterface.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"
#include "view/CDiagramExporter.h"
#include "view/CLabReportLayout.h"
#include "view/CLabReportPrinter.h"
#include "view/CSkemtorView.h"

#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tarvex::test::FakeDialogs;
using tarvex::test::FakeUserInterface;
using tarvex::test::readFileText;
using tarvex::test::ScopedWorkDir;
using tarvex::test::writeFileText;

// Every page's MediaBox in a PDF file: width and height in points.
std::vector<std::pair<double, double>> mediaBoxes(const std::string& pdf) {
    std::vector<std::pair<double, double>> boxes;
    const std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it)
        boxes.emplace_back(std::stod((*it)[1].str()), std::stod((*it)[2].str()));
    return boxes;
}

// The page sizes in points: A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
constexpr double kPointsPerMm = 72.0 / 25.4;
const std::pair<double, double> kA4{210 * kPointsPerMm, 297 * kPointsPerMm};
const std::pair<double, double> kLetter{8.5 * 72, 11 * 72};

class LabReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto loaded =
            CDocumentFile::Load(fs::path(TARVEX_SOURCE_DIR) / "examples/ieee14.tvx", doc, app);
        ASSERT_TRUE(loaded.ok) << loaded.message;
        app.m_mode = CSkemtorApp::Mode::PowerFlow;
        const CErrorReporter errors{{}};
        CPowerFlowCommands(doc, app, ui, errors, tarvex::engine::PFLINFLO).RunPowerFlow();
        ASSERT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        ASSERT_EQ(app.m_resultState, CSkemtorApp::kPowerFlowResults);
    }

    // The bus table as the results pane would give it, from the solved buses; `copies`
    // repeats the rows to make a table longer than a page.
    std::vector<CResultTable> busTables(int copies = 1) const {
        CResultTable table;
        table.title = "Buses";
        table.columns = {{"Number"}, {"Name", false}, {"V (p.u.)"}, {"Angle (°)"}};
        for (int copy = 0; copy < copies; ++copy)
            for (const auto& bus : doc.BusArray()) {
                char v[32], angle[32];
                std::snprintf(v, sizeof v, "%.4f", bus->m_pfVoltage);
                std::snprintf(angle, sizeof angle, "%.2f", bus->m_pfAngle);
                table.rows.push_back(
                    {{{std::to_string(bus->m_number), static_cast<double>(bus->m_number)},
                      {bus->m_name, std::nan("")},
                      {v, bus->m_pfVoltage},
                      {angle, bus->m_pfAngle}},
                     {CResultTable::Element::Kind::Bus, bus->m_number}});
            }
        return {table};
    }

    // The report of what the view shows; with `copies`, its tables replaced by that many
    // copies of the bus table.
    CLabReport report(CLabReport::PageSize size, int copies = 0) {
        CLabReport shown =
            CLabReportPrinter::ReportOf(view, QStringLiteral("  Ada <Lovelace>  "), size);
        if (copies > 0) shown.tables = busTables(copies);
        return shown;
    }

    ScopedWorkDir dir;
    CSkemtorDoc doc;
    CSkemtorApp app;
    FakeUserInterface ui;
    FakeDialogs dialogs;
    CSkemtorView view{doc, app, ui, dialogs};
};

TEST_F(LabReportTest, ContentsComeFromTheRunOnDisplay) {
    const CLabReport shown = report(CLabReport::PageSize::A4);
    EXPECT_EQ(shown.name, "Ada <Lovelace>");
    EXPECT_EQ(shown.analysis, "Power Flow");
    EXPECT_EQ(shown.caseName, QString::fromStdString(app.m_caseName).trimmed().toStdString());
    // The verdict the status bar showed after the run, whatever was clicked since.
    const auto summary = CConvergenceSummary::Read(tarvex::files::kPowerFlowReport);
    ASSERT_TRUE(summary);
    app.m_statusText = "Bus 4 clicked";
    EXPECT_EQ(report(CLabReport::PageSize::A4).verdict, CAnalysisVerdict::PowerFlow(*summary));
    EXPECT_EQ(shown.convergence,
              CLabReport::PowerFlowConvergence(*summary, app.m_pfMaxIterations,
                                               app.m_pfMaxPMismatch, app.m_pfMaxQMismatch));
    EXPECT_EQ(shown.convergence.back().second, "yes");
    // The tables of the results pane, in its order.
    const std::vector<CResultTable> tables = ResultTablesOf(doc, app, dir.path());
    ASSERT_EQ(shown.tables.size(), tables.size());
    ASSERT_GE(tables.size(), 2u);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(shown.tables[i].title, tables[i].title);
        EXPECT_EQ(shown.tables[i].rows.size(), tables[i].rows.size());
    }

    // Cleared results leave no verdict, summary or tables to report.
    CAnalysisSteps::ClearResults(doc, app, ui);
    const CLabReport cleared = report(CLabReport::PageSize::A4);
    EXPECT_EQ(cleared.analysis, "none");
    EXPECT_TRUE(cleared.verdict.empty());
    EXPECT_TRUE(cleared.convergence.empty());
    EXPECT_TRUE(cleared.tables.empty());
}

TEST_F(LabReportTest, PdfPagesAreThePaperChosen) {
    const struct {
        CLabReport::PageSize size;
        std::pair<double, double> points;
    } cases[] = {{CLabReport::PageSize::A4, kA4}, {CLabReport::PageSize::Letter, kLetter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CLabReport::PageSizeName(c.size));
        // Twenty copies of the bus table run over several pages.
        const std::string pdf = CLabReportExporter::Pdf(view, report(c.size, 20)).toStdString();
        ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
        const auto boxes = mediaBoxes(pdf);
        ASSERT_GE(boxes.size(), 2u);
        for (const auto& [width, height] : boxes) {
            EXPECT_NEAR(width, c.points.first, 0.5);
            EXPECT_NEAR(height, c.points.second, 0.5);
        }
    }
}

TEST_F(LabReportTest, DiagramFillsTheFirstPageBelowTheTitleAndTablesFollow) {
    // Laid out at 100 dots per inch on an A4 page less its margins.
    const CLabReport shortReport = report(CLabReport::PageSize::A4);
    QImage first = CLabReportPrinter::PageImage(view, shortReport, 0, 100.0);
    ASSERT_FALSE(first.isNull());
    const QRect paper =
        CLabReportPrinter::PageLayoutOf(CLabReport::PageSize::A4).paintRectPixels(100);
    // The whole A4 sheet, 8.27 x 11.69 inches.
    EXPECT_NEAR(first.width(), 826.8, 1.0);
    EXPECT_NEAR(first.height(), 1169.3, 1.0);
    const CLabReportLayout layout(view, shortReport, first, paper.size());
    const QSizeF diagram = layout.DiagramSize();
    // As wide as the page allows, or as tall as the rest of the first page allows.
    EXPECT_LE(diagram.width(), paper.width() + 0.5);
    EXPECT_LE(diagram.height(), paper.height());
    EXPECT_TRUE(std::abs(diagram.width() - paper.width()) < 1.0 ||
                diagram.height() > paper.height() / 2)
        << diagram.width() << " x " << diagram.height();

    // The drawn diagram: blue branches appear in the diagram's part of the first page.
    int blue = 0;
    for (int y = paper.top(); y < paper.bottom(); ++y)
        for (int x = paper.left(); x < paper.right(); ++x) {
            const QColor c = first.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++blue;
        }
    EXPECT_GT(blue, 200);

    // A longer table takes more pages; each page exists as a picture, none past the end.
    const CLabReport longReport = report(CLabReport::PageSize::A4, 20);
    const CLabReportLayout longLayout(view, longReport, first, paper.size());
    EXPECT_GT(longLayout.PageCount(), layout.PageCount());
    EXPECT_FALSE(
        CLabReportPrinter::PageImage(view, longReport, longLayout.PageCount() - 1, 100.0).isNull());
    EXPECT_TRUE(
        CLabReportPrinter::PageImage(view, longReport, longLayout.PageCount(), 100.0).isNull());
}

TEST_F(LabReportTest, PrintsToAPdfFilePrinterWithoutADisplay) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir.path() / "printed.pdf").string()));
    printer.setPageLayout(CLabReportPrinter::PageLayoutOf(CLabReport::PageSize::Letter));
    const CLabReport letter = report(CLabReport::PageSize::Letter, 20);
    const int pages = CLabReportPrinter::Print(view, letter, printer);
    EXPECT_GE(pages, 2);
    const std::string pdf = readFileText(dir.path() / "printed.pdf");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const auto boxes = mediaBoxes(pdf);
    EXPECT_EQ(static_cast<int>(boxes.size()), pages);
    for (const auto& [width, height] : boxes) {
        EXPECT_NEAR(width, kLetter.first, 0.5);
        EXPECT_NEAR(height, kLetter.second, 0.5);
    }
}

TEST_F(LabReportTest, HtmlFileEmbedsTheDiagramPicture) {
    const CLabReport shown = report(CLabReport::PageSize::A4);
    QString error;
    ASSERT_TRUE(CLabReportExporter::Export(view, shown, "report.html", error))
        << error.toStdString();
    const std::string html = readFileText(dir.path() / "report.html");
    EXPECT_NE(html.find("<td>Ada &lt;Lovelace&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Buses</h2>"), std::string::npos);
    EXPECT_NE(html.find(CLabReportHtml::Escape(shown.verdict)), std::string::npos);
    // The picture decodes to the SVG file that Export Diagram writes of the same view.
    const std::string prefix = "src=\"data:image/svg+xml;base64,";
    const auto begin = html.find(prefix);
    ASSERT_NE(begin, std::string::npos);
    const std::string uri = html.substr(begin + 5, html.find('"', begin + 5) - begin - 5);
    QString svgError;
    ASSERT_TRUE(CDiagramExporter::Export(view, "diagram.svg", svgError));
    const std::string svg = readFileText(dir.path() / "diagram.svg");
    EXPECT_EQ(uri, CLabReportHtml::DataUri("image/svg+xml", svg));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
}

TEST_F(LabReportTest, AFileThatCannotBeWrittenIsReportedAndLeftAsItWas) {
    const CLabReport shown = report(CLabReport::PageSize::A4);
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    writeFileText(out / "kept.pdf", "old report");
    fs::permissions(out / "kept.pdf", fs::perms::owner_read);
    const struct {
        std::string name;
        const char* expected; // part of the error
    } cases[] = {
        {(out / "no such folder" / "report.pdf").string(), "report.pdf"},
        {(out / "kept.pdf").string(), "kept.pdf"},
        {(out / "report.txt").string(), ".pdf or .html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(
            CLabReportExporter::Export(view, shown, QString::fromStdString(c.name), error));
        EXPECT_NE(error.toStdString().find(c.expected), std::string::npos) << error.toStdString();
    }
    EXPECT_EQ(readFileText(out / "kept.pdf"), "old report");
    // Nothing half written beside it.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"kept.pdf"});
}

TEST(LabReportPaper, LocaleChoosesLetterOrA4) {
    const std::pair<const char*, CLabReport::PageSize> cases[] = {
        {"en_US", CLabReport::PageSize::Letter}, {"en_CA", CLabReport::PageSize::Letter},
        {"fr_CA", CLabReport::PageSize::Letter}, {"es_MX", CLabReport::PageSize::Letter},
        {"en_GB", CLabReport::PageSize::A4},     {"de_DE", CLabReport::PageSize::A4},
        {"pt_BR", CLabReport::PageSize::A4},     {"ja_JP", CLabReport::PageSize::A4}};
    for (const auto& [name, size] : cases)
        EXPECT_EQ(CLabReportPrinter::LocalePageSize(QLocale(QString::fromLatin1(name))), size)
            << name;
}

} // namespace
