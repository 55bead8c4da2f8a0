// The handheld link ports' handshake and transfer start.
#include "src/petworld/link/link_port.h"

#include <cstring>

// Steps each port through asking, waiting and listening, once per poll. A driver takes part
// through the two hooks, the request bits and the record's result word and code; with null hooks
// nothing is heard. A port that reaches state 3 can start a block transfer, which halts its
// handshake.
LinkPortRecord AL_LinkPorts[kLinkPortCount];
std::uint32_t AL_LinkRequestBits;
bool (*AL_LinkDriverRead)(int port, LinkDriverInput* in);
void (*AL_LinkDriverPost)(int port, int code);

namespace {

constexpr int kAskAfter = 15;
constexpr int kWaitLimit = 240;
constexpr int kAnswerFrames = 8;
constexpr int kTransferBytes = 1024;

bool Valid(int port) { return port >= 0 && port < kLinkPortCount; }

} // namespace

void AL_LinkPortsReset() {
    std::memset(AL_LinkPorts, 0, sizeof AL_LinkPorts);
    AL_LinkRequestBits = 0;
}

void AL_LinkPortPoll(int index, int allowed) {
    if (!Valid(index)) return;
    LinkPortRecord& p = AL_LinkPorts[index];
    LinkDriverInput in{};
    const bool heard = AL_LinkDriverRead && AL_LinkDriverRead(index, &in);
    // Codes below -6 drop the port, and the same poll then starts asking again, so the state reads
    // 1 afterwards, not 0.
    if (p.driverCode < -6) {
        p.state = 0;
        p.subState = 0;
        p.counter = 0;
    }
    if (p.state == 0 || p.state == 1) {
        switch (p.subState) {
        case 0:
            ++p.counter;
            p.state = 1;
            if (p.counter >= kAskAfter) {
                p.subState = 1;
                // Cleared so that an old answer is not taken for the new request.
                p.request = 0;
                p.counter = 0;
                AL_LinkRequestBits |= 1u << index;
            }
            break;
        case 1:
            if (p.request == 1) {
                p.state = 2;
                p.subState = 0;
            } else if (p.request == 2) {
                p.subState = 0;
            }
            break;
        case 2:
            if (p.request == 0) {
                ++p.counter;
                if (p.counter < kWaitLimit) {
                    if (AL_LinkDriverPost) AL_LinkDriverPost(index, kLinkWaitCode);
                } else {
                    p.error = 2;
                    p.subState = 0;
                }
            }
            break;
        case 3:
            // Entered after silence with the counter at 8, so 9 bytes must move before asking
            // resumes.
            p.counter -= heard ? in.count : 0;
            if (p.counter < 0) p.subState = 0;
            break;
        default:
            break;
        }
    } else if ((p.state == 2 || p.state == 3) && p.subState == 0) {
        ++p.counter;
        if (p.counter % 2 == 0 && heard && (in.status & 0x08)) {
            const std::uint32_t wanted = kLinkProgramIds[p.state == 2 ? 0 : (allowed ? 1 : 0)];
            // 0x5A480012 gives state 3 with identifier 0x0012. The program identifiers have
            // another upper half, so the two tests cannot both match.
            if ((in.word >> 16) == kLinkPrefix) {
                p.state = 3;
                p.identifier = static_cast<std::uint16_t>(in.word & 0xFFFFu);
                p.counter = 0;
            } else if (in.word == wanted) {
                p.state = 2;
                p.identifier = 0;
                p.counter = 0;
            }
        }
        // Checked after the read, so a word on the eighth poll still saves the connection.
        if (p.counter >= kAnswerFrames) {
            p.state = 0;
            p.subState = 3;
        }
    }
    p.driverCode = 0;
}

int AL_LinkPortStartTransfer(int index, std::uint8_t* buffer) {
    if (!Valid(index)) return 0;
    LinkPortRecord& p = AL_LinkPorts[index];
    if (p.state != 3 || p.subState != 0) {
        p.request = 2;
        return 0;
    }
    p.error = 0;
    p.request = 0;
    p.offset = 0;
    p.buffer = buffer;
    p.length = kTransferBytes;
    // The poll has no step 5, so neither listening nor its timeout disturbs the transfer. The
    // buffer must hold 1,024 bytes and outlive it.
    p.subState = 5;
    AL_LinkRequestBits |= 1u << index;
    return 1;
}
