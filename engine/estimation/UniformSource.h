#pragma once

// A source of uniform pseudo-random numbers in (0, 1). The observability analysis draws
// its random matrix entries from the estimators' shared generator through this
// interface, and tests can hand it a generator of their own.
namespace tarvex::engine {

class CUniformSource {
public:
    virtual ~CUniformSource() = default;
    virtual double uniform() = 0;
};

} // namespace tarvex::engine
