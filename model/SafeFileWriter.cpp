#include "model/SafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const CSafeFileWriter::SystemCalls CSafeFileWriter::kSystem = {::write, ::fsync, ::close};

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// Writes everything or tells why not.
bool writeAll(const CSafeFileWriter::SystemCalls& calls, int fd, std::string_view bytes,
              int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::string> CSafeFileWriter::Write(const fs::path& path, std::string_view bytes,
                                                  const SystemCalls& calls) {
    std::error_code ec;
    // Saving through a symbolic link replaces the file it points at, not the link.
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        target = fs::weakly_canonical(path, ec);
        if (ec) return "cannot follow the link " + path.string();
    }

    // A write-protected file is not replaced behind its owner's back. The mode bits are
    // looked at as well as access(), which grants everything to the superuser.
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing &&
        (::access(target.c_str(), W_OK) != 0 || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0))
        return "cannot write " + target.string() + ": the file is write-protected";

    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about the chain
    // of temporaries that operator+ makes here.
    std::string leaf(1, '.');
    leaf += target.filename().string();
    leaf += ".tmpXXXXXX";
    std::string name = (directory / leaf).string();
    // mkstemp creates the file exclusively (O_EXCL), readable and writable by its owner.
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return "cannot create a file in the folder of " + target.string();
    const fs::path temporary = name;

    auto fail = [&](const std::string& what, int error, bool closeIt) {
        if (closeIt) calls.close(fd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return what + " " + temporary.string() + ": " + reason(error);
    };
    int error = 0;
    if (!writeAll(calls, fd, bytes, error)) return fail("cannot write", error, true);
    // The permissions of the file being replaced, or those of a newly created file.
    mode_t mode = 0;
    if (replacing) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail("cannot set the permissions of", errno, true);
    if (calls.fsync(fd) != 0) return fail("cannot flush", errno, true);
    if (calls.close(fd) != 0) return fail("cannot close", errno, false);

    fs::rename(temporary, target, ec);
    if (ec) {
        const std::string why = ec.message();
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot replace " + target.string() + ": " + why;
    }
    return std::nullopt;
}
