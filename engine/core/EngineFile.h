#pragma once

#include "engine/core/Record.h"

#include <cstddef>

// One result or log file of an engine run, kept to the engine's opening rule: opening
// creates the file when it is missing but leaves an existing file alone; the first
// record written replaces the old content (the file is truncated then). A file a run opens but
// never writes therefore keeps what an earlier run left in it (the editor stops at the status
// record and never looks at such files).
namespace tarvex::engine {

class EngineFile {
public:
    EngineFile() = default;
    ~EngineFile() { close(); }
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;

    // Creates the file if missing; the name must outlive the open file (exchange file
    // names are string constants).
    void open(const char* name);
    void close();
    bool isOpen() const { return m_name != nullptr; }
    bool written() const { return m_fd >= 0; }
    // A write, or the opening or closing of the file, failed in this run.
    bool failed() const { return m_failed; }

    // Writes one record and its line feed.
    void write(const Record& record);
    void writeEmpty();
    // Writes bytes as they are (for text that carries its own line feeds).
    void writeRaw(const char* data, std::size_t size);

private:
    // Records are gathered here and written in large pieces: one system call per
    // record would cost more than the solution itself.
    static constexpr std::size_t kBufferSize = 16384;

    bool begin();
    void put(const char* data, std::size_t size);
    void flush();

    const char* m_name = nullptr;
    int m_fd = -1;
    bool m_failed = false;
    std::size_t m_used = 0; // bytes in m_buffer
    char m_buffer[kBufferSize];
};

} // namespace tarvex::engine
