#pragma once

class CSkemtorDoc;

// A current meter on a line whose circuit breaker is open. The case file leaves such a
// line out (it is out of service) while the measurement file keeps every current meter,
// so the engines could only report a meter "between two buses without a branch". The
// observability and estimation commands refuse the run up front with the catalogue
// message of kCode instead, which says that the breaker is open.
class COpenBreakerMeters {
public:
    static constexpr int kCode = 102;

    // kCode when a current meter's bus pair has an open breaker, else 0.
    static int Check(const CSkemtorDoc& doc);
};
