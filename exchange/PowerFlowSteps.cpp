#include "exchange/PowerFlowSteps.h"

std::optional<CPowerFlowSteps> CPowerFlowSteps::Read(const std::string& folder) {
    (void)folder;
    return std::nullopt;
}

std::optional<CPowerFlowSteps> CPowerFlowSteps::Parse(std::string_view text) {
    (void)text;
    return std::nullopt;
}

int CPowerFlowSteps::IndexOf(int busNumber) const {
    for (std::size_t k = 0; k < m_buses.size(); ++k)
        if (m_buses[k].number == busNumber) return static_cast<int>(k);
    return -1;
}
