#pragma once

#include <string>

namespace vtx {

struct GeneralSettings;

// The date ("mm/dd/yy") and time ("hh:mm:ss") a picture is named by: now
// for real-time and present graphs, the range's start for stored ones.
struct PictureMoment {
    std::string date;
    std::string time;
};

// The picture of a graph in the graphics directory (the screen directory
// while that is blank): the card letter, the kind letter ("I" real-time,
// "S" stored, "P" present), the month as a letter from "A", the day, the
// hour as a letter from "A", the minutes and ".PCX"; for a month that is no
// number the month, day and hour as they are written.
std::string GraphPicturePath(const GeneralSettings& settings, int cardType, char kind,
                             const PictureMoment& moment);

}  // namespace vtx
