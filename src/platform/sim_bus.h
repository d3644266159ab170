#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/port_bus.h"

namespace vtx {

// The port space of the simulated machine: a map from port ranges to device
// handlers. A device maps its range when it is installed and the Mapping it
// gets back unmaps it when destroyed; a read of an unmapped port gives 0xFF,
// as an empty ISA slot does. The bus can keep a log of all traffic for tests.
// The bus must outlive every Mapping it hands out.
class SimBus : public PortBus {
  public:
    using Reader = std::function<std::uint8_t(std::uint16_t port)>;
    using Writer = std::function<void(std::uint16_t port, std::uint8_t value)>;

    struct Access {
        bool write = false;
        std::uint16_t port = 0;
        std::uint8_t value = 0;
        friend bool operator==(const Access&, const Access&) = default;
    };

    class Mapping {
      public:
        Mapping() = default;
        Mapping(Mapping&& other) noexcept;
        Mapping& operator=(Mapping&& other) noexcept;
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;
        ~Mapping();

        // False for a refused mapping, and after the range was handed on by a move.
        explicit operator bool() const { return bus_ != nullptr; }

      private:
        friend class SimBus;
        Mapping(SimBus* bus, int id) : bus_(bus), id_(id) {}
        SimBus* bus_ = nullptr;
        int id_ = 0;
    };

    SimBus() = default;
    SimBus(const SimBus&) = delete;
    SimBus& operator=(const SimBus&) = delete;

    // Maps ports first .. first + count - 1; a later mapping of an overlapping
    // range is refused (an empty Mapping comes back), as two cards at one base
    // address cannot both answer. An empty range, or one running past port
    // 0xFFFF, is refused too. A missing reader reads 0xFF; a missing writer
    // ignores writes.
    [[nodiscard]] Mapping map(std::uint16_t first, std::uint16_t count, Reader reader,
                              Writer writer);
    bool mapped(std::uint16_t port) const;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    void setLogging(bool on) { logging_ = on; }
    const std::vector<Access>& log() const { return log_; }
    void clearLog() { log_.clear(); }

  private:
    struct Range {
        std::uint16_t first;
        std::uint16_t count;
        Reader reader;
        Writer writer;
    };
    const Range* find(std::uint16_t port) const;
    void unmap(int id);
    // Points every port of the range at `owner` (nullptr to clear them).
    void claim(const Range& range, const Range* owner);

    std::map<int, Range> ranges_;
    // The range that answers each port, by port number up to the highest
    // mapped one: the drivers address ports thousands of times a second.
    std::vector<const Range*> owners_;
    int nextId_ = 1;
    bool logging_ = false;
    std::vector<Access> log_;
};

}  // namespace vtx
