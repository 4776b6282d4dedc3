/*
 * Reads the engine's error log into its non-blank lines and turns them into an indented block for
 * a message.
 */
#include "exchange/EngineLog.h"

#include "engine/core/ExchangeFiles.h"

#include <fstream>

std::vector<std::string> CEngineLog::Read(const std::filesystem::path& dir) {
    std::vector<std::string> lines;
    // A missing file fails the stream, so the loop never runs and the result is empty.
    std::ifstream log(dir / tarvex::files::kErrorLog);
    std::string line;
    while (std::getline(log, line)) {
        // Dropping a trailing carriage return makes CRLF files read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

std::string CEngineLog::Format(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string text = "ERROR.LOG:\n";
    for (const std::string& line : lines) text += "  " + line + "\n";
    return text;
}
