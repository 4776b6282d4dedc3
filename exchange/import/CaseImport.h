#pragma once

#include "exchange/import/CaseDocumentBuilder.h"

#include <filesystem>
#include <string>
#include <string_view>

class CSkemtorApp;
class CSkemtorDoc;

// Imports a standard power flow case, an IEEE common data format file or a MATPOWER
// case file (told apart by their content), as a drawn document. A refused case leaves
// the document and the application as they were; the message names the file, the
// line and the field.
class CCaseImport {
public:
    // Larger than any published case; a bigger file is refused unread.
    static constexpr std::uintmax_t kMaxFileSize = 64u * 1024 * 1024;

    static CCaseDocumentBuilder::Result ImportText(std::string_view text,
                                                   const std::string& fileName, CSkemtorDoc& doc,
                                                   CSkemtorApp& app);
    static CCaseDocumentBuilder::Result ImportFile(const std::filesystem::path& path,
                                                   CSkemtorDoc& doc, CSkemtorApp& app);
};
