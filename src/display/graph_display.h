#pragma once

namespace vtx {

struct FormsParts;
struct GraphParts;
struct PrinterParts;

// Display, Real Time, Graph: the graph chosen from the names of
// "GraphR.Nm", its settings ("GphSetI") and the real-time graph, which adds
// the instant values of every completed cycle and scrolls; back to the form
// after the graph, until Esc. The parts are one program's; Ctrl-P and Ctrl-B
// print on its printer.
void RunRealTimeGraph(FormsParts& system, GraphParts& graphs, PrinterParts& printer);

// Display, Storage, Graph: the same with "GraphP.Nm" and "GphSet", the
// points read through the record window.
void RunStoredGraph(FormsParts& system, GraphParts& graphs, PrinterParts& printer);

}  // namespace vtx
