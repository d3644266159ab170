#pragma once

namespace vtx {

class System;

// Sets TodayCode, TodayText and MonthDir (DataDir + "ym" + yy + mm + "\") for
// today, creating the month's directory when it does not exist yet.
void ResolveMonthDir(System& system);

}  // namespace vtx
