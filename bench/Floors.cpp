/*
 * Reads content files as plainly as possible, and counts the instructions another program runs. A
 * scene's files are found by walking: each JSON string is tried as a path, and a file found that
 * way is read and walked in turn. Instruction counts come from a valgrind child process, whose
 * error output holds the total.
 */
#include "bench/Floors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace bench {

namespace {

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    std::string bytes(std::size_t(std::filesystem::file_size(file, ec)), '\0');
    if (ec || !in.read(bytes.data(), std::streamsize(bytes.size()))) return {};
    return bytes;
}

// The content file a string names, by the extensions content references leave out.
std::filesystem::path named(const std::filesystem::path& content, const std::string& s) {
    // A reference has a slash in it; strings without one, or longer than 200 bytes, are taken as
    // plain text and cost no lookups.
    if (s.find('/') == std::string::npos || s.size() > 200) return {};
    std::error_code ec;
    for (const char* ext : {".json", ".png", ".ogg", ""}) {
        const std::filesystem::path p = content / (s + ext);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

struct Walk {
    const std::filesystem::path& content;
    std::set<std::filesystem::path> seen;

    void file(const std::filesystem::path& p) {
        // Inserting before reading ends cycles: when two files name each other, the second visit
        // to the first stops here and the count is 2.
        if (!seen.insert(p).second) return;
        std::string bytes = bytesOf(p);
        if (p.extension() != ".json") return;
        // Malformed JSON yields a discarded value, neither string nor structure, so the walk ends
        // there without throwing.
        const nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
        values(j);
    }
    void values(const nlohmann::json& j) {
        if (j.is_string()) {
            if (const std::filesystem::path p = named(content, j.get_ref<const std::string&>());
                !p.empty())
                file(p);
        } else if (j.is_structured()) {
            for (const nlohmann::json& v : j) values(v);
        }
    }
};

}  // namespace

int readBuildList(const std::filesystem::path& content) {
    const nlohmann::json j = nlohmann::json::parse(bytesOf(content / "build.json"), nullptr, false);
    if (!j.is_object() || !j["scenes"].is_array()) return -1;
    return int(j["scenes"].size());
}

int parseSceneFiles(const std::filesystem::path& content, const std::filesystem::path& scene) {
    Walk walk{content, {}};
    walk.file(content / scene);
    return int(walk.seen.size());
}

std::optional<double> instructionsOf(const std::vector<std::string>& args,
                                     const std::string& inside) {
    std::vector<std::string> all{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
    if (!inside.empty()) all.push_back("--toggle-collect=" + inside);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "valgrind", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string err;
    char piece[4096];
    // End of file comes only once no process holds the write end, which is why the parent's copy
    // is closed by now. Draining before waitpid keeps the child from blocking on a full pipe.
    for (ssize_t n; !failed && (n = ::read(pipeFds[0], piece, sizeof piece)) > 0;)
        err.append(piece, std::size_t(n));
    ::close(pipeFds[0]);
    if (failed) return std::nullopt;
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t at = err.find("Collected : ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || at == std::string::npos)
        return std::nullopt;
    // 12 is the length of the marker; from "Collected : 48213" this reads 48213, and stod ignores
    // whatever follows the number.
    return std::stod(err.substr(at + 12));
}

}  // namespace bench
