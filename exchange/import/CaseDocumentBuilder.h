#pragma once

#include "exchange/import/ImportedCase.h"

#include <string>
#include <vector>

class CSkemtorApp;
class CSkemtorDoc;

// Turns an imported case into a drawn document: buses (numbered 1..N in file order
// unless the file's numbers already are 1..N; a renumbered bus keeps its original
// number as the first word of its name), lines and transformers, a shunt per bus with
// a shunt susceptance, a machine per generator, with a drawing by CCaseLayout.
//
// Several generators at one bus: the bus carries their sums (MW, MVAr and reactive
// limits; the voltage set point of the first in service) and each generator is placed
// as a machine of its own with its own cost. Out-of-service generators are left out.
// Out-of-service branches: drawn with an open breaker between their buses when no branch
// in service joins the same two buses (the breaker would take that one out too),
// otherwise left out.
// Costs: piecewise-linear costs of up to four points as they are (fewer points are
// completed on the same segments); polynomial costs sampled at four evenly spaced
// points from Pmin to Pmax (from Qmin to Qmax for reactive costs).
//
// A value that the case file cannot carry (a number wider than its columns) refuses
// the case with a message naming the file's line and the field; the document is then
// left as it was.
class CCaseDocumentBuilder {
public:
    struct Result {
        bool ok = false;
        std::string message;            // the refusal
        std::vector<std::string> notes; // what the document does not keep
    };

    static Result Build(const ImportedCase& source, CSkemtorDoc& doc, CSkemtorApp& app);
};
