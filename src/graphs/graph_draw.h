#pragma once

#include <string>

#include "graphs/graph_points.h"

namespace vtx {

struct GraphParts;
class GraphSettings;

// What a redraw code asks for: codes -1 and -3, and those below -1000, draw
// everything; -2 and -4, and -500 to -999, the data area; -5 to -7 the data
// area and the legend.
enum class GraphRedraw { Everything, Data, DataAndLegend };
GraphRedraw RedrawOfCode(int code);

// The plot area of the screen mode code (entries 37 to 40) while entry 37
// is still 0.
void SetPlotArea(GraphSettings& settings);

// Scales the Y axis to the points unless the range is fixed (entry 18):
// the margins, then the nice-number rounding; a fixed range is opened when
// its limits are equal and swapped when inverted. True when the limits
// changed.
bool ScaleGraph(GraphSettings& settings, const GraphPoints& points);

// The X-axis format the labels use: entry 59, or for 3 and 4 the largest
// unit in which the first and last points differ (whole dates compared).
int XAxisFormatOf(const GraphSettings& settings, const GraphPoints& points);

// The short label of a point in the format: "dd:hh", "hh:mm" or "mm:ss".
std::string ShortTimeLabel(int format, const std::string& date, const std::string& time);

// Draws the graph on the graphics screen: everything (title, frame, axes,
// labels, legend, data) or what the redraw asks for. A title line over 23
// characters reports GRAPH 1, more than six channels GRAPH 5.
void DrawGraph(GraphParts& parts, const GraphPoints& points, GraphRedraw redraw);

}  // namespace vtx
