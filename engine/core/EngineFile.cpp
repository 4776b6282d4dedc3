#include "engine/core/EngineFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tarvex::engine {

void EngineFile::open(const char* name) {
    close();
    m_name = name;
    m_failed = false;
    // Append mode creates a missing file without touching an existing one.
    if (std::FILE* touch = std::fopen(name, "ab")) std::fclose(touch);
}

void EngineFile::close() {
    if (m_fd >= 0) {
        flush();
        if (::close(m_fd) != 0) m_failed = true;
    }
    m_fd = -1;
    m_name = nullptr;
    m_used = 0;
}

bool EngineFile::begin() {
    if (m_fd < 0 && m_name != nullptr) {
        // The first record replaces the old content: the file is cut to nothing as it is
        // opened, so no row of an earlier run can remain behind this run's rows.
        m_fd = ::open(m_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        m_used = 0;
        m_failed = m_fd < 0;
    }
    return m_fd >= 0;
}

void EngineFile::flush() {
    std::size_t done = 0;
    while (done < m_used) {
        const ssize_t n = ::write(m_fd, m_buffer + done, m_used - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_used = 0;
}

void EngineFile::put(const char* data, std::size_t size) {
    while (size > 0) {
        if (m_used == kBufferSize) flush();
        std::size_t n = kBufferSize - m_used;
        if (n > size) n = size;
        for (std::size_t i = 0; i < n; ++i) m_buffer[m_used + i] = data[i];
        m_used += n;
        data += n;
        size -= n;
    }
}

void EngineFile::write(const Record& record) {
    if (!begin()) return;
    put(record.data(), record.size());
    put("\n", 1);
}

void EngineFile::writeEmpty() {
    if (!begin()) return;
    put("\n", 1);
}

void EngineFile::writeRaw(const char* data, std::size_t size) {
    if (!begin()) return;
    put(data, size);
}

} // namespace tarvex::engine
