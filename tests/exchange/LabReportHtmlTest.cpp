// The lab report's HTML page: read back with a small reader written here (tags split
// off, character references decoded), the title block, the tables with their unit
// headers and every cell, and the verdict must say exactly what the report holds, even
// for names full of the characters HTML gives a meaning to.
#include "exchange/LabReportHtml.h"

#include "exchange/ConvergenceSummary.h"
#include "exchange/LabReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

// The text of an HTML fragment: tags removed, the five character references decoded.
std::string textOf(std::string html) {
    // Tags are stripped before references are decoded, so a decoded "<" can never be taken for the
    // start of a tag.
    html = std::regex_replace(html, std::regex("<[^>]*>"), "");
    // The &amp; entry comes last. For the escaped name "&lt;script&gt;&amp;amp;", decoding it
    // first would turn "&amp;lt;"-style text into a second decode; decoding it last yields
    // "<script>&amp;", which is exactly the row's name.
    const std::pair<const char*, const char*> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [reference, character] : references) {
        std::string::size_type at = 0;
        while ((at = html.find(reference, at)) != std::string::npos) {
            html.replace(at, std::string(reference).size(), character);
            // Moving one past the replaced character keeps the scan from reading the "&" it has
            // just produced. Without this step, "&amp;amp;" would decode twice down to "&".
            at += 1;
        }
    }
    return html;
}

// Every element `tag` in `html` in order, as {opening tag, inner HTML}.
std::vector<std::pair<std::string, std::string>> elements(const std::string& html,
                                                          const std::string& tag) {
    std::vector<std::pair<std::string, std::string>> found;
    // The opening tag allows attributes only after whitespace, so "th" does not match "<thead>".
    // The lazy [\s\S]*? spans newlines and stops at the first closing tag, so nested elements of
    // the same tag are not handled. `tag` is used as a regex, which is what lets "t[hd]" match
    // both header and data cells.
    const std::regex pattern("(<" + tag + "(?:\\s[^>]*)?>)([\\s\\S]*?)</" + tag + ">");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.emplace_back((*it)[1].str(), (*it)[2].str());
    return found;
}

// The table element that follows the heading `title`.
std::string tableAfter(const std::string& html, const std::string& title) {
    // The heading text must be given already escaped, as the page writes it.
    const auto heading = html.find("<h2>" + title + "</h2>");
    if (heading == std::string::npos) return {};
    const auto begin = html.find("<table", heading);
    const auto end = html.find("</table>", begin);
    // The added 8 is the length of "</table>", so the returned text includes the closing tag.
    return html.substr(begin, end - begin + 8);
}

// Each cell keeps both its formatted text and the number behind it.
CResultTable::Cell number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return {text, value};
}

// Three buses, one with a name written to break naive HTML, and a branch table.
CLabReport sampleReport() {
    CLabReport report;
    report.caseName = "R&D <test> case";
    report.analysis = "power flow";
    report.date = "2026-12-13";
    report.name = "Ana O'Neil \"AB\"";
    report.verdict = "Power flow converged in 3 iterations (largest mismatch < 0.001 p.u.)";
    report.pageSize = CLabReport::PageSize::Letter;
    CResultTable buses;
    buses.title = "Buses";
    buses.columns = {{"Number", true}, {"Name", false}, {"V (p.u.)", true}, {"Angle (°)", true}};
    const struct {
        int number;
        const char* name;
        double v, angle;
    } rows[] = {
        {1, "Bus 1 HV", 1.06, 0.0}, {2, "<script>&amp;", 1.045, -4.98}, {3, "", 1.01, -12.72}};
    // Name cells carry NaN as their value, the third bus has an empty name, and every row is tied
    // to its bus element.
    for (const auto& row : rows)
        buses.rows.push_back({{number(row.number, "%.0f"),
                               {row.name, std::numeric_limits<double>::quiet_NaN()},
                               number(row.v, "%.4f"),
                               number(row.angle, "%.2f")},
                              {CResultTable::Element::Kind::Bus, row.number}});
    CResultTable branches;
    branches.title = "Branches & losses";
    branches.columns = {{"From", true}, {"To", true}, {"P from (MW)", true}, {"Loss (MW)", true}};
    branches.rows.push_back(
        {{number(1, "%.0f"), number(2, "%.0f"), number(156.88, "%.2f"), number(4.3, "%.2f")},
         {CResultTable::Element::Kind::Branch, 1, 2}});
    report.tables = {buses, branches};
    return report;
}

