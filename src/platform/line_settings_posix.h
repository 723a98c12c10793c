#pragma once
// The line-settings block translated to and from termios. No system calls
// here: serial_posix.cpp reads and applies the result.
#include <termios.h>

#include <cstdint>

#include "serial_port.h"

namespace pom {

// Bits of the Dcb flags word.
namespace dcb_flags {
constexpr std::uint32_t Binary = 1u << 0;
constexpr std::uint32_t Parity = 1u << 1;
constexpr std::uint32_t OutxCtsFlow = 1u << 2;
constexpr int DtrControlShift = 4;
constexpr std::uint32_t OutX = 1u << 8;
constexpr std::uint32_t InX = 1u << 9;
constexpr int RtsControlShift = 12;
constexpr std::uint32_t ControlEnable = 1;
constexpr std::uint32_t ControlHandshake = 2;
} // namespace dcb_flags

// The modem lines a block asks to be active.
struct ModemLineRequest {
    bool dtr = false;
    bool rts = false;
};

// Raw bytes both ways, the block's speed, size, parity and stop bits, and
// no flow control: the thermometer needs none, and every byte must pass
// unchanged. False, with t untouched, for settings a terminal cannot take.
bool termiosFromDcb(termios& t, const Dcb& dcb);
ModemLineRequest modemLinesFromDcb(const Dcb& dcb);

// The line as a block: the fields a terminal has are overwritten, the rest
// keep what dcb held. modemLines is the TIOCMGET word (0 when unknown).
void dcbFromTermios(const termios& t, int modemLines, Dcb& dcb);

// The baud rate of a termios speed; 0 for one not in the table.
std::uint32_t baudOfSpeed(speed_t speed);

} // namespace pom
