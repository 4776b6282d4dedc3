/*
 * Locates the committed example documents under the source tree, lists them, separates the four
 * standard cases imported from case files from the examples built from source text, and opens one
 * through CDocumentFile. exampleNames depends on both allExampleNames and importedExamples, and
 * openExample builds its path in examplesDir.
 */
#include "tests/examples/ExampleFiles.h"

#include "model/DocumentFile.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace tarvex::test {

fs::path examplesDir() {
    // TARVEX_SOURCE_DIR must be defined when this file is built.
    return fs::path(TARVEX_SOURCE_DIR) / "examples";
}

fs::path exampleSourceDir() {
    return examplesDir() / "source";
}

std::vector<std::string> allExampleNames() {
    std::vector<std::string> names;
    // Only .tvx files count, and the stem drops the extension.
    for (const auto& entry : fs::directory_iterator(examplesDir()))
        if (entry.path().extension() == ".tvx") names.push_back(entry.path().stem().string());
    // directory_iterator gives no fixed order, so the names are sorted to make the result
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

const std::vector<ImportedExample>& importedExamples() {
    static const std::vector<ImportedExample> examples = {{"ieee30", "ieee30cdf.txt"},
                                                          {"ieee57", "ieee57cdf.txt"},
                                                          {"ieee118", "ieee118cdf.txt"},
                                                          {"ieee300", "ieee300cdf.txt"}};
    return examples;
}

std::vector<std::string> exampleNames() {
    std::vector<std::string> names;
    // A name is kept only if no imported example has the same name.
    for (const std::string& name : allExampleNames())
        if (std::none_of(importedExamples().begin(), importedExamples().end(),
                         [&](const ImportedExample& e) { return name == e.name; }))
            names.push_back(name);
    return names;
}

std::string openExample(const std::string& name, CSkemtorDoc& doc, CSkemtorApp& app) {
    // Only the loader's message is returned, and it is empty on success.
    return CDocumentFile::Load(examplesDir() / (name + ".tvx"), doc, app).message;
}

} // namespace tarvex::test
