#pragma once

namespace vtx {

class System;

// The test index "DtName" in the program directory: fixed 8-byte records,
// records 1..9 the names of tests 1..9 (all blanks: no test), record 10 the
// current test number as signed-integer text.
inline constexpr int kTestIndexRecordLength = 8;
inline constexpr int kCurrentTestRecord = 10;
inline constexpr int kTests = 9;

// Blanks every name and makes the first test with a configuration file
// current, named "Initial"; "TestNum" is deleted. Without any configuration
// file the program cannot go on and ends.
void RebuildTestIndex(System& system);

// Start-up: takes the current test from "DtName", rebuilding the index when it
// is missing, names no test, or names one without a configuration file.
void SelectCurrentTest(System& system);

}  // namespace vtx
