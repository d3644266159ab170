/*
 * Routes port accesses to the handlers of the range that holds the port. map stores a range in
 * ranges_ and points its ports in owners_ at it, so in8 and out8 find it by index; a Mapping
 * undoes both through unmap. The raw pointers hold because std::map elements stay in place while
 * others come and go.
 */
#include "platform/sim_bus.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vtx {

namespace {

constexpr std::uint8_t kFloatingBus = 0xFF;
constexpr int kPortSpace = 0x10000;

// Ranges that only touch do not overlap: 0x3F8 and 0x400 with 8 ports each fail the second test,
// as 0x400 < 0x400 is false.
bool overlaps(int firstA, int countA, int firstB, int countB) {
    return firstA < firstB + countB && firstB < firstA + countA;
}

}  // namespace

// The source is left without a bus, so only one of the two unmaps the range.
SimBus::Mapping::Mapping(Mapping&& other) noexcept
    : bus_(std::exchange(other.bus_, nullptr)), id_(std::exchange(other.id_, 0)) {}

SimBus::Mapping& SimBus::Mapping::operator=(Mapping&& other) noexcept {
    if (this != &other) {
        if (bus_ != nullptr) {
            bus_->unmap(id_);
        }
        bus_ = std::exchange(other.bus_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

SimBus::Mapping::~Mapping() {
    if (bus_ != nullptr) {
        bus_->unmap(id_);
    }
}

SimBus::Mapping SimBus::map(std::uint16_t first, std::uint16_t count, Reader reader,
                            Writer writer) {
    // The sum is an int and cannot wrap: 0xFFF8 + 8 is just allowed, 0xFFF8 + 9 is refused.
    if (count == 0 || first + count > kPortSpace) {
        return {};
    }
    for (const auto& [id, range] : ranges_) {
        if (overlaps(first, count, range.first, range.count)) {
            return {};
        }
    }
    const int id = nextId_++;
    const Range& range =
        ranges_.emplace(id, Range{first, count, std::move(reader), std::move(writer)})
            .first->second;
    claim(range, &range);
    return Mapping(this, id);
}

bool SimBus::mapped(std::uint16_t port) const {
    return find(port) != nullptr;
}

std::uint8_t SimBus::in8(std::uint16_t port) {
    const Range* range = find(port);
    const std::uint8_t value =
        range != nullptr && range->reader ? range->reader(port) : kFloatingBus;
    if (logging_) {
        log_.push_back(Access{false, port, value});
    }
    return value;
}

void SimBus::out8(std::uint16_t port, std::uint8_t value) {
    // Logged before the handler runs, so accesses the handler makes itself follow it in the log.
    if (logging_) {
        log_.push_back(Access{true, port, value});
    }
    const Range* range = find(port);
    if (range != nullptr && range->writer) {
        range->writer(port, value);
    }
}

const SimBus::Range* SimBus::find(std::uint16_t port) const {
    return port < owners_.size() ? owners_[port] : nullptr;
}

void SimBus::claim(const Range& range, const Range* owner) {
    const std::size_t end = static_cast<std::size_t>(range.first) + range.count;
    if (owners_.size() < end) {
        owners_.resize(end, nullptr);
    }
    std::fill(owners_.begin() + range.first, owners_.begin() + static_cast<std::ptrdiff_t>(end),
              owner);
}

void SimBus::unmap(int id) {
    const auto range = ranges_.find(id);
    if (range != ranges_.end()) {
        // The ports are cleared first; after the erase their pointers would dangle.
        claim(range->second, nullptr);
        ranges_.erase(range);
    }
}

}  // namespace vtx
