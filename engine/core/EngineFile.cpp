#include "engine/core/EngineFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvex::engine {

namespace {

// Writes all of text at the file's start; false on any failure.
bool writeAt(int fd, const char* text, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, text + done, size - done, static_cast<off_t>(done));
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
    m_size = 0;
    // Without O_TRUNC: a missing file is created, an existing one keeps its content.
    m_fd = ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) m_failed = true;
}

void EngineFile::commit() {
    if (writeAt(m_fd, m_text.get(), m_size) && ::ftruncate(m_fd, static_cast<off_t>(m_size)) == 0)
        return;
    // The new content could not be put in place of the old: replace the file as a whole.
    ::close(m_fd);
    m_fd = ::open(m_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0 || !writeAt(m_fd, m_text.get(), m_size)) m_failed = true;
}

void EngineFile::close() {
    if (m_fd >= 0) {
        if (m_written) commit();
        if (m_fd >= 0 && ::close(m_fd) != 0) m_failed = true;
    }
    m_fd = -1;
    m_name = nullptr;
    m_written = false;
    m_size = 0;
}

char* EngineFile::room(std::size_t size) {
    if (m_capacity - m_size < size) {
        const std::size_t capacity = std::max(m_size + size, 2 * m_capacity);
        auto text = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_size > 0) std::memcpy(text.get(), m_text.get(), m_size);
        m_text = std::move(text);
        m_capacity = capacity;
    }
    return m_text.get() + m_size;
}

void EngineFile::write(const Record& record) {
    if (m_fd < 0) return;
    m_written = true;
    // A record is copied in whole blocks of kBlock bytes (the record's buffer and the room
    // asked for reach past its last block), which the compiler does without a call: the
    // result files are written record by record.
    constexpr std::size_t kBlock = 32;
    static_assert((Record::kCapacity + kBlock - 1) / kBlock * kBlock <= Record::kCapacity + 1);
    const std::size_t size = record.size();
    char* out = room(Record::kCapacity + 1);
    for (std::size_t done = 0; done < size; done += kBlock)
        std::memcpy(out + done, record.data() + done, kBlock);
    out[size] = '\n';
    m_size += size + 1;
}

void EngineFile::writeEmpty() {
    if (m_fd < 0) return;
    m_written = true;
    *room(1) = '\n';
    ++m_size;
}

void EngineFile::writeRaw(const char* data, std::size_t size) {
    if (m_fd < 0) return;
    m_written = true;
    if (size > 0) std::memcpy(room(size), data, size);
    m_size += size;
}

} // namespace tarvex::engine
