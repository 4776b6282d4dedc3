/*
 * Looks up the message for a status code in the tvx.err catalogue. Message finds the file with
 * Find, reads all of it into memory and hands the content to FindText, which does the parsing.
 * Find tries the working directory and then the directories from InstallDirectories, which builds
 * them from the running executable's location.
 */
#include "model/ErrorCatalogue.h"

#include "model/NumericFieldReader.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

// Scans entry by entry from the start and returns at the first matching code, so a later duplicate
// code is never reached. For "100\nNo slack bus\r\n101 ...", code 100 yields "No slack bus\n": the
// CR is dropped and the LF is added back.
std::optional<std::string> CErrorCatalogue::FindText(std::string_view catalogue, int code) {
    std::size_t pos = 0;
    const std::size_t size = catalogue.size();
    while (true) {
        while (pos < size && isSpace(catalogue[pos])) ++pos;
        if (pos >= size) return std::nullopt;
        CNumericFieldReader reader(catalogue.substr(pos));
        const std::optional<int> entry = reader.ReadInt();
        // When there is no further line feed, find returns npos, and min makes that size. So pos
        // becomes size + 1, and the next pass returns nullopt.
        const std::size_t lineEnd = std::min(catalogue.find('\n', pos), size);
        if (!entry) { // not an entry: skip its line
            pos = lineEnd + 1;
            continue;
        }
        pos += reader.Position();
        // The code may stand alone on its line with the text on the next.
        while (pos < size && isSpace(catalogue[pos])) ++pos;
        const std::size_t textEnd = std::min(catalogue.find('\n', pos), size);
        std::string text(catalogue.substr(pos, textEnd - pos));
        if (!text.empty() && text.back() == '\r') text.pop_back(); // CRLF catalogue
        // Only the catalogue's last line lacks the line feed.
        if (textEnd < size) text += '\n';
        if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
        // The position moves past the whole line even when the text was cut short, so the
        // remainder is never parsed as an entry.
        pos = textEnd + 1;
        if (*entry == code) return text;
    }
}

std::optional<fs::path> CErrorCatalogue::Find(const std::vector<fs::path>& installDirs) {
    std::error_code ec;
    // A relative path resolves against the working directory. The error_code overloads make a
    // missing or unreadable path count as not found instead of throwing.
    if (fs::is_regular_file(kFileName, ec)) return fs::path(kFileName);
    for (const fs::path& dir : installDirs) {
        const fs::path candidate = dir / kFileName;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::string CErrorCatalogue::Message(int code, const std::vector<fs::path>& installDirs) {
    const std::optional<fs::path> path = Find(installDirs);
    if (!path) return kOpenError;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return kOpenError;
    std::ostringstream content;
    content << in.rdbuf();
    const std::optional<std::string> text = FindText(content.str(), code);
    if (!text) return kNotFound;
    return "Error: " + std::to_string(code) + ".  " + *text;
}

std::optional<fs::path> CErrorCatalogue::ExecutableDirectory() {
    std::error_code ec;
    // This link exists only where a /proc filesystem is mounted, as on Linux. Elsewhere the read
    // fails, and only the working directory is searched.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return std::nullopt;
    return self.parent_path();
}

std::vector<fs::path> CErrorCatalogue::InstallDirectories() {
    std::vector<fs::path> dirs;
    if (auto exe = ExecutableDirectory()) {
        dirs.push_back(*exe);
        // lexically_normal folds the ".." without touching the disk. For example,
        // /opt/x/bin/../share/tarvex becomes /opt/x/share/tarvex.
        dirs.push_back((*exe / kSharedDataFolder).lexically_normal());
    }
    return dirs;
}
