/*
 * Puts bytes on the disk with POSIX calls, either as a whole new file or as lines added to an old
 * one. A replacement is built in a temporary file, flushed, closed and renamed into place. An
 * append looks at the last byte first, moves a torn tail away if there is one, then writes, and
 * cuts the file back to its earlier length when the write fails. Both work with names and sizes
 * they do not lock, so they count on one writer per path at a time.
 */
#include "engine/services/DiskFiles.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::Services::DiskFiles {

namespace fs = std::filesystem;

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // Closing can report a write error of its own.
    bool Close() {
        // The member is cleared before closing, so the destructor does not close the same number
        // again; by then another thread's open could have been given it.
        int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

std::string Errno() {
    return std::strerror(errno);
}

// write may take fewer bytes than it was offered: of 10 bytes it may take 4, and the loop goes on
// with the other 6. A call interrupted by a signal is simply made again.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so one is set here for the caller's message.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void MakeFolder(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
}

// Flushes the folder's entry list, so a rename is on the disk too. Best effort: some file systems
// cannot open or flush a folder.
void SyncFolder(const fs::path& file) {
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The offset just past the last line break before `size`, or 0 when there is none.
bool LastLineEnd(int fd, off_t size, off_t& end) {
    char chunk[4096];
    off_t at = size;
    while (at > 0) {
        // Reads backwards in blocks, so a long file costs no more than its last line needs. For
        // 10000 bytes the blocks start at 5904, 1808 and 0.
        const off_t from = at > static_cast<off_t>(sizeof chunk) ? at - static_cast<off_t>(sizeof chunk) : 0;
        const auto want = static_cast<size_t>(at - from);
        ssize_t n = ::pread(fd, chunk, want, from);
        if (n != static_cast<ssize_t>(want)) return false;
        for (off_t i = static_cast<off_t>(want); i > 0; --i)
            if (chunk[i - 1] == '\n') {
                // i is already one past the break. In "ab\ncd" the break is at index 2, i is 3,
                // and the torn tail is the 2 bytes from offset 3.
                end = from + i;
                return true;
            }
        at = from;
    }
    // Without any line break the whole file is one torn line and is moved as such.
    end = 0;
    return true;
}

// Moves the bytes after the last line break to the torn file; `note` describes what was done.
bool SetTornTailAside(int fd, off_t size, const fs::path& file, std::string& why, std::string& note) {
    off_t end = 0;
    if (!LastLineEnd(fd, size, end)) {
        why = "cannot read its end: " + Errno();
        return false;
    }
    std::string tail(static_cast<size_t>(size - end), '\0');
    if (::pread(fd, tail.data(), tail.size(), end) != static_cast<ssize_t>(tail.size())) {
        why = "cannot read its torn last line: " + Errno();
        return false;
    }
    const fs::path aside = TornPath(file);
    Fd out(::open(aside.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (out.fd < 0 || !WriteAll(out.fd, tail + "\n") || !out.Close()) {
        why = "cannot keep its torn last line in '" + aside.filename().string() + "': " + Errno();
        return false;
    }
    // The cut comes after the tail is written and closed elsewhere. A process killed between the
    // two steps leaves the tail in both files, not in neither.
    if (::ftruncate(fd, end) != 0) {
        why = "cannot cut off its torn last line: " + Errno();
        return false;
    }
    note = "'" + file.string() + "' ended in a torn line of " + std::to_string(tail.size()) +
           " bytes (a write cut short); they are kept in '" + aside.filename().string() +
           "' and new lines start on a line of their own";
    return true;
}

}  // namespace

fs::path TornPath(const fs::path& file) {
    fs::path p = file;
    p += ".torn";
    return p;
}

bool Replace(const fs::path& file, std::string_view bytes, std::string& why) {
    MakeFolder(file);
    // The temporary sits beside the file because rename cannot cross file systems, and within one
    // it swaps the name in a single step.
    fs::path tmp = file;
    tmp += ".tmp";
    Fd f(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // The flush comes before the rename; otherwise a power cut could leave the new name on
    // contents that never reached the disk.
    bool ok = f.fd >= 0 && WriteAll(f.fd, bytes) && ::fsync(f.fd) == 0;
    // Taken before Close, which may change errno. For the same reason a close error is recorded
    // below only when nothing failed earlier.
    if (!ok) why = Errno();
    if (f.fd >= 0 && !f.Close() && ok) {
        ok = false;
        why = Errno();
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        why = Errno();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(file);
    return true;
}

bool AppendLines(const fs::path& file, std::string_view lines, std::string& why, std::string& note) {
    MakeFolder(file);
    // Reading is needed to look at the file's end. O_APPEND puts each write at the current end,
    // also after the file has been shortened.
    Fd f(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
        why = Errno();
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    const off_t size = st.st_size;
    off_t start = size;
    // An empty or new file skips the read and, with this starting value, counts as ending in a
    // whole line.
    char last = '\n';
    if (size > 0 && ::pread(f.fd, &last, 1, size - 1) != 1) {
        why = Errno();
        return false;
    }
    if (last != '\n') {
        if (!SetTornTailAside(f.fd, size, file, why, note)) return false;
        if (::fstat(f.fd, &st) != 0) {
            why = Errno();
            return false;
        }
        // The file is shorter now. Undoing a failed write with the old size would stretch it with
        // zero bytes instead of cutting it.
        start = st.st_size;
    }
    if (!WriteAll(f.fd, lines)) {
        why = Errno();
        // Whatever part of the lines got in goes again, so no line stays torn.
        if (::ftruncate(f.fd, start) != 0) why += "; a part of a line may be left";
        return false;
    }
    if (!f.Close()) {
        why = Errno();
        return false;
    }
    return true;
}

}  // namespace Engine::Services::DiskFiles
