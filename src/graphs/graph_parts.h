#pragma once

#include <string_view>

#include "graphs/graph_fonts.h"
#include "graphs/graph_settings.h"
#include "graphs/menu_backing_store.h"
#include "support/services.h"

namespace vtx {

// What a graphics screen holds while graphs are shown: the graph settings
// record, the two graph fonts and the pixels saved under a pull-down menu.
struct GraphParts : virtual Services {
    GraphParts(Machine& machine, std::string_view commandLine) : Services(machine, commandLine) {}

    GraphSettings graph;
    GraphFonts fonts;
    MenuBackingStore menuBacking;
};

}  // namespace vtx
