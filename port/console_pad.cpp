// Filling the console pad ports from the controllers and converting them into
// the console's pad records.
#include "port/console_pad.h"
#include "port/frame_script.h"

#include "port/controller.h"

#include <algorithm>
#include <cstring>

// Turns whatever serves each of the four ports into the pad records the game reads. A frame starts
// in qzPadReadAll, which saves the raw states, has QXVPollControllers refill them, then remaps the
// buttons and rescales the left stick into the records. The polling gives each port a pad, the
// keyboard or a released state, and lays scripted input over the first two ports. Presses and
// releases come from comparing the saved and the new raw states, so a second call in one frame
// would lose them.
PadRawState PadRawPorts[kConsolePadPorts];
PadRawState PadRawPortsPrevious[kConsolePadPorts];
ConsolePadRecord ConsolePads[kConsolePadPorts];

namespace {

struct PortButton {
    int code; // of port 0; port 1's keyboard codes are these + kPlayer2CodeOffset
    std::uint32_t bit;
};

constexpr PortButton kPortButtons[] = {
    {kButtonLeft, kRawLeft}, {kButtonRight, kRawRight}, {kButtonDown, kRawDown},   {kButtonUp, kRawUp},
    {kButtonA, kRawA},       {kButtonB, kRawB},         {kButtonX, kRawX},         {kButtonY, kRawY},
    {kButtonL, kRawL},       {kButtonR, kRawR},         {kButtonStart, kRawStart},
};

struct RemapEntry {
    std::uint32_t raw;
    std::uint32_t console;
};

// No port sets the raw Z bit 0x0010; the console's Z is there for completeness.
constexpr RemapEntry kConsoleButtonRemap[] = {
    {kRawLeft, kPadLeft}, {kRawRight, kPadRight}, {kRawDown, kPadDown}, {kRawUp, kPadUp},
    {kRawL, kPadL},       {kRawR, kPadR},         {0x0010, kPadZ},      {kRawA, kPadA},
    {kRawB, kPadB},       {kRawX, kPadX},         {kRawY, kPadY},       {kRawStart, kPadStart},
};

// Translates bit by bit, since the two layouts share no order: raw 0x0101 (left and A) becomes
// 0x40 | 0x4 = 0x44. Raw bits without a table entry are dropped.
std::uint32_t Remap(std::uint32_t raw) {
    std::uint32_t bits = 0;
    for (const RemapEntry& e : kConsoleButtonRemap) {
        if (raw & e.raw) bits |= e.console;
    }
    return bits;
}

std::uint32_t HeldBits(QXVController& controller, int codeOffset) {
    std::uint32_t bits = 0;
    for (const PortButton& b : kPortButtons) {
        if (controller.Held(b.code + codeOffset)) bits |= b.bit;
    }
    return bits;
}

// The cast cuts toward zero, so half deflection gives 0.5 * 127 = 63.5, stored as 63.
int Scaled(float axis, float scale) {
    return static_cast<int>(axis * scale);
}

void FillFromPad(PadRawState& raw, QXVController& pad) {
    raw.buttons = HeldBits(pad, 0);
    // The right stick's left-right axis doubles as L and R and their triggers.
    const float rightX = pad.Axis(kAxisRightX);
    // Here the slightest deflection sets L or R, whereas the triggers themselves count as held
    // only above half way.
    if (rightX < 0.0f) raw.buttons |= kRawL;
    if (rightX > 0.0f) raw.buttons |= kRawR;
    raw.leftX = Scaled(pad.Axis(kAxisLeftX), 127.0f);
    raw.leftY = Scaled(pad.Axis(kAxisLeftY), 127.0f);
    raw.rightX = Scaled(rightX, 127.0f);
    raw.rightY = Scaled(pad.Axis(kAxisRightY), 127.0f);
    // The stronger of trigger and stick wins. A right stick fully left gives rightX -127 and so a
    // left trigger of 254; pushed right, the product is negative and the trigger's own value
    // stands.
    raw.leftTrigger = std::max(Scaled(pad.Axis(kButtonL), 255.0f), -2 * raw.rightX);
    raw.rightTrigger = std::max(Scaled(pad.Axis(kButtonR), 255.0f), 2 * raw.rightX);
}

void FillFromKeyboard(PadRawState& raw, QXVController& keyboard, int port) {
    const int offset = port * kPlayer2CodeOffset;
    raw.buttons = HeldBits(keyboard, offset);
    const auto held = [&](int code) { return keyboard.Held(code + offset); };
    // With opposite keys held together, right wins here and up wins below.
    raw.leftX = held(kButtonRight) ? 127 : held(kButtonLeft) ? -128 : 0;
    raw.leftY = held(kButtonUp) ? 127 : held(kButtonDown) ? -128 : 0;
    raw.leftTrigger = held(kButtonL) ? 255 : 0;
    raw.rightTrigger = held(kButtonR) ? 255 : 0;
    // The keyboard has no right stick; a pad that served the port before
    // must not leave its last one standing.
    raw.rightX = 0;
    raw.rightY = 0;
}

// Nothing serves the port: released and centred.
void FillReleased(PadRawState& raw) {
    // The status belongs to whoever set it, not to the polling, so it survives the clearing;
    // qzPadReadAll skips a port whose status is not 0.
    const std::int32_t status = raw.status;
    raw = {};
    raw.status = status;
}

} // namespace