TEST(LabReportHtml, TitleBlockAndVerdictReadBackAsWritten) {
    const CLabReport report = sampleReport();
    const std::string html = CLabReportHtml::Compose(report, "diagram.svg");

    // The first table on the page is the title block. Its header and data cells come in document
    // order, alternating label and value.
    const auto title = elements(html, "table").front().second;
    std::vector<std::string> cells;
    for (const auto& [tag, inner] : elements(title, "t[hd]")) cells.push_back(textOf(inner));
    const std::vector<std::string> expected = {"Case",     report.caseName, "Date", report.date,
                                               "Analysis", report.analysis, "Name", report.name};
    EXPECT_EQ(cells, expected);

    const auto verdict = elements(html, "p");
    ASSERT_FALSE(verdict.empty());
    EXPECT_EQ(textOf(verdict.front().second), report.verdict);
    // Nothing of the data reaches the page unescaped.
    for (const char* raw : {"<test>", "<script>", "O'Neil", "\"AB\"", "< 0.001", "R&D"})
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    EXPECT_NE(html.find("<title>Lab report: R&amp;D &lt;test&gt; case, power flow</title>"),
              std::string::npos);
    EXPECT_NE(html.find("@page { size: Letter;"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"diagram.svg\""), std::string::npos);
    // find and rfind agree only when the page holds a single img tag.
    EXPECT_EQ(html.find("<img"), html.rfind("<img"));
    EXPECT_EQ(CLabReportHtml::Compose(report, "").find("<img"), std::string::npos);
}

TEST(LabReportHtml, EveryTableKeepsItsHeadersCellsAndNumberAlignment) {
    const CLabReport report = sampleReport();
    const std::string html = CLabReportHtml::Compose(report, "");
    for (const CResultTable& table : report.tables) {
        SCOPED_TRACE(table.title);
        // The title has to be escaped to find its heading, because "Branches & losses" is written
        // as "&amp;".
        const std::string element = tableAfter(html, CLabReportHtml::Escape(table.title));
        ASSERT_FALSE(element.empty());
        const auto head = elements(element, "thead");
        ASSERT_EQ(head.size(), 1u);
        const auto headers = elements(head.front().second, "th");
        ASSERT_EQ(headers.size(), table.columns.size());
        for (std::size_t c = 0; c < headers.size(); ++c) {
            EXPECT_EQ(textOf(headers[c].second), table.columns[c].header);
            // Numeric columns, and only those, carry right alignment in their header and in every
            // cell. The test only checks that "right" appears somewhere in the opening tag.
            EXPECT_EQ(headers[c].first.find("right") != std::string::npos,
                      table.columns[c].numeric);
        }
        const auto body = elements(element, "tbody");
        ASSERT_EQ(body.size(), 1u);
        const auto rows = elements(body.front().second, "tr");
        ASSERT_EQ(rows.size(), table.rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const auto cells = elements(rows[r].second, "td");
            ASSERT_EQ(cells.size(), table.columns.size()) << "row " << r;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                EXPECT_EQ(textOf(cells[c].second), table.rows[r].cells[c].text)
                    << "row " << r << " column " << c;
                EXPECT_EQ(cells[c].first.find("right") != std::string::npos,
                          table.columns[c].numeric);
            }
        }
    }
    // A table without rows says so in one row across its columns.
    CLabReport empty;
    empty.verdict = "Fault at bus 5: 4.757 p.u.";
    CResultTable faults;
    faults.title = "Faults";
    faults.columns = {{"Bus"}, {"Type", false}, {"I fault (p.u.)"}};
    empty.tables = {faults};
    const std::string none = tableAfter(CLabReportHtml::Compose(empty, ""), "Faults");
    const auto body = elements(none, "tbody");
    ASSERT_EQ(body.size(), 1u);
    const auto cells = elements(body.front().second, "td");
    ASSERT_EQ(cells.size(), 1u);
    // The one placeholder cell spans all three columns of the empty table.
    EXPECT_NE(cells[0].first.find("colspan=\"3\""), std::string::npos);
    EXPECT_EQ(textOf(cells[0].second), CLabReportHtml::kEmptyTable);

    // The tables come in the report's order.
    EXPECT_LT(html.find("<h2>Buses</h2>"), html.find("<h2>Branches &amp; losses</h2>"));
}

// With no tables and no verdict, the page shows the no-results text in place of any table head. It
// has no verdict section, shows "(unnamed)" for the empty case name, and falls back to the A4 page
// size.
TEST(LabReportHtml, WithoutResultsThePageSaysSoInPlaceOfTables) {
    CLabReport report;
    report.analysis = "none";
    const std::string html = CLabReportHtml::Compose(report, "");
    EXPECT_NE(html.find(CLabReportHtml::kNoResults), std::string::npos);
    EXPECT_EQ(html.find("<thead>"), std::string::npos);
    EXPECT_EQ(html.find("Verdict"), std::string::npos);
    EXPECT_NE(html.find("<td>(unnamed)</td>"), std::string::npos);
    EXPECT_NE(html.find("@page { size: A4;"), std::string::npos);
}

TEST(LabReportHtml, DataUriIsStandardBase64) {
    // The test vectors of RFC 4648, section 10, cover every padding case.
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, encoded] : cases)
        EXPECT_EQ(CLabReportHtml::DataUri("image/png", bytes),
                  std::string("data:image/png;base64,") + encoded);
    // Bytes above 127 are not sign-extended.
    EXPECT_EQ(CLabReportHtml::DataUri("x/y", std::string("\xff\xfe\x80", 3)),
              "data:x/y;base64,//6A");
}

