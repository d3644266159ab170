/*
 * Decides at start-up which test is current, from record 10 of "DtName", and makes that file anew
 * when it cannot be used. The choice ends up in TestNumber and TestDigit, which are set together.
 * A rebuild relies on the "Data.Dt" files alone: the lowest numbered one present becomes the
 * current test, and with none the program ends.
 */
#include "app/test_index.h"

#include <string>

#include "app/end_program.h"
#include "app/system.h"
#include "support/messages/message_table.h"
#include "support/number_text.h"
#include "support/strings.h"

namespace vtx {

namespace {

std::string indexPath(const System& system) {
    return system.global.ProgramDir + "DtName";
}

std::string configurationPath(const System& system, int test) {
    return system.global.ProgramDir + "Data.Dt" + std::to_string(test);
}

void makeCurrent(System& system, int test) {
    system.global.TestNumber = test;
    system.global.TestDigit = std::to_string(test);
}

[[noreturn]] void endWith(System& system, int acquireMessage) {
    EndWithMessage(system, MessageText(MessageModule::Acquire, acquireMessage));
}

}  // namespace

// The first test whose configuration file is there; 0 when none is.
int firstConfiguredTest(System& system) {
    // The lowest number wins: with only "Data.Dt3" and "Data.Dt7" present the result is 3.
    for (int test = 1; test <= kTests; ++test) {
        if (system.files.FileExists(configurationPath(system, test))) {
            return test;
        }
    }
    return 0;
}

void RebuildTestIndex(System& system) {
    FileServices& files = system.files;
    // Without any configuration the run ends; the index, and the test names
    // in it, stay as they were for the configuration brought back.
    const int first = firstConfiguredTest(system);
    if (first == 0) {
        endWith(system, 5);
    }
    const std::string path = indexPath(system);
    // A negative handle means the open failed. The file is then created and opened once more, and
    // a second failure ends the run.
    int handle = files.OpenFile(path);
    if (handle < 0) {
        files.CreateEmptyFile(path);
        handle = files.OpenFile(path);
    }
    if (handle < 0) {
        endWith(system, 4);
    }
    // The blanks go in first, as they cover records 1..9 including the one that then receives
    // "Initial". Record 10 lies outside the loop and is written separately.
    const std::string blank(kTestIndexRecordLength, ' ');
    for (int record = 1; record <= kTests; ++record) {
        files.WriteRecord(handle, record, blank);
    }
    files.WriteRecord(handle, kCurrentTestRecord, PadRight(StrInt(first), kTestIndexRecordLength));
    files.WriteRecord(handle, first, PadRight("Initial", kTestIndexRecordLength));
    files.CloseFile(handle);
    makeCurrent(system, first);
    const std::string testList = system.global.ProgramDir + "TestNum";
    // With "TestNum" gone, LoadTestList builds the list again from the new "DtName", so no old
    // names survive in it.
    if (files.FileExists(testList)) {
        files.DeleteFile(testList);
    }
}

void SelectCurrentTest(System& system) {
    FileServices& files = system.files;
    const std::string path = indexPath(system);
    const int handle = files.OpenFile(path);
    if (handle >= 0) {
        std::string record(kTestIndexRecordLength, ' ');
        // A record that cannot be read counts as 0 and leads to the same rebuild as a number
        // outside 1..9.
        const long test =
            files.ReadRecord(handle, kCurrentTestRecord, record) ? DigitsToLong(record) : 0;
        // Closed before any rebuild, which opens the same file again.
        files.CloseFile(handle);
        if (test > 0 && test < 10) {
            makeCurrent(system, static_cast<int>(test));
            // The number is already current here, but a rebuild replaces it with the first test
            // that has a configuration file.
            if (!files.FileExists(configurationPath(system, static_cast<int>(test)))) {
                RebuildTestIndex(system);
            }
        } else {
            ShowMessage(system, "Recreating DtName and TestNum files. ", message_kind::kNotice);
            RebuildTestIndex(system);
        }
        return;
    }
    ShowMessage(system, "The DtName file has not been found. Creating a new file.",
                message_kind::kNotice);
    RebuildTestIndex(system);
}

}  // namespace vtx
