/*
 * Checks every current meter against every breaker, returning kCode at the first open breaker on a
 * meter's bus pair.
 */
#include "exchange/OpenBreakerMeters.h"

#include "model/SkemtorDoc.h"

int COpenBreakerMeters::Check(const CSkemtorDoc& doc) {
    for (const auto& meter : doc.CurrentArray())
        for (const auto& breaker : doc.BreakerArray())
            if (breaker->Matches(meter->m_bus1, meter->m_bus2) && breaker->m_closed == 0)
                return kCode;
    return 0;
}
