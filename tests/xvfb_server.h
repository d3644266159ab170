#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vtx {

// Whether an executable of this name is on the PATH.
inline bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// A process started by a test or a benchmark, killed (and waited for) at the
// latest when this goes.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(); }

    // Runs args[0], looked up on the PATH, with this process's environment;
    // a quiet one's error output goes nowhere.
    bool spawn(const std::vector<std::string>& args, bool quiet = false) {
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        if (quiet) {
            ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
        const bool spawned =
            ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        ::posix_spawn_file_actions_destroy(&actions);
        return spawned;
    }
    pid_t pid() const { return pid_; }
    // The exit status once the process ended within the time (-1 for a
    // signal); nullopt while it still runs.
    std::optional<int> waitFor(std::chrono::steady_clock::duration timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= end) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }
    void signal(int number) const {
        if (pid_ > 0) {
            ::kill(pid_, number);
        }
    }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
};

// A virtual X server in 24-bit colour on a display number it picks itself,
// for running the program's window where there is no desktop.
class XvfbServer {
  public:
    // The display name (":5") once the server is ready.
    std::optional<std::string> start(int width = 1024, int height = 768) {
        std::array<int, 2> pipeEnds{};
        if (::pipe(pipeEnds.data()) != 0) {
            return std::nullopt;
        }
        const bool spawned = server_.spawn(
            {"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
            true);
        ::close(pipeEnds[1]);
        std::string number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (spawned && std::chrono::steady_clock::now() < end &&
               number.find('\n') == std::string::npos) {
            pollfd input{pipeEnds[0], POLLIN, 0};
            char c = 0;
            if (::poll(&input, 1, 100) > 0 && ::read(pipeEnds[0], &c, 1) != 1) {
                break;
            }
            if (c != 0) {
                number += c;
            }
        }
        ::close(pipeEnds[0]);
        if (number.find('\n') == std::string::npos) {
            return std::nullopt;
        }
        number.pop_back();
        return ":" + number;
    }
    void stop() { server_.kill(); }

  private:
    ChildProcess server_;
};

}  // namespace vtx
