#pragma once

#include <string>
#include <vector>

namespace vtx {

struct CalcParts;
struct FormsParts;

// One named point of the loaded test.
struct NamedPoint {
    int cardType;  // 1..7
    int card;
    int slot;
    std::string name;  // blanks removed
    friend bool operator==(const NamedPoint&, const NamedPoint&) = default;
};

// Every point of the installed cards and every resultant, in card type,
// card and slot order, names without their blanks.
std::vector<NamedPoint> PointNamesOf(const CalcParts& system);

// The report of the first name two points share, without regard to case,
// comparing each card type with itself and the later ones; empty when every
// name is unique. Empty names take no part.
std::string DuplicatePointName(const std::vector<NamedPoint>& points);

// The check after a setup form changed names: the notice "XRefPtNm" while
// the names are compared, then the first duplicate reported.
void CheckPointNames(FormsParts& system);

}  // namespace vtx
