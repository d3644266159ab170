/*
 * Turns a graph choice into a record window and an open window into graph points.
 * StoredGraphWindow only copies and maps settings. ReadStoredGraphPoints either samples a long
 * range record by record or takes one page, and both ways add their points through addRecord.
 * Last, it cuts the list of channel names down to the channels drawn.
 */
#include "display/stored_graph_points.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "forms/forms_parts.h"
#include "storage/record_text.h"
#include "support/strings.h"

namespace vtx {

WindowSettings StoredGraphWindow(const GraphChoice& choice) {
    WindowSettings settings;
    settings.cardType = choice.cardType;
    settings.card = choice.card;
    settings.use = WindowUse::Graph;
    // The present choice outranks the between choice when both are set.
    settings.range = choice.present   ? WindowRange::Newest
                     : choice.between ? WindowRange::InitialToFinal
                                      : WindowRange::ToNewest;
    settings.pageSize = choice.points;
    settings.startChannel = choice.start;
    settings.channelsPerPage = choice.channels;
    settings.cumulative = choice.cumulative;
    settings.initialDate = choice.initialDate;
    settings.initialTime = choice.initialTime;
    settings.finalDate = choice.finalDate;
    settings.finalTime = choice.finalTime;
    return settings;
}

namespace {

double storedValue(const PageRecord& record, int channel) {
    double value = 0;
    // Channels count from 1 and the list from 0. Channel 0 would wrap to a huge index and fail the
    // bounds check, so a channel outside the list gives NaN, as does text that is not a number.
    const std::size_t index = static_cast<std::size_t>(channel - 1);
    if (index < record.Channels.size() && ReadStoredNumber(record.Channels[index], value)) {
        return value;
    }
    return std::nan("");
}

void addRecord(GraphPoints& points, const RecordWindow& window, const PageRecord& record) {
    std::vector<double> point;
    for (int k = 0; k < points.channels(); ++k) {
        point.push_back(storedValue(record, window.startChannel + k));
    }
    // The last argument numbers the points 1, 2, 3 in the order they are added; it is not the
    // record's place in the file.
    points.add(point, record.Date, record.Time, points.count() + 1);
}

// The records of a range longer than the points, one every (records - 1) /
// (points - 1), the last point the last record. A running total needs every
// record, so a cumulative graph takes the first page instead.
bool sampleRange(FormsParts& system, RecordWindow& window, int points, GraphPoints& out) {
    const std::int32_t records = window.last - window.origin + 1;
    // With 101 records and 11 points the step is 10 and the offsets run 0, 10, up to 100. The
    // caller samples only when there are more records than points, so the step exceeds 1 and no
    // record is taken twice.
    const double step = static_cast<double>(records - 1) / (points - 1);
    const std::int32_t first = window.first;
    const int pageSize = window.settings.pageSize;
    // A page of one record makes each read fetch just the record at window.first. Both changed
    // fields are put back after the loop, which a failed read leaves through its condition and not
    // by returning.
    window.settings.pageSize = 1;
    bool read = true;
    for (int i = 0; i < points && read; ++i) {
        window.first = window.origin + static_cast<std::int32_t>(std::lround(i * step));
        RecordPage page;
        read = ReadRecordPage(system, window, page);
        if (read && !page.records.empty()) {
            if (i == 0) {
                out.names = std::move(page.names);
            }
            addRecord(out, window, page.records.front());
        }
    }
    window.first = first;
    window.settings.pageSize = pageSize;
    return read;
}

}  // namespace

// The window's points; false when the review ends (reported).
bool ReadStoredGraphPoints(FormsParts& system, RecordWindow& window, const GraphChoice& choice,
                           GraphPoints& points) {
    // The window may have fewer channels than were asked for, so the smaller number decides how
    // many values each point has.
    points = GraphPoints(std::min(choice.channels, window.channelCount));
    const std::int32_t records = window.last - window.origin + 1;
    // A range of 50 records with 100 points takes the page branch, as there is nothing to thin
    // out.
    if (choice.between && !choice.cumulative && records > choice.points) {
        if (!sampleRange(system, window, choice.points, points)) {
            return false;
        }
    } else {
        RecordPage page;
        if (!ReadRecordPage(system, window, page)) {
            return false;
        }
        for (const PageRecord& record : page.records) {
            addRecord(points, window, record);
        }
        points.names = std::move(page.names);
    }
    std::vector<std::string> shown;
    for (int k = 0; k < points.channels(); ++k) {
        // The names read cover the channels from 1, so with a start channel of 3 the first name
        // shown is at index 2.
        const std::size_t index = static_cast<std::size_t>(window.startChannel - 1 + k);
        shown.push_back(index < points.names.size() ? TrimBoth(points.names[index]) : "");
    }
    points.names = std::move(shown);
    return true;
}

}  // namespace vtx
