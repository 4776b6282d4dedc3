#pragma once

#include "model/NumericFieldReader.h"

#include <optional>
#include <string>

// Reads an engine result file the way the editor reads all of them: the C scanner's
// %d and %f conversions (CNumericFieldReader: "%f" reads single precision, widened to
// double), one row at a time, until a row cannot be read; a row holding a value that is
// not a finite number ("nan", "inf" or beyond single precision) cannot be read either. Some files
// carry the engine's status as their first item; the result-file switch 4817 says they do not.
class CResultFile {
public:
    // busotp.dat rows: bus number, |V| (p.u.), angle (degrees), real and reactive
    // generation (MW, MVAr), net real and reactive injection (p.u.).
    struct BusRow {
        int bus = 0;
        double voltage = 0, angle = 0, genP = 0, genQ = 0, injectionP = 0, injectionQ = 0;
    };
    // branchotp.dat rows: from bus, to bus, real and reactive flow leaving the from bus
    // (p.u.), current magnitude (p.u.), 1 when the flow is above the branch rating.
    struct BranchRow {
        int from = 0, to = 0;
        double p = 0, q = 0, current = 0;
        int overLimit = 0;
    };

    // shbus.out rows: bus number, voltage magnitude and angle, fault current magnitude
    // and angle.
    struct FaultBusRow {
        int bus = 0;
        double voltage = 0, voltageAngle = 0, current = 0, currentAngle = 0;
    };
    // shline.out rows: from bus, to bus, branch current magnitude and angle.
    struct FaultBranchRow {
        int from = 0, to = 0;
        double current = 0, angle = 0;
    };

    // The estimators' files (Zhat.dat, rn.dat) name a measurement by its kind (1 voltage
    // magnitude, 2 real and 3 reactive injection, 4 real and 5 reactive flow, 6 current
    // magnitude) and its place: the bus, or the from and to buses for kinds 4-6.
    struct MeasurementPlace {
        int kind = 0, from = 0, to = 0;
        bool IsBranch() const { return kind >= 4; }
    };
    // Zhat.dat rows (after the status): the place, the measured and the estimated value.
    struct EstimateRow {
        MeasurementPlace place;
        double measured = 0, estimated = 0;
    };
    // Vhat.dat rows: bus number, voltage (p.u.), angle (degrees).
    struct StateRow {
        int bus = 0;
        double voltage = 0, angle = 0;
    };
    // The weighted least squares rn.dat rows, largest first: the place, the normalized
    // residual and its flag (0 redundant, 1 critical, -1 not computed).
    struct ResidualRow {
        MeasurementPlace place;
        double residual = 0;
        int flag = 0;
    };

    // Reads the whole file; a file that cannot be opened reads as not open.
    explicit CResultFile(const std::string& name);
    CResultFile(const CResultFile&) = delete;
    CResultFile& operator=(const CResultFile&) = delete;

    bool IsOpen() const { return m_open; }
    const std::string& Name() const { return m_name; }
    void Rewind();

    // The leading status: 0 for success, or the engine's code. Skipped (0) when the
    // switch is 4817. Nothing when the file holds no readable status.
    std::optional<int> ReadErrorCode(int resultFileSwitch);
    bool ReadBusRow(BusRow& row);
    bool ReadBranchRow(BranchRow& row);
    // The place alone: the rows of the least absolute value rn.dat.
    bool ReadPlace(MeasurementPlace& place);
    bool ReadEstimateRow(EstimateRow& row);
    bool ReadStateRow(StateRow& row);
    bool ReadResidualRow(ResidualRow& row);
    bool ReadFaultBusRow(FaultBusRow& row);
    bool ReadFaultBranchRow(FaultBranchRow& row);
    // lossotp.dat: the four loss figures in one read.
    bool ReadFour(double values[4]);
    // One integer ("%d"): the rows of observe.out and of the LAV rn.dat are read item
    // by item.
    bool ReadInt(int& value);
    // One real ("%f", single precision widened), refused when not finite.
    bool ReadReal(double& value);

private:
    bool ReadReals(double* values, int count);

    std::string m_name;
    std::string m_text;
    bool m_open = false;
    CNumericFieldReader m_reader{m_text}; // over m_text, set again once it is read
};
