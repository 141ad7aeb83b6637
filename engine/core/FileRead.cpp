/*
 * Reads a whole regular file under a byte cap and turns each refusal into a problem code with a
 * phrase that can follow the file's name. `readRegularFile` opens the path first, then checks kind
 * and size on the open descriptor, and only then reads until end of file. The small helpers word
 * the refusals, and a failed result carries no bytes.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string fileKindOf(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG:
            return "a regular file";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFCHR:
            return "a character device";
        case S_IFBLK:
            return "a block device";
        case S_IFSOCK:
            return "a socket";
        case S_IFLNK:
            return "a symbolic link";
        default:
            return "a special file";
    }
}

// Rounds nothing: a unit is used only when it divides evenly, so 4194304 gives "4 MiB" but 1536
// gives "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

namespace {

FileRead failed(FileReadProblem problem, std::string why) {
    FileRead r;
    r.problem = problem;
    r.why = std::move(why);
    return r;
}

FileRead unreadable(int error) {
    return failed(FileReadProblem::Unreadable,
                  std::string("cannot be read (") + std::strerror(error) + ")");
}

FileRead notRegular(unsigned mode) {
    return failed(FileReadProblem::NotRegular, "is " + fileKindOf(mode) + ", not a regular file");
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         bool followLinks) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; nothing but a regular file is read.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!followLinks) flags |= O_NOFOLLOW;
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        // Saved at once, because the `lstat` below may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return failed(FileReadProblem::Missing, "does not exist");
        struct stat link {};
        // With O_NOFOLLOW a link as the last path part fails with ELOOP; `lstat` looks at the link
        // itself, so the phrase can name it.
        if (error == ELOOP && !followLinks && ::lstat(file.c_str(), &link) == 0)
            return notRegular(link.st_mode);
        return unreadable(error);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asked of the descriptor, not the path, so the answer concerns the very file that is read
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return unreadable(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    const auto tooLarge = [&] {
        return failed(FileReadProblem::TooLarge, "is larger than " + sizeText(maxBytes));
    };
    if (std::uintmax_t(st.st_size) > maxBytes) return tooLarge();
    FileRead r;
    r.bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    char more[4096];
    for (;;) {
        // Past the size seen, into a buffer of its own: a file that grew is noticed, up to the
        // cap and past it, without room made (and cleared) for it ahead.
        const bool past = done >= r.bytes.size();
        // If `fstat` saw 10 bytes and the file now has 15, ten land in place and the other five
        // pass through `more`.
        char* into = past ? more : r.bytes.data() + done;
        const std::size_t room = past ? sizeof more : r.bytes.size() - done;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        if (n == 0) break;
        if (past) r.bytes.append(more, std::size_t(n));
        done += std::size_t(n);
        if (done > maxBytes) return tooLarge();
    }
    if (done > maxBytes) return tooLarge();
    // Trims the unfilled tail when the file shrank after `fstat`.
    r.bytes.resize(done);
    return r;
}

}  // namespace engine
