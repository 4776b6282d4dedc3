#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// Replaces a file without ever leaving it half written: the new content goes to a
// temporary file created exclusively in the same directory, is written, flushed to the
// disk (fsync) and closed, each step checked, and only then renamed over the old file
// (a rename within one directory replaces the target in one step). The new file keeps
// the old one's permissions. A write-protected file is refused, as opening it for
// writing would be. When anything fails the old file is untouched and the temporary
// file is removed.
class CSafeFileWriter {
public:
    // The system calls on the temporary file; tests put in failing ones.
    struct SystemCalls {
        ssize_t (*write)(int fd, const void* data, std::size_t size);
        int (*fsync)(int fd);
        int (*close)(int fd);
    };
    static const SystemCalls kSystem;

    // Nothing on success, otherwise what went wrong (for the caller's message).
    static std::optional<std::string> Write(const std::filesystem::path& path,
                                            std::string_view bytes,
                                            const SystemCalls& calls = kSystem);
};
