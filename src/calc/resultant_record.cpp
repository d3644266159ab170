/*
 * Gathers the names and full values of the sixteen resultants, each with a marker for its channel
 * use, and hands them to AppendRecord as one record.
 */
#include "calc/resultant_record.h"

#include "acquisition/channel_use.h"
#include "calc/calc_parts.h"

namespace vtx {

namespace {

CardContents resultantContents(const CalcParts& system) {
    CardContents contents;
    // Both lists grow in the same step, so equal positions belong to the same resultant.
    for (int k = 1; k <= ResultantTables::kCount; ++k) {
        const Resultant& result = system.resultants.Results.at(k);
        const int state = ChannelUse(system.cards, system.settings, "RES", 1, k);
        contents.names.push_back(result.Name);
        contents.channels.push_back({result.Full, ChannelMarker(state)});
    }
    return contents;
}

}  // namespace

bool AppendResultantRecord(CalcParts& system, const RecordStamp& stamp) {
    return AppendRecord(system, card_type::kResultants, 1, stamp, resultantContents(system));
}

}  // namespace vtx
