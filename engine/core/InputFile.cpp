/*
 * Implements a buffered reader: get and line consume bytes between m_next and m_end, and fill
 * reloads the buffer from the descriptor only once those are used up.
 */
#include "engine/core/InputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvex::engine {

bool InputFile::open(const char* name, bool create) {
    // Closing first drops any earlier descriptor and its buffered bytes.
    close();
    const int flags = O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0);
    m_fd = ::open(name, flags, 0666);
    return m_fd >= 0;
}

void InputFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_next = m_end = 0;
}

bool InputFile::line(char* out, std::size_t capacity, std::size_t& length) {
    length = 0;
    bool any = false;
    for (;;) {
        // Returns false only when no byte at all was read in this call.
        if (m_next == m_end && !fill()) return any;
        any = true;
        const char* start = m_buffer + m_next;
        const std::size_t available = m_end - m_next;
        const auto* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t taken =
            feed != nullptr ? static_cast<std::size_t>(feed - start) : available;
        // Bytes past capacity are consumed but dropped: with capacity 4, "abcdef\n" keeps "abcd"
        // and the next call starts after the line feed.
        const std::size_t kept = taken < capacity - length ? taken : capacity - length;
        std::memcpy(out + length, start, kept);
        length += kept;
        if (feed != nullptr) {
            m_next += taken + 1;
            return true;
        }
        // No line feed here, so the line continues in the next buffer.
        m_next = m_end;
    }
}

bool InputFile::fill() {
    if (m_fd < 0) return false;
    ssize_t n;
    do {
        n = ::read(m_fd, m_buffer, kBufferSize);
    } while (n < 0 && errno == EINTR);
    // End of file and read errors both end the input.
    if (n <= 0) return false;
    m_next = 0;
    m_end = static_cast<std::size_t>(n);
    return true;
}

} // namespace tarvex::engine
