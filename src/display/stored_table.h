#pragma once

#include <string>
#include <vector>

#include "storage/record_window.h"

namespace vtx {

struct FormsParts;

// The window the accepted "TabSet" texts ask for: "PA" with "S" from the
// initial date and time to the newest record (running totals with the
// cumulative option "Y"), "PA" with "I" between the initial and the final
// date and time, "PR" with "H" the newest page; six channels of fifteen
// records from the start channel.
WindowSettings StoredTableSettings(const std::vector<std::string>& texts);

// Shows the stored table "DisPas" of a window until Esc: the card's title
// name (with " (CUM)" for running totals, " PRESENT " for the newest page)
// and number, a page of records. From the initial date and time to the
// newest the arrows and pages move the window (Up and PgUp towards later
// records, Right towards higher channels); between initial and final it
// stays where it opened; the newest page is opened again every acquisition
// interval. False when the window could not be opened or read (reported).
bool RunStoredTable(FormsParts& system, const WindowSettings& settings);

}  // namespace vtx
