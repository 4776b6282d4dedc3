#pragma once

#include "engine/core/Record.h"

#include <cstddef>
#include <memory>

// One result or log file of an engine run, kept to the engine's opening rule: opening
// creates the file when it is missing but leaves an existing file alone; the first
// record written replaces the old content. A file a run opens but never writes
// therefore keeps what an earlier run left in it (the editor stops at the status record
// and never looks at such files).
//
// The records of a run are gathered in memory and written when the file is closed:
// over the old content from the start, then cut to this run's length. Cutting a file
// to nothing and filling it again costs milliseconds on a journalling file system
// (ext4 writes such a file back as it is closed), many times the whole power flow. If
// the cut fails, the file is replaced as a whole instead, so no row of an earlier run
// can remain behind this run's rows.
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
    // Writes what the run wrote, if anything, and closes the file.
    void close();
    bool isOpen() const { return m_name != nullptr; }
    bool written() const { return m_written; }
    // A write, or the opening or closing of the file, failed in this run.
    bool failed() const { return m_failed; }

    // Writes one record and its line feed.
    void write(const Record& record);
    void writeEmpty();
    // Writes bytes as they are (for text that carries its own line feeds).
    void writeRaw(const char* data, std::size_t size);

private:
    void commit();
    // Room for `size` more bytes after the content; returns where they go.
    char* room(std::size_t size);

    const char* m_name = nullptr;
    int m_fd = -1;
    bool m_written = false;
    bool m_failed = false;
    // This run's content; its storage is kept from run to run.
    std::unique_ptr<char[]> m_text;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace tarvex::engine
