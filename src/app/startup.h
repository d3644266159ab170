#pragma once

#include <string>

namespace vtx {

class System;

// Start-up, from the machine checks to the initialised cards. False when a
// check of the machine ended the run before anything was touched.
bool StartUp(System& system);

// The program directory from the program's own path: the current drive is put
// in front of a path without one, the file name is dropped, and an invalid
// drive gives "C:\".
std::string ProgramDirFromPath(System& system, std::string path);

}  // namespace vtx
