#pragma once

#include <cstdint>
#include <string>

namespace vtx {

// What start-up checks about the machine before it touches anything: memory,
// the operating system's version, and where the program file is. Measured on
// the host, or set by a test.
struct HostFacts {
    std::int64_t freeMemory = 0;  // bytes the program could still allocate
    std::int64_t stackRoom = 0;   // bytes of stack that could still be allocated
    int dosVersion = 0;           // version x 100
    std::string programPath;      // DOS path of the running program file
    // The display adapter code the video probe reports. A terminal shows
    // colour text and can show EGA/VGA graphics, so it reports a VGA colour
    // display (7).
    int videoAdapter = 7;
};

// The host's figures: available memory and the stack limit, capped at what a
// 32-bit count holds. The program file is "VANTRIX.EXE" in the root of C:,
// which the disk maps to the installation directory.
HostFacts measureHost();

}  // namespace vtx
