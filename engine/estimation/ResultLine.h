#pragma once

#include "engine/core/EngineFile.h"

#include <cstddef>
#include <cstdint>

// One fixed-format line of the estimators' result files, built in place: every field
// right-justified in its width, a real in the characters of the C conversion "%.*f"
// (the sign of -0.0 kept), a value too wide for its field written as asterisks - the
// layout of Record (engine/core/Record.h) for the fields these files use. Reals are
// rounded exactly, as printf rounds: the double's binary value times 10^decimals split
// into an integer and a remainder in 128-bit arithmetic, rounded half to even; the
// digits are written two at a time straight into their columns.
namespace tarvex::engine {

class ResultLine {
public:
    static constexpr int kCapacity = 200;

    ResultLine();

    ResultLine& blanks(int count);
    ResultLine& integer(long long value, int width);
    ResultLine& real(double value, int width, int decimals);
    void clear();
    const char* data() const { return m_text; }
    std::size_t size() const { return static_cast<std::size_t>(m_length); }
    // Writes the line and its line feed.
    void writeTo(EngineFile& file);

private:
    void stars(int width);
    ResultLine& fixed(std::uint64_t all, double value, int width, int decimals);
    // A field of width made elsewhere (the conversions printf alone spells).
    void field(const char* formatted, int length, int width);

    // Blank beyond m_length: a field writes only its own characters.
    char m_text[kCapacity + 1];
    int m_length = 0;
};

} // namespace tarvex::engine
