#pragma once

#include <optional>
#include <string>

class CSkemtorDoc;

// A current meter on a line whose circuit breaker is open. The case file leaves such a
// line out (it is out of service) while the measurement file keeps every current meter,
// so the engines could only report a meter "between two buses without a branch". The
// observability and estimation commands refuse the run up front with this message
// instead, which names the meter and the open breaker.
class COpenBreakerMeters {
public:
    // "The current meter 2-3 is on a line whose circuit breaker is open. ..." for the
    // first such meter in array order; nothing when there is none.
    static std::optional<std::string> CurrentMeterRefusal(const CSkemtorDoc& doc);
};
