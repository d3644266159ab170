/*
 * Runs real programs through HostProcess and startProgram and checks the status they give back.
 * Around a shell or a failed replacement the process calls release first and reclaim after, which
 * Handover writes down as words in calls.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <optional>

namespace vtx {
namespace {

class ScopedShell {
  public:
    explicit ScopedShell(const char* shell) {
        if (const char* old = getenv("SHELL")) {
            old_ = old;
        }
        setenv("SHELL", shell, 1);
    }
    ~ScopedShell() {
        if (old_) {
            setenv("SHELL", old_->c_str(), 1);
        } else {
            unsetenv("SHELL");
        }
    }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

  private:
    std::optional<std::string> old_;
};

// Records the order of the handover calls.
struct Handover {
    std::string calls;
    // The callbacks hold this, so the Handover has to stay where it is while the process may call
    // them.
    void attach(HostProcess& process) {
        process.setTerminalHandover([this] { calls += "release "; },
                                    [this] { calls += "reclaim "; });
    }
};

TEST(HostProcess, RunsTheUsersShellWithTheTerminalHandedOver) {
    struct Case {
        const char* shell;
        int status;
    };
    // A shell that cannot start gives -1, apart from the exit statuses, and the terminal is still
    // taken back.
    const Case cases[] = {{"/bin/true", 0}, {"/bin/false", 1}, {"/nonexistent/shell", -1}};
    for (const Case& c : cases) {
        const ScopedShell shell(c.shell);
        HostProcess process;
        Handover handover;
        handover.attach(process);
        EXPECT_EQ(process.runShell(), c.status) << c.shell;
        EXPECT_EQ(handover.calls, "release reclaim ") << c.shell;
    }
}

TEST(HostProcess, AFailedReplacementTakesTheTerminalBack) {
    HostProcess process;
    Handover handover;
    handover.attach(process);
    EXPECT_FALSE(process.replaceWith("/nonexistent/SCR", {"/X"}));
    EXPECT_EQ(handover.calls, "release reclaim ");
}

TEST(StartProgram, AProgramThatCannotStartIsReportedAtOnce) {
    // The failure is known from the start itself, with its reason in errno, and not first from an
    // exit status of the child.
    EXPECT_EQ(startProgram(ProgramStart{{"/nonexistent/lp"}}), -1);
    EXPECT_EQ(errno, ENOENT);
    const int pid = startProgram(ProgramStart{{"sh", "-c", "exit 3"}});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitForProgram(pid), 3);
}

}  // namespace
}  // namespace vtx
