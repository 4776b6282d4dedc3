#pragma once

#include <limits>
#include <string>
#include <vector>

// One table of an analysis's results as the results pane shows it, the CSV export writes
// it and the lab report prints it: a title ("Buses", "Branches", "Meters", ...), columns
// whose headers carry their unit ("V (p.u.)", "P from (MW)"), and rows of cells. A cell
// keeps the text shown and copied and, for numeric columns, the value it sorts by. A row
// names the element it describes so that the diagram and the table can select each other.
class CResultTable {
public:
    struct Column {
        std::string header;
        // Numeric columns sort by value and align right.
        bool numeric = true;
    };

    struct Cell {
        std::string text;
        // The value the cell sorts by; not a number for text cells and empty values.
        double value = std::numeric_limits<double>::quiet_NaN();
    };

    // The element a row describes: a bus (`from`), a branch (`from`, `to`), a meter (its
    // measurement-file kind 1-6 and place: `from`, and `to` for branch meters, 0 for bus
    // meters), a generator or a fault (at bus `from`).
    struct Element {
        enum class Kind { None, Bus, Branch, Meter, Generator, Fault };
        Kind kind = Kind::None;
        int from = 0;
        int to = 0;
        int meterKind = 0;
    };

    struct Row {
        std::vector<Cell> cells;
        Element element;
    };

    std::string title;
    std::vector<Column> columns;
    std::vector<Row> rows;
};
