#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vtx {

struct Services;
struct UiParts;

// The two kinds of graph: real-time (settings "name.GR#", names in
// "GraphR.Nm#") and stored-data (".GP#", "GraphP.Nm#").
enum class GraphKind { RealTime, Stored };

// The graph's settings file in the program directory: name + ".GR" or ".GP"
// + the test digit.
std::string GraphSettingsPath(const Services& system, GraphKind kind, std::string_view name);

// The kind's name file in the program directory.
std::string GraphNameFilePath(const Services& system, GraphKind kind);

// The names of the kind's list, in file order; a name file that cannot be
// read or starts blank is written again with the one name "Initial".
std::vector<std::string> LoadGraphNames(Services& system, GraphKind kind);

// The kind's name list in the pick list 10 columns right of the cursor:
// Enter chooses a name, Ins adds one with a copy of the settings below it,
// Del removes one with its settings file. The chosen name, or none.
std::optional<std::string> PickGraphName(UiParts& system, GraphKind kind);

}  // namespace vtx
