/*
 * Starts the program, or hands its command line to an instance that already runs. Informational
 * options are answered first, then the remaining arguments are parsed and offered to the running
 * instance through InstanceChannel. Only when none takes them does this process listen on the
 * channel, build the window through AppDelegate and submit its own request. Later starts arrive
 * over the same channel and reach the same LaunchRequestRunner. The exit status is 2 for a bad
 * command line and 1 when handing over throws.
 */
#include "app/root/AppCommandLine.h"
#include "app/root/AppDelegate.h"
#include "app/root/LaunchRequestRunner.h"
#include "app/root/MainWindow.h"
#include "core/DebugLog.h"
#include "core/ProjectVersion.h"
#include "platform/InstanceChannel.h"
#include "platform/WebEngineProcesses.h"

#include <QApplication>

#include <iostream>

using namespace inkvane;

namespace {

void nameApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Inkvane"));
    QApplication::setApplicationName(QStringLiteral("Inkvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Inkvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(ProjectVersion::text()));
    QApplication::setDesktopFileName(QStringLiteral("app.inkvane.Inkvane"));
}

std::optional<AppCommandLine::Parsed> parseCommandLine()
{
    try {
        return AppCommandLine::parse(QApplication::arguments().mid(1), QDir::current());
    } catch (const std::invalid_argument& error) {
        std::cerr << "inkvane: " << error.what() << "\nTry 'inkvane --help'.\n";
        return std::nullopt;
    }
}

// The exit status when an instance already runs and took `request` (or
// could not be reached); nothing when this start is to run.
std::optional<int> handToRunningInstance(InstanceChannel& instance, const LaunchRequest& request)
{
    try {
        if (instance.sendToRunningInstance(AppCommandLine::arguments(request)))
            return 0;
    } catch (const std::runtime_error& error) {
        std::cerr << "inkvane: " << error.what() << '\n';
        return 1;
    }
    return std::nullopt;
}

// Later starts send their command lines, files already absolute.
void takeLaterStarts(InstanceChannel& instance, LaunchRequestRunner& runner)
{
    // The runner is the connection's context object, so the lambda's reference to it is not used
    // once the runner is destroyed.
    QObject::connect(&instance, &InstanceChannel::argumentsReceived, &runner, [&runner](const QStringList& arguments) {
        try {
            runner.submit(AppCommandLine::parse(arguments, QDir::root()).request);
        } catch (const std::invalid_argument& error) {
            // The exception is caught here because Qt does not support exceptions leaving a slot.
            debugLog(std::string("Ignoring a request from another start: ") + error.what());
        }
    });
}

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before QApplication exists, so these options need no display.
    if (const auto status = AppCommandLine::answerInformational({argv + 1, argv + argc}, std::cout))
        return *status;

    WebEngineProcesses::shareOneRenderer();
    // Qt reads this attribute and the rounding policy when QApplication is constructed, so both
    // must be set before it.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    nameApplication();
    const auto commandLine = parseCommandLine();
    if (!commandLine)
        return 2;
    DebugLog::setEnabled(commandLine->verbose);

    InstanceChannel instance(InstanceChannel::defaultSocketPath());
    if (const auto status = handToRunningInstance(instance, commandLine->request))
        return *status;
    instance.listen();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching({});
    // Launching must come first, since the window and list are dereferenced here.
    LaunchRequestRunner runner(*delegate.window(), *delegate.signatureList());
    runner.submit(commandLine->request);
    takeLaterStarts(instance, runner);
    return app.exec();
}
