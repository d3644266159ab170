#include "sim/output_log.h"

#include <cstdio>
#include <string>

namespace vtx {

void SimOutputLog::record(SimOutputKind kind, int base, int channel, int value) {
    if (writes_.size() >= kLargest) {
        ++dropped_;
        return;
    }
    writes_.push_back({clock_.now(), kind, base, channel, value});
}

std::string_view SimOutputKindName(SimOutputKind kind) {
    switch (kind) {
        case SimOutputKind::PioPort:
            return "PIO";
        case SimOutputKind::PioModeSet:
            return "PIO-MODE";
        case SimOutputKind::Das8Outputs:
            return "DAS8";
        case SimOutputKind::Mao8Code:
            return "MAO8";
    }
    return "?";
}

std::string SimOutputLog::text() const {
    std::string text;
    for (const SimOutputWrite& write : writes_) {
        const DateTime& t = write.when;
        char line[96];
        std::snprintf(line, sizeof line, "%02d/%02d/%04d %02d:%02d:%02d.%02d %s %d %d %d\n",
                      t.month, t.day, t.year, t.hour, t.minute, t.second, t.hundredths,
                      std::string(SimOutputKindName(write.kind)).c_str(), write.base, write.channel,
                      write.value);
        text += line;
    }
    if (dropped_ > 0) {
        text += std::to_string(dropped_) + " more writes not recorded\n";
    }
    return text;
}

}  // namespace vtx
