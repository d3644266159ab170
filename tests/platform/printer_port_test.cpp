/*
 * Checks the way of a byte from PrinterPort through its sink, be it memory, a file, a device or
 * the lp program, and the printer table that decides which sink a port gets. A sink that fails
 * turns the port's status to a fault, and finishJob ends the job so that a later one can try
 * again. Temporary directories, an altered PATH and a script named lp take the place of real
 * printers.
 */
#include "platform/printer_port.h"
#include "temp_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace vtx {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class TempDir {
  public:
    TempDir() { path_ = vtx::MakeTempDirectory("vtx-printer"); }
    ~TempDir() { fs::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// real text.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The name is kept as a pointer and has to outlive the object; the tests pass literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = getenv(name)) {
            // The old value is copied because setenv may overwrite what getenv returned.
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// The port takes ownership of the sink. The pointer returned is for looking at the bytes and is
// good only while the port keeps that sink.
MemorySink* attachMemory(PrinterPort& port) {
    auto sink = std::make_unique<MemorySink>();
    MemorySink* memory = sink.get();
    port.attach(std::move(sink));
    return memory;
}

TEST(PrinterPort, StatusByteFollowsThePrintersState) {
    struct Case {
        const char* state;
        std::function<void(PrinterPort&)> setUp;
        std::uint8_t status;
    };
    // A ready port and a busy one differ in the single bit 0x80: 0x90 against 0x10. A port whose
    // byte limit is used up reads the same as a busy one.
    const Case cases[] = {
        {"switched off", [](PrinterPort&) {}, 0x01},
        {"ready", [](PrinterPort& p) { attachMemory(p); }, 0x90},
        {"busy",
         [](PrinterPort& p) {
             attachMemory(p);
             p.setBusy(true);
         },
         0x10},
        {"out of paper",
         [](PrinterPort& p) {
             attachMemory(p);
             p.setOutOfPaper(true);
         },
         0x20},
        {"no bytes left to take",
         [](PrinterPort& p) {
             attachMemory(p);
             p.acceptAtMost(0);
         },
         0x10},
        {"failed device",
         [](PrinterPort& p) {
             p.attach(makeDeviceSink("/nonexistent/lp0"));
             p.send("x");
         },
         0x18},
    };
    for (const Case& c : cases) {
        PrinterPort port;
        c.setUp(port);
        EXPECT_EQ(port.status(), c.status) << c.state;
    }
}

TEST(PrinterPort, APrinterThatIsNotReadyTakesNothing) {
    PrinterPort off;
    EXPECT_EQ(off.send("text"), 0u);

    PrinterPort busy;
    MemorySink* memory = attachMemory(busy);
    busy.setBusy(true);
    EXPECT_EQ(busy.send("text"), 0u);
    busy.setBusy(false);
    EXPECT_EQ(busy.send("text"), 4u);
    // The refused text was not kept: it arrives once, from the second attempt.
    EXPECT_EQ(memory->bytes(), "text");
}

TEST(PrinterPort, APartialWriteLeavesExactlyTheRestForTheNextSend) {
    PrinterPort port;
    MemorySink* memory = attachMemory(port);
    // The limit counts down as bytes are taken. Hello uses up all 5, so the port is busy and takes
    // nothing until -1 lifts the limit; the caller then sends the 9 bytes left.
    port.acceptAtMost(5);
    EXPECT_EQ(port.send("Hello, printer"), 5u);
    EXPECT_EQ(port.status(), printer_status::kBusy);
    EXPECT_EQ(port.send(", printer"), 0u);
    port.acceptAtMost(-1);
    EXPECT_EQ(port.send(", printer"), 9u);
    EXPECT_EQ(memory->bytes(), "Hello, printer");
}

TEST(PrinterSinks, AFileSinkAppendsAndAFailedOneRecoversWithTheNextJob) {
    TempDir dir;
    const fs::path spool = dir.path() / "LPT1.PRN";
    writeFile(spool, "old\n");
    PrinterPort port;
    port.attach(makeFileSink(spool));
    EXPECT_EQ(port.send("new\n"), 4u);
    port.finishJob();
    EXPECT_EQ(contents(spool), "old\nnew\n");

    // The parent directory does not exist yet, so the sink fails. Once it is there, finishJob ends
    // the failed job and the next send works; the lost text does not turn up in the file.
    const fs::path later = dir.path() / "later" / "LPT2.PRN";
    port.attach(makeFileSink(later));
    EXPECT_EQ(port.send("lost"), 0u);
    EXPECT_EQ(port.status(), printer_status::kFault);
    fs::create_directory(later.parent_path());
    port.finishJob();
    EXPECT_EQ(port.send("kept"), 4u);
    port.finishJob();
    EXPECT_EQ(contents(later), "kept");
}

TEST(PrinterSinks, ADeviceSinkNeverCreatesAFile) {
    TempDir dir;
    PrinterPort port;
    port.attach(makeDeviceSink(dir.path() / "lp0"));
    EXPECT_EQ(port.send("x"), 0u);
    EXPECT_EQ(port.status(), printer_status::kFault);
    EXPECT_FALSE(fs::exists(dir.path() / "lp0"));
}

// A stand-in for lp, first on PATH, that runs `behaviour`.
void installFakeLp(const fs::path& dir, const std::string& behaviour) {
    const fs::path lp = dir / "lp";
    writeFile(lp, "#!/bin/sh\n" + behaviour + "\n");
    fs::permissions(lp, fs::perms::owner_all);
}

TEST(PrinterSinks, LpGetsItsArgumentsWithoutAShellAndTheJobWhenItEnds) {
    TempDir dir;
    const std::string out = dir.path().string();
    // The script writes its arguments one to a line and then copies its input up to the end, so it
    // cannot finish before the port closes the pipe.
    installFakeLp(dir.path(),
                  "printf '%s\\n' \"$@\" > '" + out + "/args'; cat > '" + out + "/job'");
    // The script's directory comes first so that it is found before a real lp; the others are
    // needed for cat.
    const ScopedEnv path("PATH", out + ":/usr/bin:/bin");
    PrinterPort port;
    port.attach(makeLpSink({"-d", "office 2", "$HOME", "*"}));
    EXPECT_EQ(port.send("page one\f"), 9u);
    EXPECT_EQ(port.send("page two\f"), 9u);
    // finishJob has to wait for lp to end, or the files could be read half written.
    port.finishJob();
    EXPECT_EQ(contents(dir.path() / "args"), "-d\noffice 2\n$HOME\n*\n");
    EXPECT_EQ(contents(dir.path() / "job"), "page one\fpage two\f");
}

TEST(PrinterSinks, WithoutLpThePortReportsAFaultInsteadOfPrinting) {
    TempDir dir;
    const ScopedEnv path("PATH", dir.path().string());
    PrinterPort port;
    port.attach(makeLpSink({}));
    EXPECT_EQ(port.send("text"), 0u);
    EXPECT_EQ(port.status(), printer_status::kFault);
    // The fault stays, as no finishJob has ended the job.
    EXPECT_EQ(port.send("text"), 0u);
}

TEST(PrinterSinks, AnLpThatQuitsEarlyIsAFaultNotTheEndOfTheProgram) {
    TempDir dir;
    installFakeLp(dir.path(), "exit 1");
    const ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
    PrinterPort port;
    port.attach(makeLpSink({}));
    const std::string chunk(4096, 'x');
    // Early chunks may still fit in the pipe before lp is gone, so the number of good sends is not
    // fixed. Writing to a pipe without a reader raises SIGPIPE, which by default ends the process,
    // so that signal must not get through here.
    for (int tries = 0; tries < 1000 && port.send(chunk) == chunk.size(); ++tries) {
    }
    EXPECT_EQ(port.status(), printer_status::kFault);
}

TEST(PrinterTable, ReadsEachKindOfLineAndSkipsBadOnes) {
    using Kind = PrinterAssignment::Kind;
    struct Case {
        const char* line;
        std::optional<PrinterAssignment> expected;
    };
    // Keywords match in either case. Spaces and a carriage return at the end are dropped, while
    // spaces inside a file name stay. After pdf comes a directory, unless the next word is lp. A
    // device needs an absolute path, and LPT4 is refused.
    const Case cases[] = {
        {"LPT1 file LPT1.PRN", PrinterAssignment{1, Kind::File, "LPT1.PRN", {}}},
        {"lpt2 DEVICE /dev/usb/lp0", PrinterAssignment{2, Kind::Device, "/dev/usb/lp0", {}}},
        {"LPT3 lp -d office", PrinterAssignment{3, Kind::Lp, "", {"-d", "office"}}},
        {"  LPT3\tlp  ", PrinterAssignment{3, Kind::Lp, "", {}}},
        {"LPT1 file  Day Listing.prn \r", PrinterAssignment{1, Kind::File, "Day Listing.prn", {}}},
        {"LPT4 file x.prn", std::nullopt},
        {"LPT2 pdf Prints", PrinterAssignment{2, Kind::PdfDirectory, "Prints", {}}},
        {"LPT1 PDF LP -d office", PrinterAssignment{1, Kind::PdfLp, "", {"-d", "office"}}},
        {"LPT1 pdf", std::nullopt},
        {"LPT1 file", std::nullopt},
        {"LPT1 device dev/usb/lp0", std::nullopt},
        {"LPT1 fax 555", std::nullopt},
        {"LPT1", std::nullopt},
        {"# LPT1 file x.prn", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsePrinterLine(c.line), c.expected) << '"' << c.line << '"';
    }
}

class PrintersConfigure : public testing::Test {
  protected:
    void print(Printers& printers, int port, const std::string& text) {
        EXPECT_EQ(printers.port(port).send(text), text.size()) << "LPT" << port;
        printers.port(port).finishJob();
    }

    TempDir install;
    TempDir outside;
};

TEST_F(PrintersConfigure, WithoutATableOnlyLpt1PrintsToItsSpoolFile) {
    Printers printers;
    printers.configure(install.path());
    print(printers, 1, "listing");
    EXPECT_EQ(contents(install.path() / "LPT1.PRN"), "listing");
    EXPECT_EQ(printers.port(2).status(), printer_status::kSwitchedOff);
    EXPECT_EQ(printers.port(3).status(), printer_status::kSwitchedOff);
}

TEST_F(PrintersConfigure, ASpoolFileNameCannotLeaveTheInstallation) {
    // The link lies inside the installation but leads out of it, so checking a name has to follow
    // links and not just look for .. in the text.
    fs::create_directory_symlink(outside.path(), install.path() / "elsewhere");
    fs::create_directory(install.path() / "spool");
    const std::string escape = (outside.path() / "abs.prn").string();
    writeFile(install.path() / "printers",
              "LPT2 file spool/../Listing.prn\n"
              "LPT2 file ../escape.prn\n"
              "LPT1 file " +
                  escape +
                  "\n"
                  "LPT3 file elsewhere/linked.prn\n"
                  "LPT3 file .\n");
    Printers printers;
    printers.configure(install.path());
    // LPT2 has two lines: the refused second one leaves the first in force, and
    // spool/../Listing.prn comes down to a name inside.
    print(printers, 2, "inside");
    EXPECT_EQ(contents(install.path() / "Listing.prn"), "inside");
    // With a table present, LPT1 does not fall back to LPT1.PRN when its line is refused.
    EXPECT_EQ(printers.port(1).status(), printer_status::kSwitchedOff);
    EXPECT_EQ(printers.port(3).status(), printer_status::kSwitchedOff);
    EXPECT_TRUE(fs::is_empty(outside.path()));
    EXPECT_FALSE(fs::exists(install.path().parent_path() / "escape.prn"));
}

}  // namespace
}  // namespace vtx
