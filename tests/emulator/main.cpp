// Starts one emulated gateway by hand, so the tool can be tried without one.
#include "emulator/gatewayemulator.h"
#include "emulator/hayesmodem.h"
#include "emulator/udpboard.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

// Checks the options, starts the gateway and then whatever was asked for in front of or beside it,
// prints where each can be reached and runs the event loop. Exit code 2 means a bad --kind, --port
// or --modem, 1 that something could not be opened. The gateway is declared before the modem and
// so outlives it, which the modem needs because it keeps a reference to the gateway.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("gateway-emulator");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Emulated telephony gateway on Telnet (127.0.0.1) and a pseudo-terminal.");
    parser.addHelpOption();
    const QCommandLineOption kindOption("kind", "Gateway kind: ZQ, ZW or ZX.", "kind", "ZQ");
    const QCommandLineOption userOption("user", "Login user name.", "user");
    const QCommandLineOption passwordOption("password", "Login password.", "password");
    const QCommandLineOption portOption("port", "Telnet port (0 takes a free one).", "port", "0");
    const QCommandLineOption modemOption(
        "modem", "A modem in front of the gateway on a pseudo-terminal of its own: dialup or isdn.", "modem");
    const QCommandLineOption ucmdOption(
        "ucmd",
        "The boards' firmware upgrade service (UCMD) on this UDP port of 127.0.0.1 (0 takes a free one).",
        "port");
    parser.addOptions({kindOption, userOption, passwordOption, portOption, modemOption, ucmdOption});
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that parsed.
    parser.process(app);

    const auto kind = rz::emu::kindFromCode(parser.value(kindOption).toLatin1());
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The range is checked before the cast to quint16, which would otherwise wrap: 70000 would
    // silently become port 4464. Text that is no number, or a negative one, already fails in
    // toUInt.
    if (!kind || !portOk || port > 65535) {
        std::fprintf(stderr, "gateway-emulator: bad --kind or --port\n");
        return 2;
    }

    rz::emu::GatewayEmulator emulator;
    emulator.setKind(*kind);
    // Both options are needed for a login; with just one of them given, it is ignored and the
    // gateway takes commands without a prompt.
    if (parser.isSet(userOption) && parser.isSet(passwordOption)) {
        emulator.setCredentials(parser.value(userOption).toLocal8Bit(),
                                parser.value(passwordOption).toLocal8Bit());
    } else {
        // Without an account there is nothing to log in with: take commands at once.
        emulator.setLoginVariant(rz::emu::LoginVariant::NoPrompt);
    }
    if (!emulator.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "gateway-emulator: cannot open the Telnet port or the pseudo-terminal\n");
        return 1;
    }
    std::unique_ptr<rz::emu::HayesModemEmulator> modem;
    if (parser.isSet(modemOption)) {
        const QString modemKind = parser.value(modemOption);
        if (modemKind != "dialup" && modemKind != "isdn") {
            std::fprintf(stderr, "gateway-emulator: --modem takes dialup or isdn\n");
            return 2;
        }
        // The modem is made only once the gateway has started, since its calls open sessions of
        // that gateway.
        modem = std::make_unique<rz::emu::HayesModemEmulator>(emulator);
        if (modemKind == "isdn")
            modem->actAsIsdnAdapter();
        if (!modem->start()) {
            std::fprintf(stderr, "gateway-emulator: cannot open the modem's pseudo-terminal\n");
            return 1;
        }
    }
    std::unique_ptr<rz::emu::UdpBoard> board;
    if (parser.isSet(ucmdOption)) {
        bool ucmdOk = false;
        const uint ucmdPort = parser.value(ucmdOption).toUInt(&ucmdOk);
        board = std::make_unique<rz::emu::UdpBoard>();
        if (parser.isSet(userOption) && parser.isSet(passwordOption))
            board->setCredentials(parser.value(userOption).toLocal8Bit(),
                                  parser.value(passwordOption).toLocal8Bit());
        // The conditions run left to right, so start() is not tried with a number that did not
        // parse or does not fit 16 bits. A bad number and a port that cannot be opened end with
        // the same message.
        if (!ucmdOk || ucmdPort > 65535 || !board->start(static_cast<quint16>(ucmdPort))) {
            std::fprintf(stderr, "gateway-emulator: cannot open the UCMD port\n");
            return 1;
        }
    }
    std::printf("Gateway kind: %s\n", rz::emu::kindCode(*kind).constData());
    // Asked of the running emulator rather than taken from the option, because with --port 0 the
    // number is known only after start().
    std::printf("Telnet port: %u\n", emulator.telnetPort());
    std::printf("Serial port: %s\n", emulator.serialPath().toLocal8Bit().constData());
    std::printf("Login: %s\n", emulator.config().loginVariant == rz::emu::LoginVariant::NoPrompt
                                   ? "none (give --user and --password to require one)"
                                   : "required");
    if (modem)
        std::printf("Modem port: %s\n", modem->serialPath().toLocal8Bit().constData());
    if (board)
        std::printf("UCMD port: %u\n", board->port());
    // Stdout is fully buffered when it goes to a pipe or a file, and exec() does not return while
    // the emulator runs. Without the flush, a script that starts the emulator would wait in vain
    // for the port lines.
    std::fflush(stdout);
    return app.exec();
}
