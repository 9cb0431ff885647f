#pragma once

// What the emulated gateway answers to the keep-alive's probe "AT", for the
// keep-alive tests on every link type.

#include "emulator/faultrule.h"
#include "emulator/gatewayemulator.h"
#include "emulator/reply.h"

#include <ostream>

enum class ProbeAnswer {
    Ok, // the echo, then OK
    Error,
    OtherText,
    // The gateway restarted: its greeting and login prompt wait on the line.
    LoginPrompt,
    Silence,
    // A line the gateway sends of its own right after its OK (30 ms).
    OkThenRing,
    OkThenStatusLine,
    OkWithTrailingBlanks,
    // OK, then the gateway logs the operator out: 30 ms later, or 600 ms,
    // within the probe's second but after the answer's read has ended.
    OkThenLoginPrompt,
    OkThenLoginPromptLater,
};

// The gateway made to answer the next "AT" as `answer` says. The restarted
// gateway's greeting is left to the caller, who knows its line.
inline void prepareProbeAnswer(rz::emu::GatewayEmulator& emulator, ProbeAnswer answer)
{
    using namespace rz::emu;
    const CommandPattern probe = CommandPattern::exact("AT");
    const auto lineAfter = [&](const QByteArray& text, int pauseMs = 30) {
        FaultRule rule;
        rule.kind = FaultKind::LineAfter;
        rule.pattern = probe;
        rule.pauseMs = pauseMs;
        rule.times = 1;
        rule.text = text;
        emulator.addFault(rule);
    };
    const auto answerWith = [&](const QByteArray& text) {
        emulator.addHandler(probe, [text](Session&, const QByteArray&) { return Reply::raw(text); });
    };
    const QByteArray loginPrompt = "\r\n" + kindCode(emulator.kind()) + " login: ";
    switch (answer) {
    case ProbeAnswer::Ok:
    case ProbeAnswer::LoginPrompt:
        break;
    case ProbeAnswer::Error:
        emulator.addFault(FaultKind::Error, probe, 0, 1);
        break;
    case ProbeAnswer::OtherText:
        answerWith("\r\nNO CARRIER\r\n");
        break;
    case ProbeAnswer::Silence:
        // Not even an echo.
        emulator.setEcho(false, false);
        emulator.addFault(FaultKind::Silent, probe);
        break;
    case ProbeAnswer::OkThenRing:
        lineAfter("\r\nRING\r\n");
        break;
    case ProbeAnswer::OkThenStatusLine:
        lineAfter("\r\nGSM 2: registered, signal 17\r\n");
        break;
    case ProbeAnswer::OkWithTrailingBlanks:
        answerWith("\r\nOK\r\n\r\n  \r\n");
        break;
    case ProbeAnswer::OkThenLoginPrompt:
        lineAfter(loginPrompt);
        break;
    case ProbeAnswer::OkThenLoginPromptLater:
        lineAfter(loginPrompt, 600);
        break;
    }
}
