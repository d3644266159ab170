#pragma once

#include <string>

namespace vtx {

struct GlobalState;
class PointListingSource;

// The detailed point listing of every installed card, by card, as a CSV
// table: a header row, then one row per slot with the listing's eleven texts
// (name, card, constant, operator, units, offset, range key, low and high
// value, processing key, interval), blanks trimmed and in UTF-8. The header
// alone when no card is installed.
std::string PointListingCsv(GlobalState& global, const PointListingSource& source);

}  // namespace vtx
