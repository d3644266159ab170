/*
 * Starts host programs by fork and exec and waits for them. A close-on-exec pipe tells
 * startProgram how the exec went: a failing child writes errno into it, while a successful exec
 * closes it and the parent reads end of file. runShell puts the release and reclaim hooks around
 * such a start and its wait; replaceWith calls the same hooks but execs without a fork, so its
 * reclaim runs only after a failure. A process id from startProgram has to go to waitForProgram,
 * or the ended child stays a zombie.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace vtx {

namespace {

constexpr int kExecFailedStatus = 127;
constexpr const char* kDefaultShell = "/bin/sh";

// The argv array execv wants; it points into `words`, which must outlive it.
std::vector<char*> argvOf(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    // exec finds the end of the list by this null pointer, as no count is passed.
    argv.push_back(nullptr);
    return argv;
}

std::string userShell() {
    const char* shell = std::getenv("SHELL");
    return shell != nullptr && *shell != '\0' ? shell : kDefaultShell;
}

// Between fork and exec only async-signal-safe calls are made. When exec
// fails, errno goes back through `errorPipe`, which closes by itself on a
// successful exec.
[[noreturn]] void becomeProgram(const ProgramStart& start, char* const* argv, int errorPipe) {
    // An ignored signal stays ignored across exec, so without this reset a shell started under
    // TerminalSignalsIgnored would not react to Ctrl+C.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal : {SIGINT, SIGQUIT, SIGPIPE}) {
        sigaction(signal, &standard, nullptr);
    }
    // The blocked-signal mask survives exec as well.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (start.standardInput >= 0) {
        dup2(start.standardInput, STDIN_FILENO);
    }
    if (start.quiet) {
        // The copies made by dup2 lack the close-on-exec flag, so they stay open in the new
        // program while this descriptor closes. If the open fails, the output stays where it was.
        const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nothing >= 0) {
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
        }
    }
    execvp(argv[0], argv);
    // Saved at once, since the write may change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t reported = ::write(errorPipe, &error, sizeof error);
    // _exit skips the exit handlers and stdio buffers copied from the parent; exit would run and
    // flush them a second time.
    _exit(kExecFailedStatus);
}

// The errno the child sent back, or 0 when exec closed the pipe.
int execError(int errorPipe) {
    int error = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    // Zero bytes means end of file, hence a successful exec.
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Keeps Ctrl+C and Ctrl+\ at the terminal from ending this program while a
// child has the terminal; the child itself gets the default handling back.
class TerminalSignalsIgnored {
  public:
    TerminalSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The previous handling is kept for the destructor to put back.
        sigaction(SIGINT, &ignore, &interrupt_);
        sigaction(SIGQUIT, &ignore, &quit_);
    }
    ~TerminalSignalsIgnored() {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGQUIT, &quit_, nullptr);
    }
    TerminalSignalsIgnored(const TerminalSignalsIgnored&) = delete;
    TerminalSignalsIgnored& operator=(const TerminalSignalsIgnored&) = delete;

  private:
    struct sigaction interrupt_ {};
    struct sigaction quit_ {};
};

}  // namespace

int startProgram(const ProgramStart& start) {
    if (start.argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Built before the fork because allocating memory is not async-signal-safe in the child.
    const std::vector<char*> argv = argvOf(start.argv);
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(errorPipe[0]);
        becomeProgram(start, argv.data(), errorPipe[1]);
    }
    // The close may overwrite fork's errno. The parent's write end must be closed before the read
    // below, which would otherwise never see end of file.
    const int forkError = errno;
    ::close(errorPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        errno = forkError;
        return -1;
    }
    const int error = execError(errorPipe[0]);
    ::close(errorPipe[0]);
    if (error != 0) {
        // Collects the child that left with status 127; errno is set afterwards because waiting
        // may change it.
        waitForProgram(pid);
        errno = error;
        return -1;
    }
    return pid;
}

int waitForProgram(int pid) {
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // A child ended by a signal has no exit status and gives -1.
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void HostProcess::setTerminalHandover(std::function<void()> release,
                                      std::function<void()> reclaim) {
    release_ = std::move(release);
    reclaim_ = std::move(reclaim);
}

int HostProcess::runShell() {
    if (release_) {
        release_();
    }
    int status = -1;
    {
        // Set before the fork and undone at the end of this block, so the old handling is back
        // before the terminal is reclaimed.
        const TerminalSignalsIgnored guard;
        const int pid = startProgram(ProgramStart{{userShell()}});
        if (pid >= 0) {
            status = waitForProgram(pid);
        }
    }
    if (reclaim_) {
        reclaim_();
    }
    return status;
}

bool HostProcess::replaceWith(const std::string& hostPath, const std::vector<std::string>& args) {
    std::vector<std::string> words{hostPath};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char*> argv = argvOf(words);
    if (release_) {
        release_();
    }
    // Returns only on failure; unlike execvp it does not search PATH.
    execv(hostPath.c_str(), argv.data());
    if (reclaim_) {
        reclaim_();
    }
    return false;
}

int RecordingProcess::runShell() {
    ++shellRuns;
    return 0;
}

bool RecordingProcess::replaceWith(const std::string& hostPath, const std::vector<std::string>&) {
    replacements.push_back(hostPath);
    return true;
}

}  // namespace vtx
