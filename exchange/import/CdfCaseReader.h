#pragma once

#include "exchange/import/ImportedCase.h"

#include <string_view>

// Reads a power flow case in the IEEE common data format by fixed columns, as the
// classic published files come: line feeds or carriage returns and line feeds, trailing
// blanks, bus names with blanks, section counts that disagree with the records (each
// section is read to its -999 terminator, not by its count).
//
// Title card: base MVA in columns 32-37; the case identification from column 46 (or
//   columns 2-30 when there is none) becomes the title.
// Bus card: 1-4 number, 6-17 name, 19-20 area, 25-26 type (0 and 1 load, 2 generator,
//   3 slack), 28-33 final voltage, 34-40 final angle, 41-49 / 50-59 load MW and MVAr,
//   60-67 / 68-75 generation MW and MVAr, 85-90 desired voltage, 91-98 / 99-106 maximum
//   and minimum MVAr, 107-114 / 115-122 shunt conductance and susceptance (p.u.).
// Branch card: 1-4 tap bus, 6-9 Z bus, 19 type (0 line, else transformer), 20-29 R,
//   30-40 X, 41-50 line charging B, 51-55 rating 1 (MVA), 77-82 final turns ratio,
//   84-90 final phase angle (degrees).
// Loss zone, interchange and tie line sections are skipped to their terminators.
// Throws CCaseImportError naming the line and field of the first malformed record.
class CCdfCaseReader {
public:
    static ImportedCase Read(std::string_view text);
};
