#pragma once

#include "exchange/ResultFile.h"

#include <functional>

class CSkemtorDoc;
class CSkemtorApp;

// Brings a solved power flow (busotp.dat after its status, and branchotp.dat) into the
// buses and branches: the power flow's import, and the optimal power flow's.
class CPowerFlowImport {
public:
    // Each bus with a row's number takes its voltage, angle and generation; `alsoPerRow`
    // sees every row after that.
    static void Import(CSkemtorDoc& doc, CSkemtorApp& app, CResultFile& buses,
                       const std::function<void(const CResultFile::BusRow&)>& alsoPerRow = {});
};
