// The user guide shipped with the program: every page it links to and every picture it
// shows must be part of the guide, and every section its contents list names must exist.
#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

const std::filesystem::path kGuide = std::filesystem::path(TARVEX_SOURCE_DIR) / "docs/userguide";

// Checks one page: every link to a section of the page, to another page or to a picture
// leads somewhere. Returns how many local links it has.
int checkPage(const std::filesystem::path& file) {
    const std::string page = tarvex::test::readFileText(file);
    EXPECT_FALSE(page.empty()) << file;
    std::set<std::string> anchors;
    const std::regex id(R"re(id="([^"]+)")re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        anchors.insert((*it)[1]);

    const std::regex reference(R"re((?:href|src)="([^"#]*)(?:#([^"]*))?")re");
    int local = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
         it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        const std::string section = (*it)[2];
        if (target.rfind("http", 0) == 0) continue;
        ++local;
        if (target.empty()) {
            EXPECT_TRUE(anchors.count(section)) << file << ": no section #" << section;
            continue;
        }
        EXPECT_TRUE(std::filesystem::exists(kGuide / target)) << file << ": missing " << target;
        if (!section.empty() && target.ends_with(".html")) {
            const std::string other = tarvex::test::readFileText(kGuide / target);
            EXPECT_NE(other.find(std::string("id=\"").append(section).append("\"")),
                      std::string::npos)
                << file << ": no section " << target << "#" << section;
        }
    }
    return local;
}

TEST(UserGuideTest, LinksAndPicturesResolve) {
    EXPECT_GT(checkPage(kGuide / "index.html"), 0);
}

TEST(UserGuideTest, EveryPageOfTheGuideIsLinkedFromTheContentsAndResolves) {
    const std::string index = tarvex::test::readFileText(kGuide / "index.html");
    for (const auto& entry : std::filesystem::directory_iterator(kGuide)) {
        if (entry.path().extension() != ".html") continue;
        const std::string name = entry.path().filename().string();
        if (name != "index.html") {
            const std::string link = std::string("href=\"").append(name).append("\"");
            EXPECT_NE(index.find(link), std::string::npos)
                << name << " is not linked from index.html";
        }
        checkPage(entry.path());
    }
}

} // namespace
