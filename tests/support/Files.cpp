/*
 * Reads whole files and gives a test a temporary folder that lasts as long as its object.
 */
#include "tests/support/Files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace test {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TempFolder::TempFolder(const std::string& tag)
    : path_(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error_code a failed removal is ignored, not thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace test
