// The handheld link ports: one record per controller port, the handshake
// that finds a handheld running the pet program on it, and the start of a
// block transfer. What the wire reports (a received status and word, a byte
// count, a code) comes from a link driver; this program has none, so the
// driver hooks stay empty and every port stays idle.
#pragma once
#include <cstdint>

inline constexpr int kLinkPortCount = 4;

struct LinkPortRecord {
    std::int32_t state;    // 0 idle, 1 waiting, 2 connected, 3 connected, alternative identifier
    std::int32_t subState;
    std::int32_t request;  // request/result word: 1 answered, 2 no answer
    std::int32_t error;    // 2 timeout or refused
    std::int32_t offset, length;
    std::uint8_t* buffer;
    std::int32_t counter;
    std::int32_t driverCode; // cleared after every poll
    std::uint16_t identifier;
};
extern LinkPortRecord AL_LinkPorts[kLinkPortCount];
// One request bit per port.
extern std::uint32_t AL_LinkRequestBits;

// What the driver received on a port this frame.
struct LinkDriverInput {
    std::uint32_t status; // bit 0x08: a word was received
    std::uint32_t word;
    std::int32_t count;   // bytes moved since the last poll
};
// The link driver's hooks, null without a driver: reading what a port
// received, and posting a request code to a port.
extern bool (*AL_LinkDriverRead)(int port, LinkDriverInput* in);
extern void (*AL_LinkDriverPost)(int port, int code);

// The identifiers of the handheld pet program: the two 32-bit program
// identifiers and the 16-bit prefix of the alternative ones (values of our
// own).
inline constexpr std::uint32_t kLinkProgramIds[2] = {0x5A504554u, 0x5A504532u};
inline constexpr std::uint16_t kLinkPrefix = 0x5A48;
// Request code posted while a port waits for its answer.
inline constexpr int kLinkWaitCode = 26;

void AL_LinkPortsReset();
// One step of the port's handshake; `allowed` (0 or 1) selects which program
// identifier a port in state 3 accepts.
void AL_LinkPortPoll(int port, int allowed);
// Starts a 1,024-byte transfer into `buffer` on a port in state 3 with no
// step running: 1; otherwise 0 and the port's result word 2.
int AL_LinkPortStartTransfer(int port, std::uint8_t* buffer);
