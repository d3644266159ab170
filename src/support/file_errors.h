#pragma once

#include <array>
#include <cstdint>

#include "platform/disk.h"

namespace vtx {

// The program's file error numbers (the numbers its messages and callers test).
namespace file_error {
inline constexpr int kNone = 0;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDiskFull = 61;       // fewer bytes written than asked
inline constexpr int kPastEndOfFile = 62;  // fewer bytes read than asked
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kFileAccess = 75;
inline constexpr int kInvalidDrive = 77;
inline constexpr int kEmptyRecord = 83;  // a record must hold at least one byte
inline constexpr int kUnknown = 127;
}  // namespace file_error

// The error number for a DOS function error code 0..33; higher codes count as 33.
inline constexpr int kLastDosErrorCode = 33;
inline constexpr std::array<std::int16_t, kLastDosErrorCode + 1> kDosErrorNumbers = {
    0,  127, 53, 76, 78, 75, 52, 127, 127, 127, 127, 127, 127, 127, 127, 77, 75,
    74, 53,  64, 58, 61, 67, 62, 80,  81,  82,  83,  84,  73,  85,  86,  87, 127,
};

// The error number for a DOS critical-error code 0..13; higher codes count as 13.
inline constexpr int kLastCriticalErrorCode = 13;
inline constexpr std::array<std::int16_t, kLastCriticalErrorCode + 1> kCriticalErrorNumbers = {
    70, 68, 71, 57, 57, 57, 57, 72, 57, 27, 25, 57, 57, 127,
};

int DosErrorNumber(int dosCode);
int CriticalErrorNumber(int criticalCode);

// DOS 3.0 and later answer a refused access with code 5 and tell a sharing
// violation (extended error 32) or a lock violation (33) only through the
// extended-error query; the program files those as codes 31 and 30. The Disk
// reports the extended code itself, so the refinement applies to it directly.
int RefinedDosCode(int dosCode);

// The error number a disk fault stands for; 0 for no fault.
int FaultErrorNumber(DiskFault fault);

// The one shared file error number: every file, directory and disk service
// clears it on success and stores the mapped number on failure.
class FileErrors {
  public:
    // -1 while an error number is held, 0 otherwise.
    int FileErrorOccurred() const { return number_ != file_error::kNone ? -1 : 0; }
    int FileErrorNumber() const { return number_; }
    void SetFileErrorNumber(int number) { number_ = static_cast<std::int16_t>(number); }

  private:
    std::int16_t number_ = file_error::kNone;
};

}  // namespace vtx
