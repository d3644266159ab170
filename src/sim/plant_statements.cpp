#include "sim/plant_statements.h"

#include <algorithm>

namespace vtx {

namespace {

constexpr int kPioBits = 24;
constexpr int kDas8Outputs = 4;
constexpr int kMao8Outputs = 8;
constexpr int kLargestBusAddress = 255;
constexpr int kLargestPort = 0xFFFF;

bool driveStatement(const SimWords& words, SimCardsConfig::Plant& plant) {
    using Kind = SimPlantDrive::Kind;
    const bool mao8 = words.size() == 5 && words[1] == "mao8";
    if (!mao8 && words.size() != 4) {
        return false;
    }
    const std::optional<int> base = SimInteger(words[2]);
    const std::optional<int> line = SimInteger(words.back());
    const std::optional<int> address = mao8 ? SimInteger(words[3]) : 0;
    if (!base || !line || !address || *base < 1 || *base > kLargestPort || *address < 0 ||
        *address > kLargestBusAddress) {
        return false;
    }
    SimPlantDrive drive{Kind::None, *base, *address, *line};
    if (mao8) {
        drive.kind = Kind::Mao8;
    } else if (words[1] == "pio") {
        drive.kind = Kind::Pio;
    } else if (words[1] == "das8") {
        drive.kind = Kind::Das8;
    }
    const int lines = drive.kind == Kind::Mao8   ? kMao8Outputs
                      : drive.kind == Kind::Pio  ? kPioBits
                      : drive.kind == Kind::Das8 ? kDas8Outputs
                                                 : 0;
    if (*line < 1 || *line > lines) {
        return false;
    }
    plant.drive = drive;
    return true;
}

// A statement of one real number into a setting.
template <double SimPlantSettings::*setting, bool positive>
bool realStatement(const SimWords& words, SimCardsConfig::Plant& plant) {
    const std::optional<double> value = words.size() == 2 ? SimReal(words[1]) : std::nullopt;
    if (!value || (positive && *value < 0.0)) {
        return false;
    }
    plant.settings.*setting = *value;
    return true;
}

constexpr SimStatement<SimCardsConfig::Plant> kStatements[] = {
    {"drive", driveStatement},
    {"gain", realStatement<&SimPlantSettings::gain, false>},
    {"time-constant", realStatement<&SimPlantSettings::timeConstant, true>},
    {"dead-time", realStatement<&SimPlantSettings::deadTime, true>},
    {"ambient", realStatement<&SimPlantSettings::ambient, false>},
    {"noise", realStatement<&SimPlantSettings::noise, true>},
};

}  // namespace

std::string OpenSimPlant(const SimWords& words, SimCardsConfig& config, SimCardLines& lines) {
    if (words.size() != 2) {
        return "a plant needs one name";
    }
    const bool taken = std::any_of(config.plants.begin(), config.plants.end(),
                                   [&words](const auto& plant) { return plant.name == words[1]; });
    if (taken) {
        return "plant \"" + words[1] + "\" is named twice";
    }
    config.plants.push_back({words[1], {}, {}});
    const std::size_t index = config.plants.size() - 1;
    lines = [&config, index](const SimWords& statement) {
        return ApplySimStatement(kStatements, statement, config.plants[index]);
    };
    return {};
}

}  // namespace vtx
