#pragma once

namespace vtx {

struct CalcParts;
struct FormsParts;
struct PrinterParts;
class PointListingSource;

// The installed cards and the resultants as the point listings read them.
PointListingSource PointListingSourceOf(const CalcParts& system);

// Display, Points: the listing settings ("PtListIn"), then on the screen the
// point names of up to four cards a page ("PtLst") or the detailed listing
// of twelve points a page ("PtLstFl"); PgDn and PgUp page, Esc goes back to
// the settings. "Printer" prints the listing on the setup's printer and
// comes back to the settings.
void RunPointsDisplay(FormsParts& system, PrinterParts& printer);

}  // namespace vtx
