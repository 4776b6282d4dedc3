/*
 * Loads a whole engine result file into memory at construction and hands the text to a numeric
 * field reader, then builds typed row readers from two primitives, ReadInt and ReadReal. Each row
 * reader chains its field reads with &&, so reading stops at the first field that fails and leaves
 * the row partly filled; callers loop until a row reader returns false. When the file could not be
 * opened, m_open stays false and every read reports failure. Rewind restarts the reader at the
 * start of the loaded text without opening the file again.
 */
#include "exchange/ResultFile.h"

#include "model/SkemtorApp.h"

#include <fstream>
#include <sstream>

CResultFile::CResultFile(const std::string& name) : m_name(name) {
    std::ifstream in(name, std::ios::binary);
    // On failure m_open stays false, so every later read returns false or nothing.
    if (!in) return;
    std::ostringstream content;
    content << in.rdbuf();
    m_text = content.str();
    m_reader = CNumericFieldReader(m_text);
    m_open = true;
}

void CResultFile::Rewind() {
    m_reader.Rewind();
}

// Callers check m_open first. Each value is read as a float and widened; a failure at value i
// leaves values 0 to i-1 already written and the rest unchanged.
bool CResultFile::ReadReals(double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const std::optional<float> value = m_reader.ReadFloat();
        if (!value) return false;
        values[i] = *value; // "%f" reads single precision
    }
    return true;
}

bool CResultFile::ReadInt(int& value) {
    if (!m_open) return false;
    const std::optional<int> read = m_reader.ReadInt();
    if (read) value = *read;
    return read.has_value();
}

std::optional<int> CResultFile::ReadErrorCode(int resultFileSwitch) {
    if (!m_open) return std::nullopt;
    // The skip switch consumes nothing, so the first row stays the next item read.
    if (resultFileSwitch == CSkemtorApp::kSkipErrorCode) return 0;
    return m_reader.ReadInt();
}

bool CResultFile::ReadBusRow(BusRow& row) {
    return ReadInt(row.bus) && ReadReal(row.voltage) && ReadReal(row.angle) && ReadReal(row.genP) &&
           ReadReal(row.genQ) && ReadReal(row.injectionP) && ReadReal(row.injectionQ);
}

bool CResultFile::ReadBranchRow(BranchRow& row) {
    return ReadInt(row.from) && ReadInt(row.to) && ReadReal(row.p) && ReadReal(row.q) &&
           ReadReal(row.current) && ReadInt(row.overLimit);
}

bool CResultFile::ReadPlace(MeasurementPlace& place) {
    // to is cleared first so a bus measurement never keeps an earlier row's value: items 2 5 give
    // kind 2, from 5, to 0, while 4 5 7 also read to as 7.
    place.to = 0;
    return ReadInt(place.kind) && ReadInt(place.from) && (!place.IsBranch() || ReadInt(place.to));
}

bool CResultFile::ReadEstimateRow(EstimateRow& row) {
    return ReadPlace(row.place) && ReadReal(row.measured) && ReadReal(row.estimated);
}

bool CResultFile::ReadStateRow(StateRow& row) {
    return ReadInt(row.bus) && ReadReal(row.voltage) && ReadReal(row.angle);
}

bool CResultFile::ReadResidualRow(ResidualRow& row) {
    return ReadPlace(row.place) && ReadReal(row.residual) && ReadInt(row.flag);
}

bool CResultFile::ReadFaultBusRow(FaultBusRow& row) {
    return ReadInt(row.bus) && ReadReal(row.voltage) && ReadReal(row.voltageAngle) &&
           ReadReal(row.current) && ReadReal(row.currentAngle);
}

bool CResultFile::ReadFaultBranchRow(FaultBranchRow& row) {
    return ReadInt(row.from) && ReadInt(row.to) && ReadReal(row.current) && ReadReal(row.angle);
}

bool CResultFile::ReadFour(double values[4]) {
    return m_open && ReadReals(values, 4);
}

bool CResultFile::ReadReal(double& value) {
    return m_open && ReadReals(&value, 1);
}
