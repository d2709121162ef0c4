/*
 * Turns the program's arguments into options and a command, runs that command and returns the exit
 * status. run() parses first, answers help and version, checks the data folder and then picks one
 * handler. serve() hands the options to an InkvaneServer and waits for a signal; the other
 * handlers build a ServerContext on the data folder, do one task and print its result. Errors
 * travel as exceptions up to run(): std::invalid_argument means wrong usage and ends in status 2,
 * any other standard exception in status 1.
 */
#include "server/ServerCommandLine.h"

#include "core/DataPaths.h"
#include "core/DebugLog.h"
#include "core/FileText.h"
#include "model/PeopleCsv.h"
#include "core/ProjectVersion.h"
#include "server/AdminTasks.h"
#include "server/DataFolderOwner.h"
#include "server/InkvaneServer.h"
#include "server/ServerContext.h"
#include "server/StarterContentSeeder.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>

#include <unistd.h>

namespace inkvane {
namespace {

// Accepts text only if stoull consumed all of it and the value is within maximum. For example,
// \"80x\" stops at position 2 of 3 and is refused, as is 70000 for a port. The maximum also keeps
// the later narrowing to a 16-bit port from losing digits.
std::uint64_t numberOf(const std::string& option, const std::string& text, std::uint64_t maximum)
{
    std::size_t end = 0;
    std::uint64_t value = 0;
    try {
        value = std::stoull(text, &end);
    } catch (const std::exception&) {
        // Text that stoull rejects, such as letters or a value beyond 64 bits, then fails the
        // length check below and gets the same message as other bad input.
        end = 0;
    }
    // Empty text needs its own test, because its size equals an end of 0.
    if (end != text.size() || text.empty() || value > maximum) {
        throw std::invalid_argument(option + " needs a number up to " + std::to_string(maximum));
    }
    return value;
}

// Removes only line ends, so a password file may end in a newline, while spaces at the end stay
// part of the password.
std::string trimmedLine(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

// The default data folder is worked out at the time of the call, so the help shows the path that
// applies to the current user and environment.
void ServerCommandLine::printUsage(std::ostream& out)
{
    out << "Usage: inkvane-server [serve] [options]\n"
           "       inkvane-server admin grant EMAIL [options]\n"
           "       inkvane-server icons import DIR [options]\n"
           "       inkvane-server seed [options]\n"
           "       inkvane-server people import FILE.csv|export [options]\n"
           "       inkvane-server company set TEMPLATE_ID|clear|show [options]\n"
           "\n"
           "Commands:\n"
           "  serve                   serve accounts, documents and files (the default)\n"
           "  admin grant EMAIL       make the account with EMAIL an administrator\n"
           "  icons import DIR        store the images of DIR under icons/\n"
           "  seed                    store the default icons, placeholder images and starter\n"
           "                          templates, addressed at the public URL; run it again\n"
           "                          after an upgrade (what an administrator published stays)\n"
           "  people import FILE.csv  store the details (the company signature's field values)\n"
           "                          of many people: a header line naming the fields, E-mail\n"
           "                          among them, then one line per person; addresses without\n"
           "                          an account get theirs when they sign up; all or nothing\n"
           "  people export           print every account's details in that form\n"
           "  company set TEMPLATE_ID make the template with that id the company's signature,\n"
           "                          which every member gets filled with their own details\n"
           "  company clear           no company signature any more\n"
           "  company show            print the id of the company signature's template\n"
           "\n"
           "Options:\n"
           "  --data DIR              where everything is stored (default: "
        << defaultDataDirectory().string()
        << ")\n"
           "  --host HOST             address to listen on (default: 127.0.0.1)\n"
           "  --port PORT             port to listen on; 0 picks a free one (default: 9099)\n"
           "  --public-url URL        base of the download and reset addresses handed out\n"
           "                          (default: http://HOST:PORT)\n"
           "  --project ID            project id of the document paths (default: inkvane)\n"
           "  --bucket NAME           storage bucket name (default: inkvane.appspot.com)\n"
           "  --apple-keys FILE       JSON Web Key Set trusted for Sign in with Apple tokens\n"
           "  --apple-audience ID     the audience (client id) Apple tokens must name\n"
           "  --smtp-host HOST        send reset links through this SMTP server\n"
           "  --smtp-port PORT        (default: 587)\n"
           "  --smtp-security MODE    starttls, tls or none (default: starttls)\n"
           "  --smtp-user NAME        SMTP user name; the password is read from the file\n"
           "  --smtp-password-file F  given here or from $INKVANE_SMTP_PASSWORD\n"
           "  --smtp-from ADDRESS     sender address of reset e-mails\n"
           "  --max-upload BYTES      largest accepted upload (default: 5242880)\n"
           "  --threads N             worker threads that answer requests (default: 16)\n"
           "  --trusted-proxy ADDR    a reverse proxy whose X-Forwarded-For names the client\n"
           "                          (repeatable)\n"
           "  --emulator-endpoints    list reset codes at /emulator/ to loopback clients, as a\n"
           "                          local stand-in does (tests, the embedded backend)\n"
           "  --quiet                 no log lines on standard error\n"
           "  -h, --help              show this help\n"
           "  --version               show the version\n";
}

// A variable that is set but empty counts as unset; otherwise the result would be a path relative
// to the working directory. That happens only in the last case, when neither variable gives a
// folder.
std::filesystem::path ServerCommandLine::defaultDataDirectory()
{
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return std::filesystem::path(dataHome) / "inkvane-server";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local/share/inkvane-server";
    }
    return "inkvane-data";
}

// Expects the arguments without the program name. Options and command words may come in any order,
// since words that are not options are collected in sequence and judged later by run(). When an
// option is repeated the last value wins, except for --trusted-proxy, which adds to a list.
ServerCommandLine::Invocation ServerCommandLine::parse(const std::vector<std::string>& arguments)
{
    Invocation invocation;
    ServerOptions& options = invocation.options;
    options.dataDirectory = defaultDataDirectory();
    options.port = 9099;
    // Read before the arguments, so that --smtp-password-file replaces the password from the
    // environment.
    if (const char* password = std::getenv("INKVANE_SMTP_PASSWORD")) {
        options.smtp.password = password;
    }
    using Setter = std::function<void(const std::string&, const std::string&)>;
    // Maps each option that takes a value to the code that stores it. A setter receives the
    // option's name too, for use in error messages. The setters refer to the local options, so the
    // table must not outlive this call.
    const std::map<std::string, Setter> valued = {
        {"--data", [&](auto&, auto& value) { options.dataDirectory = value; }},
        {"--host", [&](auto&, auto& value) { options.host = value; }},
        {"--port", [&](auto& name, auto& value) { options.port = numberOf(name, value, 65535); }},
        {"--public-url", [&](auto&, auto& value) { options.publicUrl = value; }},
        {"--project", [&](auto&, auto& value) { options.projectId = value; }},
        {"--bucket", [&](auto&, auto& value) { options.bucket = value; }},
        {"--apple-keys", [&](auto&, auto& value) { options.appleKeySetFile = value; }},
        {"--apple-audience", [&](auto&, auto& value) { options.appleAudience = value; }},
        {"--smtp-host", [&](auto&, auto& value) { options.smtp.host = value; }},
        {"--smtp-port", [&](auto& name, auto& value) { options.smtp.port = numberOf(name, value, 65535); }},
        {"--smtp-security", [&](auto& name, auto& value) {
             // Checked here so that a misspelt mode stops the program at once instead of showing
             // up when the first mail is sent.
             if (value != "starttls" && value != "tls" && value != "none") {
                 throw std::invalid_argument(name + " must be starttls, tls or none");
             }
             options.smtp.security = value;
         }},
        {"--smtp-user", [&](auto&, auto& value) { options.smtp.username = value; }},
        {"--smtp-password-file", [&](auto&, auto& value) { options.smtp.password = trimmedLine(FileText::read(value)); }},
        {"--smtp-from", [&](auto&, auto& value) { options.smtp.from = value; }},
        {"--max-upload", [&](auto& name, auto& value) { options.limits.maxUploadBytes = numberOf(name, value, 1ULL << 30); }},
        {"--threads", [&](auto& name, auto& value) { options.threads = std::max<std::uint64_t>(4, numberOf(name, value, 4096)); }},
        {"--trusted-proxy", [&](auto&, auto& value) { options.trustedProxies.push_back(value); }},
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            invocation.help = true;
        } else if (argument == "--version") {
            invocation.version = true;
        } else if (argument == "--quiet") {
            invocation.quiet = true;
        } else if (argument == "--emulator-endpoints") {
            options.emulatorEndpoints = true;
        } else if (const auto setter = valued.find(argument); setter != valued.end()) {
            if (i + 1 == arguments.size()) {
                throw std::invalid_argument(argument + " needs a value");
            }
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash, and the increment keeps the loop from reading it again as an option or command
            // word.
            setter->second(argument, arguments[++i]);
        } else if (argument.starts_with("-")) {
            // Comes after the known options, so only an unrecognised argument with a leading dash
            // ends here, and a typing error cannot pass as a command word.
            throw std::invalid_argument("unknown option " + argument);
        } else {
            invocation.command.push_back(argument);
        }
    }
    // True when exactly one of the two is given. Keys without an audience, or an audience without
    // keys, are refused before anything starts.
    if (options.appleKeySetFile.empty() != options.appleAudience.empty()) {
        throw std::invalid_argument("--apple-keys and --apple-audience go together");
    }
    return invocation;
}

// Returns 0 on success, 1 when a command fails and 2 for wrong usage, so scripts can tell the last
// two apart. importIcons() also returns 1 itself when it skipped an image.
int ServerCommandLine::run(int argc, char** argv)
{
    Invocation invocation;
    try {
        invocation = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::cerr << "inkvane-server: " << error.what() << "\nTry 'inkvane-server --help'.\n";
        return 2;
    }
    // Help and version are answered before the data folder is looked at, so they work whatever
    // state it is in. Help wins if both are given.
    if (invocation.help) {
        printUsage(std::cout);
        return 0;
    }
    if (invocation.version) {
        std::cout << ProjectVersion::versionLine("inkvane-server") << '\n';
        return 0;
    }
    const auto& command = invocation.command;
    try {
        // Runs ahead of every command, before a database is opened in the folder. It uses the
        // effective user id, the one that new files will belong to.
        if (const auto refusal = DataFolderOwner::refusal(invocation.options.dataDirectory, ::geteuid())) {
            throw std::runtime_error(*refusal);
        }
        if (command.empty() || (command.size() == 1 && command[0] == "serve")) {
            return serve(invocation.options, invocation.quiet);
        }
        if (command.size() == 3 && command[0] == "admin" && command[1] == "grant") {
            return grantAdmin(invocation.options, command[2]);
        }
        if (command.size() == 3 && command[0] == "icons" && command[1] == "import") {
            return importIcons(invocation.options, command[2]);
        }
        if (command.size() == 1 && command[0] == "seed") {
            return seed(invocation.options);
        }
        // Only the first word is compared here, so that people() and company() can answer wrong
        // arguments with their own usage hint rather than the general message below.
        if (!command.empty() && command[0] == "people") {
            return people(invocation.options, command);
        }
        if (!command.empty() && command[0] == "company") {
            return company(invocation.options, command);
        }
    } catch (const std::invalid_argument& error) {
        // This handler has to stand before the one for std::exception, which would also catch
        // std::invalid_argument and turn status 2 into 1.
        std::cerr << "inkvane-server: " << error.what() << "\nTry 'inkvane-server --help'.\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "inkvane-server: " << error.what() << "\n";
        return 1;
    }
    // Also reached by a known command with the wrong number of words, such as admin grant without
    // an address.
    std::cerr << "inkvane-server: unknown command\nTry 'inkvane-server --help'.\n";
    return 2;
}

// Runs until SIGINT or SIGTERM arrives, then stops the server in order and returns 0.
int ServerCommandLine::serve(const ServerOptions& options, bool quiet)
{
    DebugLog::setEnabled(!quiet);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before any thread starts, so that only sigwait() sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // whole process.
    std::signal(SIGPIPE, SIG_IGN);

    InkvaneServer server(options);
    server.start();
    // std::endl flushes, so a program reading this output through a pipe gets the address now; the
    // thread is about to sleep and would not flush it later.
    std::cout << "inkvane-server listening on " << server.baseUrl() << std::endl;
    int received = 0;
    // A signal that came during start-up is still pending, because it was blocked, and is picked
    // up here at once.
    sigwait(&stopSignals, &received);
    debugLog("inkvane-server stopping");
    server.stop();
    return 0;
}

int ServerCommandLine::grantAdmin(const ServerOptions& options, const std::string& email)
{
    ServerContext context(options);
    const std::string uid = AdminTasks(context).grantAdmin(email);
    std::cout << email << " (" << uid << ") is now an administrator.\n";
    return 0;
}

int ServerCommandLine::importIcons(const ServerOptions& options, const std::string& folder)
{
    // Tested before the context is built, so a mistyped folder does not open the database.
    if (!std::filesystem::is_directory(folder)) {
        throw std::runtime_error(folder + " is not a folder");
    }
    ServerContext context(options);
    const auto result = AdminTasks(context).importIcons(folder);
    for (const auto& name : result.imported) {
        std::cout << "imported " << name << "\n";
    }
    for (const auto& skipped : result.skipped) {
        std::cerr << "skipped " << skipped << "\n";
    }
    std::cout << result.imported.size() << " icons imported, " << result.skipped.size() << " skipped.\n";
    // Some icons may have been imported even when the status is 1; the skipped ones are named on
    // standard error.
    return result.skipped.empty() ? 0 : 1;
}

// The whole list is read and parsed before the context exists, so a list that fails to parse never
// reaches the stored data.
int ServerCommandLine::people(const ServerOptions& options, const std::vector<std::string>& command)
{
    if (command.size() == 2 && command[1] == "export") {
        ServerContext context(options);
        // Standard output carries nothing but the list, so it can be redirected to a file and
        // imported again.
        std::cout << context.people.exportAll().text();
        return 0;
    }
    if (command.size() != 3 || command[1] != "import") {
        throw std::invalid_argument("use people import FILE.csv, or people export");
    }
    const PeopleCsv list = PeopleCsv::parse(FileText::read(command[2]), command[2]);
    ServerContext context(options);
    const auto report = context.people.import(list);
    for (const std::string& email : report.awaited) {
        std::cout << email << " has no account yet: the details wait for its sign-up\n";
    }
    // Picks the word by number: 1 gives \"1 person\", while 0 and 2 give \"0 people\" and \"2
    // people\".
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    std::cout << "Imported the details of " << counted(list.people.size(), "person", "people") << ": "
              << counted(report.updated.size(), "account", "accounts") << " updated, " << report.awaited.size()
              << " waiting for their sign-up.\n";
    return 0;
}

int ServerCommandLine::company(const ServerOptions& options, const std::vector<std::string>& command)
{
    ServerContext context(options);
    AdminTasks tasks(context);
    if (command.size() == 3 && command[1] == "set") {
        tasks.setCompanySignature(command[2]);
        std::cout << "The template " << command[2] << " is now the company signature.\n";
        return 0;
    }
    if (command.size() == 2 && command[1] == "clear") {
        tasks.clearCompanySignature();
        std::cout << "There is no company signature any more.\n";
        return 0;
    }
    if (command.size() == 2 && command[1] == "show") {
        // Having no signature is a normal answer with status 0, so a script has to look at the
        // text to tell the two cases apart.
        const auto templateId = tasks.companySignature();
        std::cout << (templateId ? *templateId : "There is no company signature.") << '\n';
        return 0;
    }
    throw std::invalid_argument("use company set TEMPLATE_ID, company clear or company show");
}

int ServerCommandLine::seed(const ServerOptions& options)
{
    // Port 0 is only settled when a server listens, so without a public URL there is no address to
    // write into the templates. As parse() starts from 9099, this needs an explicit --port 0.
    if (options.publicUrl.empty() && options.port == 0) {
        throw std::runtime_error("seed names images by the server's address: give --public-url, or the --port it "
                                 "serves on");
    }
    const StarterContent content = StarterContent::load(DataPaths::resourceDirectory());
    ServerContext context(options);
    // Trailing slashes are removed here, so the same URL with and without one seeds under the same
    // address.
    const std::string publicUrl = options.publicUrlAt(options.port);
    const auto report = StarterContentSeeder(context, publicUrl).seed(content);
    // In this case the counts are not printed, only that nothing was left to do.
    if (report.upToDate) {
        std::cout << "The starter content is already seeded for " << publicUrl << ".\n";
        return 0;
    }
    std::cout << "Seeded " << content.images().size() << " images and " << content.templates().size()
              << " templates for " << publicUrl << ": " << report.created << " created, " << report.updated
              << " updated, " << report.unchanged << " unchanged, " << report.kept
              << " left as an administrator published them.\n";
    return 0;
}

}  // namespace inkvane
