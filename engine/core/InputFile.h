#pragma once

#include <cstddef>

// A file read byte by byte through one buffer, straight from the file descriptor: the
// engine's readers scan their inputs character by character, and a locked C stream
// call per character costs more than the scanning itself.
namespace tarvex::engine {

class InputFile {
public:
    static constexpr int kEnd = -1;

    InputFile() = default;
    ~InputFile() { close(); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens the file for reading; with create, a missing file is created empty first.
    bool open(const char* name, bool create = false);
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // The next byte (0..255), or kEnd at the end of the file or on a read error.
    int get() {
        if (m_next == m_end && !fill()) return kEnd;
        return static_cast<unsigned char>(m_buffer[m_next++]);
    }
    // Reads through the next line feed (or to the end of the file) and keeps at most
    // capacity bytes of the line, without its line feed, in out; length is the number
    // kept. False when the file had nothing left.
    bool line(char* out, std::size_t capacity, std::size_t& length);

private:
    bool fill();

    static constexpr std::size_t kBufferSize = 8192;
    int m_fd = -1;
    std::size_t m_next = 0, m_end = 0;
    char m_buffer[kBufferSize];
};

} // namespace tarvex::engine