void QXVPollControllers() {
    QXVControllerManager* manager = QXVControllerManager_GetInstance();
    QXVControllerManagerUpdate(manager);
    int nextPad = 0;
    for (int port = 0; port < kConsolePadPorts; ++port) {
        PadRawState& raw = PadRawPorts[port];
        QXVController* pad = manager->GetConnected(nextPad);
        // A pad is used up only when a port takes it. With one pad and InputWay {0, 1}, port 0
        // falls to the keyboard and port 1 is offered the same pad and gets it.
        if (pad && pad->IsConnected() && InputWay[port] != 0) {
            ++nextPad;
            FillFromPad(raw, *pad);
            continue;
        }
        QXVController* keyboard = port < 2 ? manager->GetKeyboard() : nullptr;
        if (keyboard) {
            FillFromKeyboard(raw, *keyboard, port);
        } else {
            FillReleased(raw);
        }
    }
    // Scripted input comes after the real devices, so it adds to their buttons but replaces their
    // stick. Scripted direction buttons come last and override a scripted stick on their axis, as
    // the game may read either the buttons or the stick.
    for (int port = 0; port < 2; ++port) {
        PadRawState& raw = PadRawPorts[port];
        int stickX = 0, stickY = 0;
        if (FrameScriptStickOf(port, &stickX, &stickY)) {
            raw.leftX = stickX;
            raw.leftY = stickY;
        }
        const std::uint32_t scripted = FrameScriptButtonsOf(port);
        if (!scripted) continue;
        raw.buttons |= scripted;
        if (scripted & (kRawRight | kRawLeft)) raw.leftX = (scripted & kRawRight) ? 127 : -128;
        if (scripted & (kRawUp | kRawDown)) raw.leftY = (scripted & kRawUp) ? 127 : -128;
    }
}

void qzPadReadAll() {
    // This must come before the polling, which overwrites PadRawPorts; afterwards both copies
    // would be equal and no press or release would show.
    std::memcpy(PadRawPortsPrevious, PadRawPorts, sizeof PadRawPorts);
    QXVPollControllers();
    for (int port = 0; port < kConsolePadPorts; ++port) {
        const PadRawState& now = PadRawPorts[port];
        const PadRawState& before = PadRawPortsPrevious[port];
        ConsolePadRecord& record = ConsolePads[port];
        // An absent port is marked by its zero support mask and status; its buttons and sticks
        // keep their last values.
        if (now.status != 0) {
            record.supportMask = 0;
            if (record.statusRef) *record.statusRef = 0;
            continue;
        }
        record.supportMask = kConsoleSupportMask;
        record.held = Remap(now.buttons & 0xFFFF);
        record.notHeld = ~record.held;
        // Going from raw 0x0100 to 0x0300 changes 0x0200, which is down now, so B is reported
        // pressed and nothing released.
        const std::uint32_t changed = (now.buttons ^ before.buttons) & 0xFFFF;
        record.pressed = Remap(changed & now.buttons);
        record.released = Remap(changed & before.buttons);
        // Multiplying first keeps the precision of the integer division: 127 * 128 / 72 = 225 and
        // -128 gives -227. The Y axis is also negated, because the raw state is positive up and
        // the record positive down.
        record.stickX = static_cast<std::int16_t>(now.leftX * 128 / 72);
        record.stickY = static_cast<std::int16_t>(-(now.leftY * 128) / 72);
        // The right stick goes over unscaled, and its Y is not negated.
        record.stick2X = static_cast<std::int16_t>(now.rightX);
        record.stick2Y = static_cast<std::int16_t>(now.rightY);
        record.triggerR = static_cast<std::uint16_t>(now.rightTrigger);
        record.triggerL = static_cast<std::uint16_t>(now.leftTrigger);
        if (record.statusRef) *record.statusRef = kConsolePadPresent;
    }
}

ConsolePadRecord* qzPadRecordGet(int portId, int fallback) {
    switch (portId) {
    case 0:
        return &ConsolePads[0];
    case 6:
        return &ConsolePads[1];
    case 12:
        return &ConsolePads[2];
    case 18:
        return &ConsolePads[3];
    default:
        break;
    }
    // The result is never null: an unknown identifier with fallback 2 gives record 2, with
    // fallback 7 record 0.
    if (fallback < 0 || fallback >= kConsolePadPorts) fallback = 0;
    return &ConsolePads[fallback];
}
