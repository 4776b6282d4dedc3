// The user guide shipped with the program: on every page, every page it links to and
// every picture it shows must be part of the guide, and every section a link names must
// exist on its page.
#include <gtest/gtest.h>

#include "tests/support/FileText.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

const std::filesystem::path kGuide = std::filesystem::path(TARVEX_SOURCE_DIR) / "docs/userguide";

std::set<std::string> anchorsOf(const std::string& page) {
    std::set<std::string> anchors;
    const std::regex id(R"re(id="([^"]+)")re");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), id); it != std::sregex_iterator();
         ++it)
        anchors.insert((*it)[1]);
    return anchors;
}

TEST(UserGuideTest, LinksAndPicturesResolveOnEveryPage) {
    std::map<std::string, std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(kGuide))
        if (entry.path().extension() == ".html")
            pages[entry.path().filename().string()] = tarvex::test::readFileText(entry.path());
    ASSERT_TRUE(pages.count("index.html"));

    const std::regex reference(R"re((?:href|src)="([^"]+)")re");
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(page.empty());
        int local = 0;
        for (auto it = std::sregex_iterator(page.begin(), page.end(), reference);
             it != std::sregex_iterator(); ++it) {
            const std::string target = (*it)[1];
            if (target.rfind("http", 0) == 0) continue;
            ++local;
            const std::size_t hash = target.find('#');
            const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
            if (!file.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(kGuide / file))
                    << "missing " << target;
            }
            if (hash == std::string::npos) continue;
            const auto linked = file.empty() ? pages.find(name) : pages.find(file);
            ASSERT_NE(linked, pages.end()) << target;
            EXPECT_TRUE(anchorsOf(linked->second).count(target.substr(hash + 1)))
                << "no section " << target;
        }
        EXPECT_GT(local, 0) << "a page links back to the guide";
    }
}

} // namespace
