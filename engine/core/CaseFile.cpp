#include "engine/core/CaseFile.h"

namespace tarvex::engine {

bool CaseFile::open(const char* name) {
    m_line = 0;
    return m_file.open(name);
}

void CaseFile::close() {
    m_file.close();
}

bool CaseFile::next(CaseCard& card) {
    if (!m_file.isOpen()) return false;
    // One spare byte keeps a carriage return just past the last kept column, so it can be
    // told apart from card text below.
    char text[CaseCard::kColumns + 1];
    std::size_t length = 0;
    if (!m_file.line(text, sizeof text, length)) return false;
    if (length > 0 && text[length - 1] == '\r') --length;
    ++m_line;
    card.assign(text, length, m_line);
    return true;
}

} // namespace tarvex::engine
