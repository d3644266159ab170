/*
 * Points the data directory at the current test and creates it when missing; with test digit 1 the
 * path ends in "DATA1\", while the directory calls take it without the backslash.
 */
#include "forms/general_information.h"

#include "shell/system.h"

namespace vtx {

void LoadGeneralInformation(System& system) {
    GlobalState& global = system.global;
    global.DataDir = global.ProgramDir + "DATA" + global.TestDigit + "\\";
    if (system.files.CountDirs(global.ProgramDir + "DATA" + global.TestDigit) == 0) {
        system.files.MakeDir(global.ProgramDir + "DATA" + global.TestDigit);
    }
}

}  // namespace vtx
