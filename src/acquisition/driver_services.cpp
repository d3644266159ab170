#include "acquisition/driver_services.h"

#include <random>

#include "acquisition/acquisition_parts.h"
#include "acquisition/point_processor.h"
#include "config/point_records.h"
#include "support/services.h"

namespace vtx {

std::function<bool(std::string_view text, int kind)> Das8Reporter(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        if (!ShowMessage(system, text, kind).abandon) {
            return false;
        }
        system.settings.Das8.count = 0;
        return true;
    };
}

std::function<bool(std::string_view text, int kind)> Ctm05Reporter(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        if (!ShowMessage(system, text, kind).abandon) {
            return false;
        }
        system.settings.Ctm05.count = 0;
        return true;
    };
}

std::function<bool(std::string_view text, int kind)> Exp16Reporter(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        if (!ShowMessage(system, text, kind).abandon) {
            return false;
        }
        system.settings.Exp16Count = 0;
        return true;
    };
}

std::function<bool(std::string_view text, int kind)> Exp16Notifier(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        return ShowMessage(system, text, kind).abandon;
    };
}

std::function<bool(std::string_view text, int kind)> MetraBusReporter(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        return ShowMessage(system, text, kind).abandon;
    };
}

PioServices SystemPioServices(AcquisitionParts& system) {
    PioServices services;
    services.process = [&system](int card, int bit, float state, PointValues& values) {
        const PointIdentity point{card_type::kPio, card, bit};
        ProcessPointValue(system, system.cards.Acquisition,
                          system.cards.Pio.at(card).parameters.at(bit), point, state, false,
                          values);
    };
    services.uniform = [&system] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(system.tick.DemoRandom);
    };
    return services;
}

}  // namespace vtx
