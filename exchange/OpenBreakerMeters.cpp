#include "exchange/OpenBreakerMeters.h"

#include "model/SkemtorDoc.h"

std::optional<std::string> COpenBreakerMeters::CurrentMeterRefusal(const CSkemtorDoc& doc) {
    for (const auto& meter : doc.CurrentArray()) {
        for (const auto& breaker : doc.BreakerArray()) {
            if (!breaker->Matches(meter->m_bus1, meter->m_bus2) || breaker->m_closed != 0) continue;
            const std::string pair =
                std::to_string(meter->m_bus1) + "-" + std::to_string(meter->m_bus2);
            return "The current meter " + pair + " is on a line whose circuit breaker is open, " +
                   "so that line is out of service and the meter measures nothing. Close the " +
                   "breaker or delete the meter, and run again.";
        }
    }
    return std::nullopt;
}
