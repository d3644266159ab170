#pragma once

#include "display/graph_form.h"
#include "graphs/graph_points.h"
#include "storage/record_window.h"

namespace vtx {

struct FormsParts;

// The record window of a stored graph: a page of points from the initial
// date and time (key "S"), the range between the initial and the final
// ones ("I"), or the newest records ("PR"), the channels from the start.
WindowSettings StoredGraphWindow(const GraphChoice& choice);

// The points of an open window with the names of their channels: a range
// ("I") of more records than points is sampled evenly, the first and the
// last record always among them; otherwise the window's page, one record a
// point. A running total needs every record, so a cumulative graph takes
// the page. False when the review ends (reported).
bool ReadStoredGraphPoints(FormsParts& system, RecordWindow& window, const GraphChoice& choice,
                           GraphPoints& points);

}  // namespace vtx
