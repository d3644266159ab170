/*
 * Builds the function objects through which drivers reach the rest of the program: message
 * reporters, the demo number source and the PIO services. Each one captures the AcquisitionParts
 * by reference and works on its current contents when called, so that object must outlive every
 * driver holding one.
 */
#include "acquisition/driver_services.h"

#include <random>

#include "acquisition/acquisition_parts.h"
#include "acquisition/point_processor.h"
#include "config/point_records.h"
#include "support/services.h"

namespace vtx {

namespace {

// An Esc answer leaves the card type out (its count 0) until the next
// whole-test load.
DriverReport disablingReporter(AcquisitionParts& system, int& count) {
    // The count is captured by reference and must be a field that lives as long as the system, as
    // the three callers ensure.
    return [&system, &count](std::string_view text, int kind) {
        if (!ShowMessage(system, text, kind).abandon) {
            return false;
        }
        count = 0;
        return true;
    };
}

DriverReport abandoningReporter(AcquisitionParts& system) {
    return [&system](std::string_view text, int kind) {
        return ShowMessage(system, text, kind).abandon;
    };
}

}  // namespace

DriverReport Das8Reporter(AcquisitionParts& system) {
    return disablingReporter(system, system.settings.Das8.count);
}

DriverReport Ctm05Reporter(AcquisitionParts& system) {
    return disablingReporter(system, system.settings.Ctm05.count);
}

DriverReport Exp16Reporter(AcquisitionParts& system) {
    return disablingReporter(system, system.settings.Exp16Count);
}

DriverReport Exp16Notifier(AcquisitionParts& system) {
    return abandoningReporter(system);
}

DriverReport MetraBusReporter(AcquisitionParts& system) {
    return abandoningReporter(system);
}

std::function<double()> DemoUniform(AcquisitionParts& system) {
    return [&system] {
        // The distribution is made anew per call; the sequence lives in DemoRandom, so copies of
        // this function draw from one shared stream.
        return std::uniform_real_distribution<double>(0.0, 1.0)(system.tick.DemoRandom);
    };
}

PioServices SystemPioServices(AcquisitionParts& system) {
    PioServices services;
    services.process = [&system](int card, int bit, float state, PointValues& values) {
        // The card and bit select the parameter record at each call, so a replaced record applies
        // from the next reading.
        const PointIdentity point{card_type::kPio, card, bit};
        ProcessPointValue(system, system.cards.Acquisition,
                          system.cards.Pio.at(card).parameters.at(bit), point, state, false,
                          values);
    };
    services.uniform = DemoUniform(system);
    return services;
}

}  // namespace vtx
