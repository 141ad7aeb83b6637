#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// What `readRegularFile` found when it could not hand out the bytes.
enum class FileReadProblem { None, Missing, NotRegular, Unreadable, TooLarge };

struct FileRead {
    std::string bytes;
    FileReadProblem problem = FileReadProblem::None;
    /// One phrase for a line that names the file: "is a FIFO, not a regular file",
    /// "is larger than 4 MiB", "cannot be read (Permission denied)"; empty when read whole.
    std::string why;
    explicit operator bool() const { return problem == FileReadProblem::None; }
};

/// Reads all of `file` when it is a regular file of at most `maxBytes` bytes. Anything else
/// (a folder, a FIFO, a device, a socket) is refused without being read or waited on, and a
/// file that grows past `maxBytes` while it is read is refused too. `followLinks` false also
/// refuses a symbolic link.
FileRead readRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                         bool followLinks = true);

/// "a FIFO", "a folder", "a character device"...: what kind of file `mode` (st_mode) names.
std::string fileKindOf(unsigned mode);

/// `bytes` as a reader sees a cap: "1 MiB", "64 KiB", "100 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace engine
