#pragma once

namespace vtx {

class System;

// Loads the current test's General Information table into the program's
// settings: for now the data directory, the program directory's "DATA" + test
// digit, created when missing.
void LoadGeneralInformation(System& system);

}  // namespace vtx
