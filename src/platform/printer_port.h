#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

// Where the bytes sent to a parallel port end up.
class PrinterSink {
  public:
    virtual ~PrinterSink() = default;
    // Bytes taken; fewer than offered means the device stopped taking them.
    virtual std::size_t write(std::string_view bytes) = 0;
    // False once the device has failed; it takes no bytes until the job ends.
    virtual bool ready() const { return true; }
    // The end of a print job: a spooler gets the job, a device is let go, and
    // a failed device may be tried again by the next job.
    virtual void finishJob() {}
};

// The BIOS printer status byte.
namespace printer_status {
inline constexpr std::uint8_t kTimeOut = 0x01;
inline constexpr std::uint8_t kIoError = 0x08;
inline constexpr std::uint8_t kSelected = 0x10;
inline constexpr std::uint8_t kOutOfPaper = 0x20;
inline constexpr std::uint8_t kAcknowledge = 0x40;
inline constexpr std::uint8_t kNotBusy = 0x80;
inline constexpr std::uint8_t kReady = kNotBusy | kSelected;
// A switched-off printer: busy, not selected, and the BIOS gave up waiting.
inline constexpr std::uint8_t kSwitchedOff = kTimeOut;
// A selected printer that reports a fault and takes nothing.
inline constexpr std::uint8_t kFault = kSelected | kIoError;
// Selected but not taking bytes yet.
inline constexpr std::uint8_t kBusy = kSelected;
}  // namespace printer_status

// One parallel port. Without a sink it reports a printer that is switched off.
// Tests script it: busy, out of paper, and ports that take only part of a write.
// A port that is not ready takes no bytes.
class PrinterPort {
  public:
    void attach(std::unique_ptr<PrinterSink> sink) { sink_ = std::move(sink); }
    bool attached() const { return sink_ != nullptr; }

    std::uint8_t status() const;
    // Bytes the printer took.
    std::size_t send(std::string_view bytes);
    // Called when a print job is complete, finished or given up.
    void finishJob();

    // Scripting.
    void setBusy(bool busy) { busy_ = busy; }
    void setOutOfPaper(bool out) { outOfPaper_ = out; }
    // After this many more bytes the port stops taking them (busy); -1 = no limit.
    void acceptAtMost(long bytes) { budget_ = bytes; }

  private:
    std::unique_ptr<PrinterSink> sink_;
    bool busy_ = false;
    bool outOfPaper_ = false;
    long budget_ = -1;
};

// One line of the "Printers" table: "LPTn file NAME", "LPTn device /dev/...",
// "LPTn lp [lp options...]", "LPTn pdf DIRECTORY" or "LPTn pdf lp [lp
// options...]". Words are separated by blanks; the port and kind words (and
// the "lp" after "pdf") are read without regard to case. A file NAME, a
// device path and a DIRECTORY are the rest of the line; a device path must
// be absolute. A "pdf" port lays each job out as PDF pages: a new file
// "JOBnnnn.PDF" in the directory, or a job handed to lp.
struct PrinterAssignment {
    enum class Kind { File, Device, Lp, PdfDirectory, PdfLp };
    int port = 1;  // 1..3
    Kind kind = Kind::File;
    std::string target;                  // file NAME or device path
    std::vector<std::string> arguments;  // for lp
    friend bool operator==(const PrinterAssignment&, const PrinterAssignment&) = default;
};
std::optional<PrinterAssignment> parsePrinterLine(std::string_view line);

// LPT1..LPT3.
class Printers {
  public:
    static constexpr int kPorts = 3;
    PrinterPort& port(int number);  // 1..3; anything else gives LPT1

    // Reads the installation's "Printers" table (the name in any case); a line
    // that cannot be read is skipped, and so is a file NAME that would lie
    // outside the installation directory. Ports the table does not name have
    // no printer. Without a table, LPT1 prints to the file "LPT1.PRN" in the
    // installation directory.
    void configure(const std::filesystem::path& installDir);

  private:
    std::array<PrinterPort, kPorts> ports_;
};

// Sinks.
class MemorySink : public PrinterSink {
  public:
    std::size_t write(std::string_view bytes) override;
    const std::string& bytes() const { return bytes_; }

  private:
    std::string bytes_;
};

// Appends to a file, created when missing. It is opened at the first byte of
// a job and closed when the job ends.
std::unique_ptr<PrinterSink> makeFileSink(const std::filesystem::path& path);
// Appends to an existing device such as /dev/usb/lp0; never creates a file.
// A device that is not ready to take bytes takes fewer of them.
std::unique_ptr<PrinterSink> makeDeviceSink(const std::filesystem::path& path);
// Pipes to the lp command with the given arguments, run without a shell. One
// lp runs per job, so the spooler prints when the job ends. When lp cannot be
// started, or ends early, the sink fails for the rest of the job.
std::unique_ptr<PrinterSink> makeLpSink(const std::vector<std::string>& lpArguments);
// Keeps a job's bytes and, when the job ends, hands its pages as a PDF
// document to the next sink (a file or lp) as a job of its own. A job
// without a page hands on nothing.
std::unique_ptr<PrinterSink> makePdfSink(std::unique_ptr<PrinterSink> documentSink);
// A new file "JOBnnnn.PDF" (the first free number) in the directory, made
// when missing, for each job.
std::unique_ptr<PrinterSink> makeNumberedFileSink(const std::filesystem::path& directory);

}  // namespace vtx
