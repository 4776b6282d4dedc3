#pragma once

#include <cstdio>
#include <memory>

// Closes a C file when the file that owns it goes out of scope.
struct CFileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

// Closes the file and tells whether everything written reached it.
inline bool FinishFile(CFile file) {
    const bool ok = std::ferror(file.get()) == 0;
    return std::fclose(file.release()) == 0 && ok;
}
