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

// Checks the links and pictures of one page of the guide.
void expectLinksResolve(const std::string& name) {
    SCOPED_TRACE(name);
    const std::string page = tarvex::test::readFileText(kGuide / name);
    ASSERT_FALSE(page.empty());
    std::set<std::string> anchors;
    const std::regex id(R"re(id="([^"]+)")re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        anchors.insert((*it)[1]);

    const std::regex reference(R"re((?:href|src)="([^"]+)")re");
    int local = 0;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
         it != std::sregex_iterator(); ++it) {
        const std::string target = (*it)[1];
        if (target.rfind("http", 0) == 0) continue;
        ++local;
        if (target[0] == '#')
            EXPECT_TRUE(anchors.count(target.substr(1))) << "no section " << target;
        else
            EXPECT_TRUE(std::filesystem::exists(kGuide / target.substr(0, target.find('#'))))
                << "missing " << target;
    }
    EXPECT_GT(local, 0);
}

TEST(UserGuideTest, LinksAndPicturesResolve) {
    for (const char* page : {"index.html", "opf.html"}) expectLinksResolve(page);
}

} // namespace
