#pragma once

namespace vtx {

struct StorageParts;

// Sets TodayCode, TodayText and MonthDir (DataDir + "ym" + yy + mm + "\")
// for today without making the directory: what start-up does, so that only
// a record written makes a month's directory.
void NameMonthDir(StorageParts& system);

// Sets TodayCode, TodayText and MonthDir (DataDir + "ym" + yy + mm + "\") for
// today, creating the month's directory when it does not exist yet. A
// directory that cannot be made is reported (Esc ends the program) and
// MonthDir becomes "C:\"; then, when drive C: is there, monitoring must stop
// and the answer is false.
[[nodiscard]] bool ResolveMonthDir(StorageParts& system);

// For an append whose data file is missing from MonthDir: when that is the
// month's directory found before, it is looked for again and made when it
// is gone (removed while the program runs). A failure says nothing here:
// the append reports the file it cannot open.
void RecheckMonthDir(StorageParts& system);

}  // namespace vtx
