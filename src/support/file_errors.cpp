/*
 * Maps a disk fault to the program's error number through the two tables in the header. The
 * fault's kind selects the table, and only a DOS code is refined before its lookup.
 */
#include "support/file_errors.h"

namespace vtx {

namespace {

constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;
constexpr int kSharingViolationAsFiled = 31;
constexpr int kLockViolationAsFiled = 30;

}  // namespace

int DosErrorNumber(int dosCode) {
    // A negative code also takes the last entry, 127, so the index stays inside the table.
    if (dosCode < 0 || dosCode > kLastDosErrorCode) {
        dosCode = kLastDosErrorCode;
    }
    return kDosErrorNumbers[static_cast<std::size_t>(dosCode)];
}

int CriticalErrorNumber(int criticalCode) {
    if (criticalCode < 0 || criticalCode > kLastCriticalErrorCode) {
        criticalCode = kLastCriticalErrorCode;
    }
    return kCriticalErrorNumbers[static_cast<std::size_t>(criticalCode)];
}

int RefinedDosCode(int dosCode) {
    switch (dosCode) {
        // Code 32 goes through entry 31 to number 86, and 33 through entry 30 to 85; looked up
        // directly they would give 87 and 127.
        case kSharingViolation:
            return kSharingViolationAsFiled;
        case kLockViolation:
            return kLockViolationAsFiled;
        default:
            return dosCode;
    }
}

int FaultErrorNumber(DiskFault fault) {
    switch (fault.kind) {
        case DiskFault::Kind::Dos:
            return DosErrorNumber(RefinedDosCode(fault.code));
        case DiskFault::Kind::Critical:
            return CriticalErrorNumber(fault.code);
        case DiskFault::Kind::None:
            break;
    }
    return file_error::kNone;
}

}  // namespace vtx
