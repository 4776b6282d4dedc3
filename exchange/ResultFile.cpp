#include "exchange/ResultFile.h"

#include "model/SkemtorApp.h"

#include <fstream>
#include <sstream>

CResultFile::CResultFile(const std::string& name) : m_name(name) {
    std::ifstream in(name, std::ios::binary);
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

bool CResultFile::ReadReals(double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const std::optional<float> value = m_reader.ReadFloat();
        if (!value) return false;
        values[i] = *value; // "%f" reads single precision
    }
    return true;
}

bool CResultFile::ReadInt(int& value) {
    const std::optional<int> read = m_reader.ReadInt();
    if (read) value = *read;
    return read.has_value();
}

std::optional<int> CResultFile::ReadErrorCode(int resultFileSwitch) {
    if (!m_open) return std::nullopt;
    if (resultFileSwitch == CSkemtorApp::kSkipErrorCode) return 0;
    return m_reader.ReadInt();
}

bool CResultFile::ReadBusRow(BusRow& row) {
    double v[6];
    if (!m_open || !ReadInt(row.bus) || !ReadReals(v, 6)) return false;
    row.voltage = v[0];
    row.angle = v[1];
    row.genP = v[2];
    row.genQ = v[3];
    row.injectionP = v[4];
    row.injectionQ = v[5];
    return true;
}

bool CResultFile::ReadBranchRow(BranchRow& row) {
    double v[3];
    if (!m_open || !ReadInt(row.from) || !ReadInt(row.to) || !ReadReals(v, 3) ||
        !ReadInt(row.overLimit))
        return false;
    row.p = v[0];
    row.q = v[1];
    row.current = v[2];
    return true;
}

bool CResultFile::ReadPlace(MeasurementPlace& place) {
    place.to = 0;
    return m_open && ReadInt(place.kind) && ReadInt(place.from) &&
           (!place.IsBranch() || ReadInt(place.to));
}

bool CResultFile::ReadEstimateRow(EstimateRow& row) {
    return ReadPlace(row.place) && ReadReal(row.measured) && ReadReal(row.estimated);
}

bool CResultFile::ReadStateRow(StateRow& row) {
    return m_open && ReadInt(row.bus) && ReadReal(row.voltage) && ReadReal(row.angle);
}

bool CResultFile::ReadResidualRow(ResidualRow& row) {
    return ReadPlace(row.place) && ReadReal(row.residual) && ReadInt(row.flag);
}

bool CResultFile::ReadFaultBusRow(FaultBusRow& row) {
    double v[4];
    if (!m_open || !ReadInt(row.bus) || !ReadReals(v, 4)) return false;
    row.voltage = v[0];
    row.voltageAngle = v[1];
    row.current = v[2];
    row.currentAngle = v[3];
    return true;
}

bool CResultFile::ReadFaultBranchRow(FaultBranchRow& row) {
    double v[2];
    if (!m_open || !ReadInt(row.from) || !ReadInt(row.to) || !ReadReals(v, 2)) return false;
    row.current = v[0];
    row.angle = v[1];
    return true;
}

bool CResultFile::ReadFour(double values[4]) {
    return m_open && ReadReals(values, 4);
}

bool CResultFile::ReadReal(double& value) {
    return m_open && ReadReals(&value, 1);
}
