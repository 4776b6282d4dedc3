#pragma once

#include <filesystem>
#include <string>
#include <vector>

// ERROR.LOG, where an engine writes one human-readable line for each record or step
// at fault ("BUS NUMBER 2 APPEARS ON A SECOND BUS CARD"). Every engine replaces the
// file when it starts, so after a run it holds that run's lines only.
class CEngineLog {
public:
    // The non-blank lines of ERROR.LOG in `dir` (the working directory when empty),
    // without their line ends; nothing when the file is missing.
    static std::vector<std::string> Read(const std::filesystem::path& dir = {});
    // The lines under a heading, for a message: "ERROR.LOG:" and each line indented
    // by two blanks, each ended by a line feed; empty when there are none.
    static std::string Format(const std::vector<std::string>& lines);
};
