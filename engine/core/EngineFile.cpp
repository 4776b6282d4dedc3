#include "engine/core/EngineFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tarvex::engine {

namespace {

// Writes all of text at the file's start; false on any failure.
bool writeAt(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void EngineFile::open(const char* name) {
    close();
    m_name = name;
    m_written = false;
    m_failed = false;
    m_text.clear();
    // Without O_TRUNC: a missing file is created, an existing one keeps its content.
    m_fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) m_failed = true;
}

void EngineFile::commit() {
    if (writeAt(m_fd, m_text) && ::ftruncate(m_fd, static_cast<off_t>(m_text.size())) == 0) return;
    // The new content could not be put in place of the old: replace the file as a whole.
    ::close(m_fd);
    m_fd = ::open(m_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0 || !writeAt(m_fd, m_text)) m_failed = true;
}

void EngineFile::close() {
    if (m_fd >= 0) {
        if (m_written) commit();
        if (m_fd >= 0 && ::close(m_fd) != 0) m_failed = true;
    }
    m_fd = -1;
    m_name = nullptr;
    m_written = false;
    m_text.clear();
}

void EngineFile::write(const Record& record) {
    if (m_fd < 0) return;
    m_written = true;
    m_text.append(record.data(), record.size());
    m_text.push_back('\n');
}

void EngineFile::writeEmpty() {
    if (m_fd < 0) return;
    m_written = true;
    m_text.push_back('\n');
}

void EngineFile::writeRaw(const char* data, std::size_t size) {
    if (m_fd < 0) return;
    m_written = true;
    m_text.append(data, size);
}

} // namespace tarvex::engine
