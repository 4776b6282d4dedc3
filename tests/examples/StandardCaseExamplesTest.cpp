// The standard cases shipped as examples (ieee30, ieee57, ieee118, ieee300) are the
// import of the public case files in data/cases, byte for byte: made with
//   examples/import-standard-cases.sh
// which runs `tarvex-engine import data/cases/ieeeNNcdf.txt --output examples/ieeeNN.tvx`.
#include "exchange/import/CaseImport.h"
#include "model/DocumentFile.h"
#include "model/SkemtorApp.h"
#include "model/SkemtorDoc.h"
#include "tests/examples/ExampleFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

using namespace tarvex::test;

namespace {

TEST(StandardCaseExamplesTest, CommittedDocumentsAreTheImportOfTheCaseFiles) {
    ScopedWorkDir dir;
    for (const ImportedExample& example : importedExamples()) {
        SCOPED_TRACE(example.name);
        CSkemtorDoc doc;
        CSkemtorApp app;
        const auto imported = CCaseImport::ImportFile(casePath(example.caseFile), doc, app);
        ASSERT_TRUE(imported.ok) << imported.message;
        const std::string written = std::string(example.name) + ".tvx";
        ASSERT_TRUE(CDocumentFile::Save(written, doc, app).ok);
        const std::string committed = readFileText(examplesDir() / written);
        ASSERT_FALSE(committed.empty());
        EXPECT_TRUE(readFileText(written) == committed)
            << written << " differs from the import; run examples/import-standard-cases.sh";

        // The committed document opens with the case's buses and branches.
        CSkemtorDoc opened;
        CSkemtorApp openedApp;
        ASSERT_EQ(openExample(example.name, opened, openedApp), "");
        EXPECT_EQ(opened.GetBusCount(), doc.GetBusCount());
        EXPECT_EQ(opened.GetLineCount(), doc.GetLineCount());
    }
}

} // namespace
