#include "engine/core/CaseFile.h"

#include <cstring>

namespace tarvex::engine {

bool CaseFile::open(const char* name) {
    m_line = 0;
    m_text = nullptr;
    return m_file.open(name);
}

void CaseFile::open(const std::string& text) {
    m_file.close();
    m_line = 0;
    m_text = &text;
    m_next = 0;
}

void CaseFile::close() {
    m_file.close();
    m_text = nullptr;
}

bool CaseFile::next(CaseCard& card) {
    if (m_text != nullptr) {
        // As from the file: the line without its line feed, at most one byte beyond the
        // kept columns, a carriage return there dropped.
        const std::size_t size = m_text->size();
        if (m_next >= size) return false;
        const char* start = m_text->data() + m_next;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', size - m_next));
        const std::size_t taken =
            feed != nullptr ? static_cast<std::size_t>(feed - start) : size - m_next;
        m_next += feed != nullptr ? taken + 1 : taken;
        std::size_t length = taken < CaseCard::kColumns + 1 ? taken : CaseCard::kColumns + 1;
        if (length > 0 && start[length - 1] == '\r') --length;
        ++m_line;
        card.view(start, length, m_line);
        return true;
    }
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
