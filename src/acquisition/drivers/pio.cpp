/*
 * Sets up, reads, writes and resets digital I/O cards built on an 8255, which has three 8-bit
 * ports and a control register. A read pass takes each port's byte into the port table, splits it
 * into bit states and hands each bit to the process callback. Only the setup pass programs
 * directions from the control word; reading relies on them, so setup has to come first. The port
 * table links the operations: reads and writes update it, and a card without a usable base is
 * processed from it.
 */
#include "acquisition/drivers/pio.h"

#include <random>

#include "acquisition/drivers/card_ports.h"
#include "acquisition/point_processor.h"
#include "config/point_records.h"
#include "support/rounding.h"

namespace vtx {

namespace {

inline constexpr int kControlWordLength = 8;
inline constexpr int kByteSpan = 256;

// The characters the card fixes, by position 1..8, whatever the word says:
// mode set, group A mode 0 (two characters), group B mode 0.
struct ForcedCharacter {
    int position;
    char character;
};
inline constexpr ForcedCharacter kForced[] = {{1, '1'}, {2, '0'}, {3, '0'}, {6, '0'}};

bool validPort(int port) {
    return port >= 1 && port <= PioSettings::kPorts;
}

char controlCharacter(std::string_view word, int position) {
    for (const ForcedCharacter& forced : kForced) {
        if (forced.position == position) {
            return forced.character;
        }
    }
    // Positions count from 1. A word that is too short is filled up with '0', which makes the
    // missing directions outputs.
    return position <= static_cast<int>(word.size()) ? word[position - 1] : '0';
}

int demoByte(const PioServices& services) {
    // Rounding can reach 256, as 0.999 x 256 = 255.744 does; the remainder wraps that to 0 and
    // keeps the result a byte.
    return RoundHalfEven(services.uniform() * kByteSpan) % kByteSpan;
}

// The byte of a port as the driver stores it; a card that cannot be
// addressed keeps the byte of its port table.
int portByte(CardPorts& ports, bool demo, const PioSettings& card, int port,
             const PioServices& services) {
    if (demo) {
        return demoByte(services);
    }
    if (!ports.usable(pio_port::kSpan)) {
        return card.PortTable.at(port);
    }
    return ports.in(port - 1);
}

// The port byte into the port table and its 8 bits into the bit states.
void storePort(PioSettings& card, int port, int byte) {
    // The table keeps the byte as read and only the bit states are inverted. A card processed
    // again from its table is therefore inverted once, not once more in each cycle.
    card.PortTable.at(port) = byte;
    for (int position = 0; position < kPioBitsPerPort; ++position) {
        // Byte 5 on port 2 has positions 0 and 2 set, so slots 9 and 11 get 1 before any
        // inversion.
        const int bit = PioBitSlot(port, position);
        int state = (byte >> position) & 1;
        // Any direction letter other than "O" counts as an input here.
        if (card.InvertInputs && card.Direction.at(bit) != "O") {
            state = 1 - state;
        }
        card.BitState.at(bit) = state;
    }
}

void setUpCard(PortBus& bus, bool demo, PioCard& card) {
    PioSettings& settings = card.settings;
    CardPorts ports(bus, settings.BaseAddress);
    const bool touch = !demo && ports.usable(pio_port::kSpan);
    // The mode set goes out before the ports are read, so the bytes stored below are those the
    // card shows with its new directions.
    if (touch) {
        ports.out(pio_port::kControl, PioControlValue(settings.ControlWord));
    }
    for (int port = 1; port <= PioSettings::kPorts; ++port) {
        storePort(settings, port, touch ? ports.in(port - 1) : 0);
    }
    for (int bit = 1; bit <= PioSettings::kBits; ++bit) {
        card.values.at(bit).Full = 0.0F;
    }
}

void readCard(PortBus& bus, bool demo, int cardNumber, PioCard& card, const PioServices& services) {
    PioSettings& settings = card.settings;
    CardPorts ports(bus, settings.BaseAddress);
    for (int port = 1; port <= PioSettings::kPorts; ++port) {
        // All eight states of the port are stored before its first bit is processed.
        storePort(settings, port, portByte(ports, demo, settings, port, services));
        for (int position = 0; position < kPioBitsPerPort; ++position) {
            const int bit = PioBitSlot(port, position);
            services.process(cardNumber, bit, static_cast<float>(settings.BitState.at(bit)),
                             card.values.at(bit));
        }
    }
}

}  // namespace

// Shifts the characters in from the left, forced ones included: "11111111" is taken as 10011011
// and gives 155.
std::uint8_t PioControlValue(std::string_view controlWord) {
    int value = 0;
    for (int position = 1; position <= kControlWordLength; ++position) {
        value = value * 2 + (controlCharacter(controlWord, position) == '1' ? 1 : 0);
    }
    return static_cast<std::uint8_t>(value);
}

void SetUpPioPorts(PortBus& bus, bool demo, CardRows<PioCard>& cards) {
    for (int card = 1; card <= cards.count(); ++card) {
        setUpCard(bus, demo, cards.at(card));
    }
}

void ReadPioCards(PortBus& bus, bool demo, CardRows<PioCard>& cards, const PioServices& services) {
    for (int card = 1; card <= cards.count(); ++card) {
        readCard(bus, demo, card, cards.at(card), services);
    }
}

void ResetPioOutputs(PortBus& bus, CardRows<PioCard>& cards, int which) {
    if (which != kAllPioCards) {
        return;
    }
    for (int card = 1; card <= cards.count(); ++card) {
        CardPorts ports(bus, cards.at(card).settings.BaseAddress);
        if (ports.usable(pio_port::kSpan)) {
            // Only the card changes: the port table and bit states keep their contents until a
            // later read or write.
            ports.out(pio_port::kControl, kPioAllOutputs);
        }
    }
}

PioResult WritePioPort(PortBus& bus, PioSettings& card, int port, int byte) {
    CardPorts ports(bus, card.BaseAddress);
    // The checks come before the write, so a refused call leaves both the card and the port table
    // unchanged.
    if (!ports.usable(pio_port::kSpan) || !validPort(port) || byte < 0 || byte >= kByteSpan) {
        return {0, pio_error::kRefused};
    }
    ports.out(port - 1, static_cast<std::uint8_t>(byte));
    // The bit states are not updated here; they follow at the next read pass.
    card.PortTable.at(port) = byte;
    return {byte, pio_error::kNone};
}

}  // namespace vtx
