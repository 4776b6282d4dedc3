/*
 * Builds the case reader's data error lines and skips the sections whose values are not kept. Each
 * error helper returns at once once the run has failed, so the first error stands. Otherwise it
 * fails the run with status 3 and logs one record. skipSection reads cards through readIntField
 * until the terminator appears.
 */
#include "engine/core/CaseReaderSupport.h"

#include "engine/core/CaseFile.h"

namespace tarvex::engine {

namespace {

const char* kindName(CardKind kind) {
    switch (kind) {
    case CardKind::Title:
        return "TITLE";
    case CardKind::Header:
        return "SECTION HEADER";
    case CardKind::Bus:
        return "BUS";
    case CardKind::Branch:
        return "BRANCH";
    case CardKind::LossZone:
        return "LOSS ZONE";
    case CardKind::Interchange:
        return "INTERCHANGE";
    case CardKind::TieLine:
        return "TIE LINE";
    }
    // Reached only for a value outside the listed kinds; the log line then carries no kind name.
    return "";
}

// Appends the card kind and its line number, so every card error ends ", <KIND> CARD ON LINE n".
void finish(PowerFlowRun& m, Record& record, const CaseCard& card, CardKind kind) {
    record.text(", ").text(kindName(kind)).text(" CARD ON LINE ");
    record.number(card.line());
    m.fail(3);
    m.log(record);
}

} // namespace

void dataError(PowerFlowRun& m, const CaseCard& card, CardKind kind, const char* what) {
    if (m.status.failed()) return;
    Record record;
    record.text(" DATA ERROR : ").text(what);
    finish(m, record, card, kind);
}

void dataError(PowerFlowRun& m, const CaseCard& card, CardKind kind, const char* what, int number,
               const char* rest) {
    if (m.status.failed()) return;
    Record record;
    record.text(" DATA ERROR : ").text(what).text(" ").number(number).text(rest);
    finish(m, record, card, kind);
}

void unreadableField(PowerFlowRun& m, const CaseCard& card, CardKind kind, int first, int last,
                     const char* name) {
    if (m.status.failed()) return;
    Record record;
    record.text(" DATA ERROR : UNREADABLE NUMBER IN COLUMNS ");
    record.number(first).text("-").number(last).text(" (").text(name).text(")");
    finish(m, record, card, kind);
}

void endOfFileError(PowerFlowRun& m, const char* section, int line) {
    if (m.status.failed()) return;
    Record record;
    record.text(" DATA ERROR : END OF FILE INSIDE THE ").text(section).text(" DATA (AFTER LINE ");
    record.number(line).text(")");
    m.fail(3);
    m.log(record);
}

// Example: interchange (lastColumn 2, terminator -9): a card whose columns 1-2 read -9 ends the
// section and returns true; a malformed field fails at once.
bool skipSection(PowerFlowRun& m, CaseFile& file, CardKind kind, int lastColumn, int terminator) {
    CaseCard card;
    while (file.next(card)) {
        int first = 0;
        if (!readIntField(m, card, kind, 1, lastColumn, "FIRST FIELD", first)) return false;
        if (first == terminator) return true;
    }
    // Only reached when the file ends before the terminator card.
    endOfFileError(m, kindName(kind), file.line());
    return false;
}

} // namespace tarvex::engine
