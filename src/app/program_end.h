#pragma once

namespace vtx {

// Thrown by EndProgram once the orderly end is done, and caught only where the
// program was started: the end never returns to the code that asked for it.
struct ProgramEnd {
    int status = 0;
};

}  // namespace vtx
