#pragma once

class CSkemtorDoc;
class CSkemtorApp;
class CResultFile;

// Brings the bad data analysis of the weighted least squares estimator (rn.dat, largest
// normalized residual first) into the meters.
class CWlsResults {
public:
    // The first m_residualCount entries that are not critical (flag 1) and reach
    // m_residualThreshold are marked as the 1st, 2nd, ... largest (class 2); every other
    // entry keeps its flag as its class (0 redundant, 1 critical). A critical entry never
    // takes a position.
    static void ImportNormalizedResiduals(CSkemtorDoc& doc, const CSkemtorApp& app,
                                          CResultFile& file);
};
