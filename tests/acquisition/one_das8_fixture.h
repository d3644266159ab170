#pragma once

#include <filesystem>

#include "app/program_fixture.h"
#include "app/system.h"
#include "sim/das8_card.h"

namespace vtx::testing {

// One DAS-8 at base 768 on the simulated bus, real mode, analog slots 1 to
// `endChannel`; acquisition every 20 s, a data-file write every 60 s, data
// in C:\DATA1\.
class OneDas8Fixture : public ProgramFixture {
  protected:
    static constexpr int kBase = 768;

    explicit OneDas8Fixture(int endChannel)
        : machine_(vm().machine()),
          system_(machine_, ""),
          card_(vm().bus, vm().clock, kBase, SimDas8Settings{}) {
        std::filesystem::create_directory(home() / "DATA1");
        system_.global.DataDir = "C:\\DATA1\\";
        system_.settings.AcquisitionInterval = 20;
        system_.settings.DiskWriteInterval = 60;
        system_.settings.Das8.count = 1;
        system_.settings.Das8.baseAddress(1) = kBase;
        system_.cards.Das8.recreate(1);
        Das8Settings& settings = system_.cards.Das8.at(1).settings;
        settings.BaseAddress = kBase;
        settings.StartChannel = 1;
        settings.EndChannel = endChannel;
    }

    Machine machine_;
    System system_;
    SimDas8 card_;
};

}  // namespace vtx::testing
