/*
 * Writes the short-circuit solver's input file through C stdio: the fault list, then the
 * positive-sequence network, then the zero-sequence network, each network headed by the bus count
 * and its own record count. The counts are worked out before their records are written, so each
 * counting loop must use the same test as the loop that writes those records. The result is true
 * only when no write failed and the close succeeded.
 */
#include "exchange/ShortCircuitFileWriter.h"

#include "exchange/FileCloser.h"
#include "model/SkemtorDoc.h"

#include <cstdio>
#include <memory>

namespace {

// A zero-sequence record ends with an extra 0, giving five fields against the positive record's
// four.
void writeRecord(std::FILE* f, int node1, int node2, double r, double x, bool zeroSequence) {
    std::fprintf(f, zeroSequence ? "%3d %3d %10.6f %10.6f 0 \n" : "%3d %3d %10.6f %10.6f \n", node1,
                 node2, r, x);
}

} // namespace

bool CShortCircuitFileWriter::WriteShortCircuitFile(const CSkemtorDoc& doc,
                                                    const std::string& fileName) {
    CFile file(std::fopen(fileName.c_str(), "wb"));
    if (!file) return false;
    std::FILE* f = file.get();
    // A bolted fault: bus and type. A fault through an impedance adds R, X and two zeros
    // that tell the line from the sequence records (four and five fields).
    for (const auto& fault : doc.ShortArray()) {
        if (fault->m_faultR == 0.0 && fault->m_faultX == 0.0)
            std::fprintf(f, "%3d %3d \n", fault->m_bus, fault->m_faultType);
        else
            std::fprintf(f, "%3d %3d %10.6f %10.6f 0 0 \n", fault->m_bus, fault->m_faultType,
                         fault->m_faultR, fault->m_faultX);
    }

    // Every branch plus each ground impedance with its positive sequence enabled: 5 branches and 2
    // enabled impedances give 7.
    int positive = doc.GetLineCount();
    for (const auto& z : doc.ZgroundArray())
        if (z->m_posEnabled) ++positive;
    std::fprintf(f, "%3d %3d \n", doc.GetBusCount(), positive);
    for (const auto& z : doc.ZgroundArray())
        if (z->m_posEnabled) writeRecord(f, 0, z->m_bus, z->m_r1, z->m_x1, false);
    for (const auto& line : doc.LineArray())
        writeRecord(f, line->m_bus1, line->m_bus2, line->m_r, line->m_x, false);

    int zero = 0;
    for (const auto& z : doc.ZgroundArray())
        if (z->m_zeroEnabled) ++zero;
    // This test must match the write loop below, or the header count disagrees with the records.
    for (const auto& line : doc.LineArray())
        if (line->m_zeroSeqDisabled == 0) ++zero;
    std::fprintf(f, "%3d %3d \n", doc.GetBusCount(), zero);
    for (const auto& z : doc.ZgroundArray())
        if (z->m_zeroEnabled) writeRecord(f, 0, z->m_bus, z->m_r0, z->m_x0, true);
    for (const auto& line : doc.LineArray())
        if (line->m_zeroSeqDisabled == 0)
            writeRecord(f, line->m_bus1, line->m_bus2, line->m_r0, line->m_x0, true);

    // The error flag is read before closing, and release takes the stream from CFile so it is
    // closed exactly once here, with the close's own failure counted.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(file.release()) == 0 && ok;
}
