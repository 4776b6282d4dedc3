#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CSkemtorApp;
class CSkemtorDoc;

namespace tarvex::test {

// The committed example documents and their source files.
std::filesystem::path examplesDir();
std::filesystem::path exampleSourceDir();
// Names without extension of every committed .tvx, in name order.
std::vector<std::string> allExampleNames();
// The same without the standard cases imported from data/cases (ieee30, ieee57, ieee118,
// ieee300): the examples drawn from a source file.
std::vector<std::string> exampleNames();
// The standard cases: example name and the case file under data/cases it is imported from.
struct ImportedExample {
    const char* name;
    const char* caseFile;
};
const std::vector<ImportedExample>& importedExamples();
// Opens examples/NAME.tvx as File Open does; the message is empty on success.
std::string openExample(const std::string& name, CSkemtorDoc& doc, CSkemtorApp& app);

} // namespace tarvex::test
