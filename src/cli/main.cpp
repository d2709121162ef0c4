/*
 * Sets up the process, hands the arguments after the program name to CliApplication and returns
 * its status as the exit status.
 */
#include "cli/CliApplication.h"

#include <iostream>

#ifdef INKVANE_CLI_ACCOUNTS
#include <QCoreApplication>
#endif

int main(int argc, char** argv)
{
    // This has to come before the first input or output on the standard streams.
    std::ios::sync_with_stdio(false);
#ifdef INKVANE_CLI_ACCOUNTS
    // The account commands run the cloud services' event loop.
    QCoreApplication qtApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Inkvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Inkvane"));
#endif
    inkvane::CliApplication application(std::cout, std::cerr);
    const int status = application.run(std::vector<std::string>(argv + 1, argv + argc));
    std::cout.flush();
    return status;
}
