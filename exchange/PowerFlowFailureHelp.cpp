#include "exchange/PowerFlowFailureHelp.h"

#include "exchange/PowerFlowSteps.h"

std::vector<PowerFlowFailureCause> CPowerFlowFailureHelp::Causes(const CPowerFlowSteps& steps) {
    (void)steps;
    return {};
}

std::string CPowerFlowFailureHelp::Text(const std::vector<PowerFlowFailureCause>& causes) {
    std::string text;
    if (causes.empty()) return text;
    text = "Likely causes:\n";
    for (const PowerFlowFailureCause& c : causes) text += "- " + c.message + "\n";
    return text;
}
