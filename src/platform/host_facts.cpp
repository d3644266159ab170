/*
 * Asks the operating system for free physical memory and the stack limit, and puts them with fixed
 * DOS figures into one HostFacts.
 */
#include "platform/host_facts.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace vtx {

namespace {

constexpr std::int64_t kLongMax = 0x7FFF'FFFF;
// The operating system answers DOS calls as a DOS 5.0 would.
constexpr int kReportedDosVersion = 500;

std::int64_t availableMemory() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a figure it cannot give; that counts as the cap, not as no memory.
    if (pages < 0 || pageSize < 0) {
        return kLongMax;
    }
    return std::min<std::int64_t>(static_cast<std::int64_t>(pages) * pageSize, kLongMax);
}

std::int64_t stackLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kLongMax;
    }
    return std::min<std::int64_t>(static_cast<std::int64_t>(limit.rlim_cur), kLongMax);
}

}  // namespace

HostFacts measureHost() {
    // The values fill the members in declared order.
    return HostFacts{availableMemory(), stackLimit(), kReportedDosVersion, "C:\\VANTRIX.EXE", 7};
}

}  // namespace vtx