TEST(LabReportHtml, PowerFlowConvergenceRowsComeFromTheReportAndTheSettings) {
    // A fast decoupled run that converged at its third iteration, and one that used up a
    // limit of two iterations with its P mismatch still above the tolerance.
    const std::string head = " CASE\n            CONVERGENCE SUMMARY \n   ITER   DELP   DELQ\n\n";
    // The Q lines are padded with 20 blanks, so their mismatch lands under DELQ, in the same
    // layout as the engine report.
    auto line = [](double counter, bool q, double mismatch) {
        char text[64];
        if (q)
            std::snprintf(text, sizeof text, "  %5.1f%20s%16.6f\n", counter, "", mismatch);
        else
            std::snprintf(text, sizeof text, "  %5.1f  %16.6f\n", counter, mismatch);
        return std::string(text);
    };
    // The P lines at 0, 1 and 2 make 3 iterations. The end mismatch is 0.004, the larger of the
    // last Q (0.004) and last P (0.0002). The run is reported as converged even though 0.004 is
    // above the 0.002 Q tolerance, because it ended at iteration 3 of a limit of 100.
    const auto converged = CConvergenceSummary::Parse(
        head + line(0, false, 0.5) + line(0.5, true, 0.2) + line(1, false, 0.01) +
        line(1.5, true, 0.004) + line(2, false, 0.0002) + "\n");
    ASSERT_TRUE(converged);
    const std::vector<CLabReport::Row> rows =
        CLabReport::PowerFlowConvergence(*converged, 100, 0.001, 0.002);
    const std::vector<CLabReport::Row> expected = {{"Method", "Fast decoupled"},
                                                   {"Iterations", "3 of at most 100"},
                                                   {"Largest mismatch at the end", "0.004 p.u."},
                                                   {"Tolerances", "P 0.001 p.u., Q 0.002 p.u."},
                                                   {"Converged", "yes"}};
    EXPECT_EQ(rows, expected);
    // The P lines at 0 and 1 make 2 iterations, which uses up the limit of 2. The last P mismatch,
    // 0.03, is above 0.001, so the run did not converge. The end mismatch is 0.2, the larger of
    // 0.03 and the last Q value.
    const auto stopped = CConvergenceSummary::Parse(
        head + line(0, false, 0.5) + line(0.5, true, 0.2) + line(1, false, 0.03) + "\n");
    ASSERT_TRUE(stopped);
    const auto stoppedRows = CLabReport::PowerFlowConvergence(*stopped, 2, 0.001, 0.001);
    EXPECT_EQ(stoppedRows.back(), (CLabReport::Row{"Converged", "no"}));
    EXPECT_EQ(stoppedRows[2].second, "0.2 p.u.");

    CLabReport report;
    report.analysis = "power flow";
    report.verdict = "converged";
    report.convergence = rows;
    const std::string html = CLabReportHtml::Compose(report, "");
    const std::string table = tableAfter(html, "Convergence summary");
    std::vector<std::string> cells;
    for (const auto& [tag, inner] : elements(table, "t[hd]")) cells.push_back(textOf(inner));
    // The convergence table has one label cell and one value cell per row, in the order of the
    // rows.
    ASSERT_EQ(cells.size(), 2 * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(cells[2 * i], rows[i].first);
        EXPECT_EQ(cells[2 * i + 1], rows[i].second);
    }
}

TEST(LabReport, RowsFollowTheirElementsAndRowsWithoutOneKeepTheirOrder) {
    using Kind = CResultTable::Element::Kind;
    auto table = [](std::vector<CResultTable::Element> elements) {
        CResultTable t;
        t.columns = {{"Row"}};
        for (std::size_t i = 0; i < elements.size(); ++i)
            t.rows.push_back({{{std::to_string(i), static_cast<double>(i)}}, elements[i]});
        return t;
    };
    auto order = [](const CResultTable& t) {
        std::string text;
        for (const auto& row : t.rows) text += row.cells[0].text;
        return text;
    };
    CLabReport report;
    report.tables = {
        // Buses in the order of the drawing.
        table({{Kind::Bus, 12}, {Kind::Bus, 2}, {Kind::Bus, 7}}),
        // Branches by both ends; a parallel branch keeps its place.
        table({{Kind::Branch, 4, 9},
               {Kind::Branch, 4, 7},
               {Kind::Branch, 1, 5},
               {Kind::Branch, 4, 7}}),
        // Meters by kind, then place.
        table({{Kind::Meter, 3, 0, 6}, {Kind::Meter, 1, 2, 1}, {Kind::Meter, 1, 0, 6}}),
        // A row without an element keeps the table as it came.
        table({{Kind::Bus, 5}, {}, {Kind::Bus, 1}})};
    // Buses 12, 2, 7 sort to rows 1, 2, 0. For branches, (1,5) comes first, then both (4,7) rows
    // in their original order, then (4,9). For meters, the two rows whose first value is 1 come
    // before the row with 3. Because one row of the last table has no element, that whole table
    // stays as it was, even though 5 and 1 would otherwise swap.
    report.SortRows();
    EXPECT_EQ(order(report.tables[0]), "120");
    EXPECT_EQ(order(report.tables[1]), "2130");
    EXPECT_EQ(order(report.tables[2]), "120");
    EXPECT_EQ(order(report.tables[3]), "012");
}

} // namespace
