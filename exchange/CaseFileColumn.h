#pragma once

#include <string>

// One numeric field of a power flow case record: the columns it occupies (1-based,
// inclusive) and its printf conversion, "%<width>.<decimals>f" or "%<width>d" for an
// integer. The engine reads the case by these columns, so a value whose text is wider
// than its field would push every later field of its line to the right: such a value
// cannot be written at all.
class CCaseFileColumn {
public:
    static constexpr int kInteger = -1;

    constexpr CCaseFileColumn(int first, int last, int decimals)
        : m_first(first), m_last(last), m_decimals(decimals) {}

    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Width() const { return m_last - m_first + 1; }
    int Decimals() const { return m_decimals; }

    // The value as the case file writes it.
    std::string Text(double value) const;
    // Whether the value is a finite number whose text fits the field.
    bool Holds(double value) const;
    // The smallest and the largest value the field holds (as written with its decimals).
    double Smallest() const;
    double Largest() const;
    // "from -99999.99 to 999999.99", in the field's own format.
    std::string Range() const;

private:
    int m_first;
    int m_last;
    int m_decimals;
};

// The fields of the case records that take a value from the drawing.
namespace CaseColumns {
// Bus record.
inline constexpr CCaseFileColumn kBusNumber{1, 4, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kBusArea{19, 20, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kVoltage{28, 33, 4};
inline constexpr CCaseFileColumn kAngle{34, 40, 2};
inline constexpr CCaseFileColumn kLoadP{41, 49, 2};
inline constexpr CCaseFileColumn kLoadQ{50, 59, 2};
inline constexpr CCaseFileColumn kGenP{60, 67, 2};
inline constexpr CCaseFileColumn kGenQ{68, 75, 2};
inline constexpr CCaseFileColumn kQMax{91, 98, 2};
inline constexpr CCaseFileColumn kQMin{99, 106, 2};
inline constexpr CCaseFileColumn kShuntG{107, 114, 4};
inline constexpr CCaseFileColumn kShuntB{115, 122, 4};
// Branch record.
inline constexpr CCaseFileColumn kTapBus{1, 4, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kZBus{6, 9, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kBranchArea{11, 12, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kR{20, 29, 6};
inline constexpr CCaseFileColumn kX{30, 40, 6};
inline constexpr CCaseFileColumn kB{42, 49, 5};
inline constexpr CCaseFileColumn kMvaLimit{51, 55, CCaseFileColumn::kInteger};
inline constexpr CCaseFileColumn kTap{77, 82, 4};
inline constexpr CCaseFileColumn kPhase{85, 90, 2};
// Title card: the MVA base, which the reader takes from columns 31-36 after a blank.
inline constexpr CCaseFileColumn kMvaBase{32, 36, 1};
} // namespace CaseColumns
