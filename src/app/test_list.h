#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vtx {

class System;

// The list of tests: "TestNum" holds the names in the order the list shows
// them (8-byte records 1..n), "DtName" the name of test k in record k (see
// app/test_index.h). Both are written through a temporary file and a rename.

// The names of the list, from "TestNum". A missing or empty "TestNum" is
// rebuilt from the names in "DtName"; with no names there either the list is
// "Initial", put in the record of the current test (a missing "DtName" is
// made and reported). DtName is never touched while it names tests.
std::vector<std::string> LoadTestList(System& system);

// Enter on a name: the test whose "DtName" record holds it becomes current
// and record 10 says so. False (after saying why) when none does.
bool SelectTest(System& system, std::string_view name);

// Setup, Test Name: the list with Enter, Ins and Del; a test that becomes
// current is loaded whole.
void RunTestList(System& system);

// Every file matching the pattern copied to the name whose last character is
// the target's last character; the number copied. None matching, or a copy
// that fails: "Copy Error in file" + the path + "." and ReplyFlag "Y".
int CopyTestFiles(System& system, std::string_view sourcePattern, std::string_view target);

// Deletes the data tree of test `digit`: the data base (DataDir without its
// test digit) + the digit, its files and those of its sub-directories one
// level down, and the directory itself when asked. Nothing but a digit 1..9
// under the data base, never the program directory, is touched; false when
// refused.
bool DeleteDataTree(System& system, char digit, bool removeDirectory);

}  // namespace vtx
