/*
 * Maps DOS error codes, critical error codes and disk faults to the program's file error numbers,
 * and checks the holder that keeps the latest number.
 */
#include "support/file_errors.h"

#include <gtest/gtest.h>

namespace vtx {
namespace {

struct CodeCase {
    int code;
    int number;
};

// Code 0 stays 0, meaning no error. Codes without a number of their own, including -1 and 80, give
// 127.
constexpr CodeCase kDosCodes[] = {
    {0, 0},   {1, 127},  {2, 53},   {3, 76},   {4, 78},   {5, 75},   {6, 52},   {7, 127},
    {8, 127}, {9, 127},  {10, 127}, {11, 127}, {12, 127}, {13, 127}, {14, 127}, {15, 77},
    {16, 75}, {17, 74},  {18, 53},  {19, 64},  {20, 58},  {21, 61},  {22, 67},  {23, 62},
    {24, 80}, {25, 81},  {26, 82},  {27, 83},  {28, 84},  {29, 73},  {30, 85},  {31, 86},
    {32, 87}, {33, 127}, {34, 127}, {80, 127}, {-1, 127},
};

// Here 0 is a real error and gives 70, so a critical code must not be tested against zero for
// success.
constexpr CodeCase kCriticalCodes[] = {
    {0, 70}, {1, 68},  {2, 71},  {3, 57},  {4, 57},   {5, 57},   {6, 57},    {7, 72},   {8, 57},
    {9, 27}, {10, 25}, {11, 57}, {12, 57}, {13, 127}, {14, 127}, {255, 127}, {-3, 127},
};

TEST(FileErrorNumbers, DosFunctionErrorsMapByTheTable) {
    for (const CodeCase& c : kDosCodes) {
        EXPECT_EQ(DosErrorNumber(c.code), c.number) << "DOS code " << c.code;
    }
}

TEST(FileErrorNumbers, CriticalErrorsMapByTheTable) {
    for (const CodeCase& c : kCriticalCodes) {
        EXPECT_EQ(CriticalErrorNumber(c.code), c.number) << "critical code " << c.code;
    }
}

struct FaultCase {
    DiskFault fault;
    int number;
};

TEST(FileErrorNumbers, DiskFaultsMapThroughTheirTable) {
    // The kind of fault picks the table, so equal codes can give different numbers. Faults also
    // differ from the plain DOS table: code 32 gives 86 here but 87 there, and 33 gives 85 instead
    // of 127.
    const FaultCase cases[] = {
        {DiskFault{}, 0},
        {DiskFault::critical(critical_error::kDriveNotReady), 71},
        {DiskFault::critical(critical_error::kWriteProtected), 70},
        {DiskFault::dos(dos_error::kInvalidDrive), 77},
        {DiskFault::dos(dos_error::kFileNotFound), 53},
        {DiskFault::dos(dos_error::kAccessDenied), 75},
        // Sharing and lock violations as DOS 3 refines a refused access.
        {DiskFault::dos(32), 86},
        {DiskFault::dos(33), 85},
    };
    for (const FaultCase& c : cases) {
        EXPECT_EQ(FaultErrorNumber(c.fault), c.number)
            << "kind " << static_cast<int>(c.fault.kind) << " code " << c.fault.code;
    }
}

TEST(FileErrors, OccurredIsMinusOneWhileANumberIsHeld) {
    FileErrors errors;
    EXPECT_EQ(errors.FileErrorOccurred(), 0);
    errors.SetFileErrorNumber(62);
    EXPECT_EQ(errors.FileErrorOccurred(), -1);
    EXPECT_EQ(errors.FileErrorNumber(), 62);
    // Setting 0 is what clears the error; asking whether one occurred leaves the number in place.
    errors.SetFileErrorNumber(0);
    EXPECT_EQ(errors.FileErrorOccurred(), 0);
}

}  // namespace
}  // namespace vtx
