#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/system.h"
#include "calc/resultants.h"
#include "config/config_store.h"
#include "formats/fields/geninf.h"
#include "formats/screen_library.h"
#include "platform/cp437.h"
#include "platform/virtual_machine.h"
#include "temp_directory.h"

namespace vtx::testing {

// A fresh installation in a temporary directory with one test ("Initial",
// test 1) and a virtual machine on it. Keys are delivered one per poll; once
// they are used up the end is requested, so every run finishes in order.
class ProgramFixture : public ::testing::Test {
  protected:
    ProgramFixture() : home_(makeHome()), vm_(std::make_unique<VirtualMachine>(home_)) {
        writeFile("DtName", "Initial " + std::string(64, ' ') + " 1      ");
        std::filesystem::copy_file(std::filesystem::path(VANTRIX_HOME_DIR) / "Forms.Fr",
                                   home_ / "Forms.Fr");
        // A library without screens: the program runs without drawing them.
        writeFile("ScrLib.QSL", *EncodeScreenLibrary({}));
        writeConfiguration(1);
    }

    // A configuration whose General Information table start-up loads without
    // a correction: data in C:\DATA + the test digit, screens and graphs in C:\.
    void writeConfiguration(int test) {
        Machine machine = vm_->machine();
        System system(machine, "");
        system.global.ProgramDir = "C:\\";
        system.global.TestDigit = std::to_string(test);
        CreateConfiguration(system, "C:\\Data.Dt" + system.global.TestDigit);
        FieldTexts texts;
        LoadSection(system, "GenInf", texts, "", "N");
        namespace geninf = fields::geninf;
        const std::pair<int, const char*> fields[] = {
            {geninf::kAcquisitionInterval, "20"}, {geninf::kDiskWriteInterval, "60"},
            {geninf::kGraphPrintInterval, "1"},   {geninf::kDataDir, "C:\\DATA"},
            {geninf::kScreenDir, "C:"},           {geninf::kGraphicsDir, "C:"}};
        for (const auto& [field, text] : fields) {
            texts[static_cast<std::size_t>(field)] = text;
        }
        WriteSection(system, "GenInf", 1, texts);
        WriteResultantFile(system);
    }
    ~ProgramFixture() override { std::filesystem::remove_all(home_); }

    VirtualMachine& vm() { return *vm_; }
    // A new machine on the same installation: a test that runs the program
    // several times starts each run from a machine that was never ended.
    void freshMachine() { vm_ = std::make_unique<VirtualMachine>(home_); }
    const std::filesystem::path& home() const { return home_; }

    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(home_ / name, std::ios::binary) << bytes;
    }
    void removeFile(const std::string& name) { std::filesystem::remove(home_ / name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(home_ / name); }
    std::string readFile(const std::string& name) const {
        std::ifstream in(home_ / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Feeds these keys, one a poll; an empty key is a poll that finds none and
    // lets its time pass. `onPoll` sees the screen before each key.
    void feedKeys(std::vector<std::string> keys,
                  std::function<void(std::size_t poll, const TextScreen&)> onPoll = {}) {
        keys_ = std::move(keys);
        next_ = 0;
        vm_->keyboard.setPollHook(
            [this, onPoll](std::chrono::milliseconds timeout) -> std::optional<std::string> {
                if (onPoll) {
                    onPoll(next_, vm_->screen);
                }
                if (next_ < keys_.size()) {
                    const std::string& key = keys_[next_++];
                    if (key.empty()) {
                        vm_->clock.advance(timeout);
                        return std::nullopt;
                    }
                    return key;
                }
                vm_->keyboard.requestEnd();
                vm_->clock.advance(timeout);
                return std::nullopt;
            });
    }
    std::size_t keysUsed() const { return next_; }

    int runWith(const std::string& switches, std::vector<std::string> keys = {}) {
        feedKeys(std::move(keys));
        Machine machine = vm_->machine();
        return runProgram(machine, switches);
    }

    // The text of a screen row, UTF-8, from a column to the end.
    static std::string rowText(const TextScreen& screen, int row, int col = 1) {
        std::string text;
        for (int c = col; c <= TextScreen::kColumns; ++c) {
            appendUtf8(text, cp437ToUnicode(screen.cell(row, c).ch));
        }
        return text;
    }

  private:
    static std::filesystem::path makeHome() { return vtx::MakeTempDirectory("vantrix-test"); }

    std::filesystem::path home_;
    std::unique_ptr<VirtualMachine> vm_;
    std::vector<std::string> keys_;
    std::size_t next_ = 0;
};

}  // namespace vtx::testing
