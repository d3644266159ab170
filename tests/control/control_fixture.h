#pragma once

#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "app/system.h"
#include "control/control_table.h"
#include "support/strings.h"

namespace vtx::testing {

// A program on a fresh installation whose control tables a test fills; the
// message boxes it shows are answered with Enter.
class ControlFixture : public ProgramFixture {
  protected:
    ControlFixture() : machine_(vm().machine()), system_(machine_, "") {
        system_.global.ProgramDir = "C:\\";
        system_.global.TestDigit = "1";
        feedKeys(std::vector<std::string>(40, "\r"));
    }

    ControlEntry& entry(int k) { return system_.control.at(k); }

    // Entry k in use for an output of a card.
    void name(int k, const std::string& name, std::string_view cardType, int card, int slot,
              std::string_view portKind = "D") {
        ControlEntry& e = entry(k);
        e.Name = PadRight(name, kPointNameLength);
        e.CardType = std::string(cardType);
        e.CardNumber = std::to_string(card);
        const std::string channel = std::to_string(slot);
        e.Channel = std::string(2 - channel.size(), ' ') + channel;
        e.PortKind = std::string(portKind);
        e.State = "OFF";
    }

    Machine machine_;
    System system_;
};

}  // namespace vtx::testing
