/*
 * Carries the program's printer output from numbered ports to spool files, devices, the lp command
 * or PDF documents. Printers::configure reads the table in the installation directory and attaches
 * a sink to each port that a usable line names; PrinterPort::send then passes bytes on while
 * status() reports ready. Sinks open their target at the first write of a job and let go of it in
 * finishJob, which also clears a failure. PDF output is a chain: one sink collects the job, and
 * another stores or prints the finished document.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>

#include "platform/pdf_pages.h"
#include "platform/printed_pages.h"
#include "platform/process.h"

namespace vtx {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTableName = "Printers";
constexpr std::string_view kDefaultSpoolFile = "LPT1.PRN";
constexpr int kDefaultPort = 1;
// Counts only when open() creates a spool file, and the process's umask still applies.
constexpr int kFileMode = 0644;

struct PortName {
    std::string_view word;
    int port;
};
constexpr PortName kPortNames[] = {{"LPT1", 1}, {"LPT2", 2}, {"LPT3", 3}};

struct KindName {
    std::string_view word;
    PrinterAssignment::Kind kind;
};
// PdfLp has no word of its own: parsePrinterLine picks it when "lp" follows "pdf".
constexpr KindName kKindNames[] = {
    {"file", PrinterAssignment::Kind::File},
    {"device", PrinterAssignment::Kind::Device},
    {"lp", PrinterAssignment::Kind::Lp},
    {"pdf", PrinterAssignment::Kind::PdfDirectory},
};

// Words of different length are never equal. The casts matter because std::tolower is undefined
// for negative char values other than EOF.
bool sameWord(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits off the first word; `text` keeps what follows it.
std::string_view takeWord(std::string_view& text) {
    // Trimming both ends also drops the carriage return that a CRLF table leaves on each line.
    // Blank text gives an empty word, which is what ends the loop in words().
    text = trimmed(text);
    const auto end = std::ranges::find_if(text, isBlank);
    const std::string_view word(text.begin(), end);
    text.remove_prefix(word.size());
    return word;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    for (std::string_view word = takeWord(text); !word.empty(); word = takeWord(text)) {
        result.emplace_back(word);
    }
    return result;
}

// Writes that raise SIGPIPE when the reader has gone: the signal would end
// the program, so it is held back and taken out again, leaving only EPIPE.
ssize_t writeWithoutBrokenPipeSignal(int fd, const char* data, std::size_t size) {
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    sigset_t pendingBefore;
    // A SIGPIPE that was already pending belongs to someone else, so it is noted here and left
    // pending below.
    sigpending(&pendingBefore);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !sigismember(&pendingBefore, SIGPIPE)) {
        // The zero timeout makes sigtimedwait take the pending signal and return at once. It has
        // to happen before the old mask comes back, or the signal would be delivered then.
        const timespec now{};
        sigtimedwait(&brokenPipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The calls after write() may change errno, and writeAll decides by it whether to retry, stall
    // or fail.
    errno = error;
    return written;
}

// Stalled means the descriptor would block for now, with part of the bytes possibly taken; Failed
// is any other error except an interrupted write, which is retried.
enum class WriteEnd { Done, Stalled, Failed };

// Writes all it can; `taken` counts the bytes the descriptor accepted.
WriteEnd writeAll(int fd, std::string_view bytes, std::size_t& taken) {
    taken = 0;
    while (taken < bytes.size()) {
        const ssize_t written =
            writeWithoutBrokenPipeSignal(fd, bytes.data() + taken, bytes.size() - taken);
        if (written > 0) {
            taken += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return WriteEnd::Stalled;
        } else {
            return WriteEnd::Failed;
        }
    }
    return WriteEnd::Done;
}

// A spool file or a device, opened per job. Opening without blocking lets a
// device that is not ready say so (EAGAIN) instead of stopping the program.
class AppendSink : public PrinterSink {
  public:
    AppendSink(fs::path path, bool create) : path_(std::move(path)), create_(create) {}
    ~AppendSink() override { closeFile(); }
    AppendSink(const AppendSink&) = delete;
    AppendSink& operator=(const AppendSink&) = delete;

    // Opens the file at the job's first write and keeps it open for the later ones. After a
    // failure nothing more is accepted until finishJob, so the rest of a broken job is not
    // appended to its beginning.
    std::size_t write(std::string_view bytes) override {
        if (failed_ || !openFile()) {
            failed_ = true;
            return 0;
        }
        std::size_t taken = 0;
        // A stall is no failure: the sink stays ready, and the short count tells the caller which
        // bytes to offer again.
        failed_ = writeAll(fd_, bytes, taken) == WriteEnd::Failed;
        return taken;
    }
    bool ready() const override { return !failed_; }
    void finishJob() override {
        closeFile();
        failed_ = false;
    }

  private:
    bool openFile() {
        if (fd_ < 0) {
            // O_APPEND puts each job after what the file already holds, and O_NOCTTY keeps a
            // terminal device from becoming the controlling terminal. O_CREAT is left out for
            // devices, so a missing device path fails instead of becoming an ordinary file.
            const int flags =
                O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (create_ ? O_CREAT : 0);
            fd_ = ::open(path_.c_str(), flags, kFileMode);
        }
        return fd_ >= 0;
    }
    void closeFile() {
        if (fd_ >= 0) {
            ::close(fd_);
            // The -1 makes a second close harmless, as when the destructor runs after finishJob,
            // and has the next write open the path anew.
            fd_ = -1;
        }
    }

    fs::path path_;
    bool create_;
    int fd_ = -1;
    bool failed_ = false;
};

// One lp per job, reading the job from a pipe; lp's own chatter would land on
// the operator's screen, so it is discarded.
class LpSink : public PrinterSink {
  public:
    explicit LpSink(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}
    ~LpSink() override { endLp(); }
    LpSink(const LpSink&) = delete;
    LpSink& operator=(const LpSink&) = delete;

    std::size_t write(std::string_view bytes) override {
        if (failed_ || !startLp()) {
            failed_ = true;
            return 0;
        }
        std::size_t taken = 0;
        // Unlike in AppendSink, a stall counts as a failure here too.
        failed_ = writeAll(pipe_, bytes, taken) != WriteEnd::Done;
        return taken;
    }
    bool ready() const override { return !failed_; }
    void finishJob() override {
        endLp();
        failed_ = false;
    }

  private:
    bool startLp() {
        if (lp_ >= 0) {
            return true;
        }
        int ends[2];
        // Close-on-exec keeps the write end out of started programs. If lp inherited a copy, it
        // would never see the end of its own input.
        if (pipe2(ends, O_CLOEXEC) != 0) {
            return false;
        }
        ProgramStart start{{"lp"}, ends[0], true};
        start.argv.insert(start.argv.end(), arguments_.begin(), arguments_.end());
        // The parent's copy of the read end is closed right after the start, whether it worked or
        // not. With that copy open, a write after lp had quit would fill the pipe and block
        // instead of failing with EPIPE.
        lp_ = startProgram(start);
        ::close(ends[0]);
        if (lp_ < 0) {
            ::close(ends[1]);
            return false;
        }
        pipe_ = ends[1];
        return true;
    }
    // The order matters: lp sees the end of the job only when the write end closes, so waiting
    // first could wait forever.
    void endLp() {
        if (pipe_ >= 0) {
            ::close(pipe_);
            pipe_ = -1;
        }
        if (lp_ >= 0) {
            waitForProgram(lp_);
            lp_ = -1;
        }
    }

    std::vector<std::string> arguments_;
    int lp_ = -1;
    int pipe_ = -1;
    bool failed_ = false;
};

// Collects a job and hands it on as a PDF document when it ends.
class PdfSink : public PrinterSink {
  public:
    explicit PdfSink(std::unique_ptr<PrinterSink> document) : document_(std::move(document)) {}

    // Takes everything at once, since nothing reaches the document sink before the job ends.
    std::size_t write(std::string_view bytes) override {
        job_.append(bytes);
        return bytes.size();
    }
    bool ready() const override { return document_->ready(); }
    void finishJob() override {
        const std::string pdf = PdfOfJob(ReadPrintedJob(job_));
        job_.clear();
        // A job that yields no PDF writes nothing, so a NumberedFileSink behind this one uses up
        // no number for it.
        if (!pdf.empty()) {
            document_->write(pdf);
        }
        document_->finishJob();
    }

  private:
    std::unique_ptr<PrinterSink> document_;
    std::string job_;
};

// Each job a new file in a directory; the directory is made at the first
// job.
class NumberedFileSink : public PrinterSink {
  public:
    explicit NumberedFileSink(fs::path directory) : directory_(std::move(directory)) {}

    std::size_t write(std::string_view bytes) override {
        // The name is chosen at the first write of a job and kept until finishJob drops the file,
        // so the next job looks for a new one.
        if (!file_) {
            file_ = nextFile();
        }
        return file_ ? file_->write(bytes) : 0;
    }
    void finishJob() override {
        if (file_) {
            file_->finishJob();
            file_.reset();
        }
    }

  private:
    static constexpr int kMostJobs = 9999;

    // Picks the lowest free number: with JOB0001.PDF and JOB0003.PDF present, the next job becomes
    // JOB0002.PDF. Gives null when all the numbers are in use, and write() then accepts nothing.
    std::unique_ptr<PrinterSink> nextFile() const {
        std::error_code error;
        fs::create_directories(directory_, error);
        for (int job = 1; job <= kMostJobs; ++job) {
            std::string name = std::to_string(job);
            // Pads to four digits, so 7 becomes JOB0007.PDF. The limit of 9999 keeps the unsigned
            // subtraction from wrapping.
            name = "JOB" + std::string(4 - name.size(), '0') + name + ".PDF";
            const fs::path path = directory_ / name;
            if (!fs::exists(path, error)) {
                return makeFileSink(path);
            }
        }
        return nullptr;
    }

    fs::path directory_;
    std::unique_ptr<PrinterSink> file_;
};

std::optional<int> portNumber(std::string_view word) {
    for (const PortName& name : kPortNames) {
        if (sameWord(word, name.word)) {
            return name.port;
        }
    }
    return std::nullopt;
}

std::optional<PrinterAssignment::Kind> kindOf(std::string_view word) {
    for (const KindName& name : kKindNames) {
        if (sameWord(word, name.word)) {
            return name.kind;
        }
    }
    return std::nullopt;
}

// The spool file a table NAME stands for, when it lies inside the
// installation directory (after following any links already there).
std::optional<fs::path> spoolFileInside(const fs::path& installDir, const std::string& name) {
    const fs::path relative(name);
    // Joining a path that has a root could replace the installation directory instead of extending
    // it.
    if (relative.has_root_path()) {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path root = fs::weakly_canonical(installDir, error);
    if (error) {
        return std::nullopt;
    }
    // The weak form resolves the part that exists and normalizes the rest, so a spool file that is
    // yet to be created passes too.
    const fs::path target = fs::weakly_canonical(root / relative, error);
    if (error) {
        return std::nullopt;
    }
    // For the root /opt/app, the name "a/../../b" resolves to /opt/b, which is "../b" from the
    // root and is refused. A result of "." is the installation directory itself, which can't be a
    // target either.
    const fs::path inside = target.lexically_relative(root);
    if (inside.empty() || inside == "." || *inside.begin() == "..") {
        return std::nullopt;
    }
    return target;
}

// The installation's file of that name, matched without regard to case.
std::optional<fs::path> findInstallFile(const fs::path& installDir, std::string_view name) {
    std::error_code error;
    // A directory that can't be opened gives an empty iteration, and so no file.
    for (const fs::directory_entry& entry : fs::directory_iterator(installDir, error)) {
        if (entry.is_regular_file(error) && sameWord(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

// Gives null when a file or directory name leaves the installation directory; configure then
// leaves the port as it was.
std::unique_ptr<PrinterSink> sinkFor(const PrinterAssignment& assignment,
                                     const fs::path& installDir) {
    switch (assignment.kind) {
        case PrinterAssignment::Kind::File:
            if (const auto file = spoolFileInside(installDir, assignment.target)) {
                return makeFileSink(*file);
            }
            return nullptr;
        case PrinterAssignment::Kind::Device:
            return makeDeviceSink(assignment.target);
        case PrinterAssignment::Kind::Lp:
            return makeLpSink(assignment.arguments);
        case PrinterAssignment::Kind::PdfDirectory:
            if (const auto directory = spoolFileInside(installDir, assignment.target)) {
                return makePdfSink(makeNumberedFileSink(*directory));
            }
            return nullptr;
        case PrinterAssignment::Kind::PdfLp:
            return makePdfSink(makeLpSink(assignment.arguments));
    }
    return nullptr;
}

}  // namespace

// The first condition that holds wins, and the missing sink has to come first because the next
// test dereferences it. A budget of 0 reads as busy, while a negative one sets no limit.
std::uint8_t PrinterPort::status() const {
    using namespace printer_status;
    if (sink_ == nullptr) {
        return kSwitchedOff;
    }
    if (!sink_->ready()) {
        return kFault;
    }
    if (outOfPaper_) {
        return kOutOfPaper;
    }
    if (busy_ || budget_ == 0) {
        return kBusy;
    }
    return kReady;
}

std::size_t PrinterPort::send(std::string_view bytes) {
    if (status() != printer_status::kReady) {
        return 0;
    }
    if (budget_ >= 0) {
        // With a budget of 5, an offer of 8 bytes is cut to 5. If the sink takes them all, the
        // budget reaches 0 and the next send is turned away as busy.
        bytes = bytes.substr(0, std::min(bytes.size(), static_cast<std::size_t>(budget_)));
    }
    const std::size_t taken = sink_->write(bytes);
    if (budget_ >= 0) {
        budget_ -= static_cast<long>(taken);
    }
    return taken;
}

// Doesn't ask for status(), so a sink that has failed can still be closed and reset for the next
// job.
void PrinterPort::finishJob() {
    if (sink_ != nullptr) {
        sink_->finishJob();
    }
}

// Each takeWord shortens `line`, so the port must be read before the kind, and what is left is the
// target. "LPT2 lp -d office" gives port 2, kind Lp and the arguments "-d" and "office". A blank
// line has neither word and gives nothing.
std::optional<PrinterAssignment> parsePrinterLine(std::string_view line) {
    const std::optional<int> port = portNumber(takeWord(line));
    const std::optional<PrinterAssignment::Kind> kind = kindOf(takeWord(line));
    if (!port || !kind) {
        return std::nullopt;
    }
    PrinterAssignment assignment{*port, *kind, {}, {}};
    switch (*kind) {
        case PrinterAssignment::Kind::File:
            // The whole remainder is the name, so blanks inside it are kept.
            assignment.target = trimmed(line);
            return assignment.target.empty() ? std::nullopt : std::optional(assignment);
        case PrinterAssignment::Kind::Device:
            assignment.target = trimmed(line);
            return assignment.target.starts_with('/') ? std::optional(assignment) : std::nullopt;
        case PrinterAssignment::Kind::Lp:
            assignment.arguments = words(line);
            return assignment;
        case PrinterAssignment::Kind::PdfDirectory:
        case PrinterAssignment::Kind::PdfLp: {
            // Looks ahead on a copy, because `line` is still needed whole if the word isn't "lp":
            // "LPT1 pdf my jobs" names the directory "my jobs", while "LPT1 pdf lp -n 2" prints
            // through lp with two arguments.
            std::string_view rest = line;
            if (sameWord(takeWord(rest), "lp")) {
                assignment.kind = PrinterAssignment::Kind::PdfLp;
                assignment.arguments = words(rest);
                return assignment;
            }
            assignment.target = trimmed(line);
            return assignment.target.empty() ? std::nullopt : std::optional(assignment);
        }
    }
    return std::nullopt;
}

PrinterPort& Printers::port(int number) {
    // A number outside 1 to kPorts falls back to the default port, so the reference is always
    // valid.
    return number >= 1 && number <= kPorts ? ports_[number - 1] : ports_[kDefaultPort - 1];
}

void Printers::configure(const fs::path& installDir) {
    // Ports that the table doesn't name stay without a sink and report switched off.
    for (PrinterPort& printer : ports_) {
        printer.attach(nullptr);
    }
    const std::optional<fs::path> table = findInstallFile(installDir, kTableName);
    // Only a regular file is read: a pipe of that name would stall the start.
    std::error_code error;
    if (!table || !fs::is_regular_file(*table, error)) {
        // The default spool file serves only when there is no table; an empty table leaves the
        // ports switched off.
        port(kDefaultPort).attach(makeFileSink(installDir / kDefaultSpoolFile));
        return;
    }
    std::ifstream lines(*table);
    // Lines apply in order, so the last usable one for a port is attached last. Lines that don't
    // parse or give no sink are passed over.
    for (std::string line; std::getline(lines, line);) {
        const std::optional<PrinterAssignment> assignment = parsePrinterLine(line);
        if (!assignment) {
            continue;
        }
        if (auto sink = sinkFor(*assignment, installDir)) {
            port(assignment->port).attach(std::move(sink));
        }
    }
}

std::size_t MemorySink::write(std::string_view bytes) {
    bytes_.append(bytes);
    return bytes.size();
}

std::unique_ptr<PrinterSink> makeFileSink(const fs::path& path) {
    return std::make_unique<AppendSink>(path, true);
}

// Without creation, a path that doesn't exist fails at the first write, and the port then reports
// a fault until the job is finished.
std::unique_ptr<PrinterSink> makeDeviceSink(const fs::path& path) {
    return std::make_unique<AppendSink>(path, false);
}

std::unique_ptr<PrinterSink> makeLpSink(const std::vector<std::string>& lpArguments) {
    return std::make_unique<LpSink>(lpArguments);
}

// Takes ownership of the sink that is to receive the finished document.
std::unique_ptr<PrinterSink> makePdfSink(std::unique_ptr<PrinterSink> documentSink) {
    return std::make_unique<PdfSink>(std::move(documentSink));
}

std::unique_ptr<PrinterSink> makeNumberedFileSink(const fs::path& directory) {
    return std::make_unique<NumberedFileSink>(directory);
}

}  // namespace vtx
