/*
 * Turns case file text or a case file on disk into the document. ImportText picks a reader by
 * content: MATPOWER when CMatpowerCaseReader recognises the text, otherwise the common data format
 * reader. It builds the document from the parsed case and puts the file name in front of any
 * refusal. ImportFile checks that the file can be read and its size before loading it whole and
 * passing it to ImportText.
 */
#include "exchange/import/CaseImport.h"

#include "exchange/import/CaseImportError.h"
#include "exchange/import/CdfCaseReader.h"
#include "exchange/import/MatpowerCaseReader.h"

#include <fstream>
#include <sstream>

CCaseDocumentBuilder::Result CCaseImport::ImportText(std::string_view text,
                                                     const std::string& fileName, CSkemtorDoc& doc,
                                                     CSkemtorApp& app) {
    CCaseDocumentBuilder::Result result;
    try {
        const ImportedCase imported = CMatpowerCaseReader::Recognises(text)
                                          ? CMatpowerCaseReader::Read(text)
                                          : CCdfCaseReader::Read(text);
        result = CCaseDocumentBuilder::Build(imported, doc, app);
    } catch (const CCaseImportError& error) {
        result.ok = false;
        result.message = error.what();
    }
    if (!result.ok) result.message = fileName + ": " + result.message;
    return result;
}

CCaseDocumentBuilder::Result CCaseImport::ImportFile(const std::filesystem::path& path,
                                                     CSkemtorDoc& doc, CSkemtorApp& app) {
    CCaseDocumentBuilder::Result result;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        result.message = path.string() + ": cannot be read";
        return result;
    }
    // The size is checked only after the open succeeds, so an unreadable file is never reported as
    // too large.
    if (size > kMaxFileSize) {
        result.message = path.string() + ": too large for a case file";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ImportText(text.str(), path.string(), doc, app);
}
