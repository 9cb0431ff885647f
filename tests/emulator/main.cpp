// Starts one emulated gateway by hand, so the tool can be tried without one.
#include "emulator/gatewayemulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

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
    parser.addOptions({kindOption, userOption, passwordOption, portOption});
    parser.process(app);

    const auto kind = rz::emu::kindFromCode(parser.value(kindOption).toLatin1());
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!kind || !portOk || port > 65535) {
        std::fprintf(stderr, "gateway-emulator: bad --kind or --port\n");
        return 2;
    }

    rz::emu::GatewayEmulator emulator;
    emulator.setKind(*kind);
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
    std::printf("Gateway kind: %s\n", rz::emu::kindCode(*kind).constData());
    std::printf("Telnet port: %u\n", emulator.telnetPort());
    std::printf("Serial port: %s\n", emulator.serialPath().toLocal8Bit().constData());
    std::printf("Login: %s\n", emulator.config().loginVariant == rz::emu::LoginVariant::NoPrompt
                                   ? "none (give --user and --password to require one)"
                                   : "required");
    std::fflush(stdout);
    return app.exec();
}
