/*
 * Reads residual rows from the result file in order and stores each in the document, ranking the
 * leading non-critical rows that reach the threshold.
 */
#include "exchange/WlsResults.h"

#include "exchange/EstimatorResults.h"
#include "exchange/ResultFile.h"
#include "model/SkemtorApp.h"

void CWlsResults::ImportNormalizedResiduals(CSkemtorDoc& doc, const CSkemtorApp& app,
                                            CResultFile& file) {
    int n = 0; // entries read so far that are not critical
    CResultFile::ResidualRow row;
    while (file.ReadResidualRow(row)) {
        double residualClass = row.flag;
        int position = 0; // 0-based, stored 1-based
        if (n < app.m_residualCount && row.residual >= app.m_residualThreshold && row.flag != 1) {
            residualClass = 2;
            position = n;
        }
        CEstimatorResults::SetResidual(doc, row.place, row.residual, residualClass, position);
        // Critical rows don't advance n, so they neither use up the m_residualCount positions nor
        // shift later positions.
        if (row.flag != 1) ++n;
    }
}
