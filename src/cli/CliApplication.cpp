/*
 * Turns an argument list into one command's exit status. Global options are handled first; then
 * the command name is compared with fixed words, the record commands before the account and
 * install ones, which exist in some builds only. Operands are checked here and the work goes to a
 * command object. Code below run() throws CliError for a wrong command line, and run() alone turns
 * exceptions into a message and a status. The render and check parsers take their operands by
 * value and erase the options they recognise, so what remains can simply be counted.
 */
#include "cli/CliApplication.h"

#include "cli/CliError.h"
#include "cli/MailMerge.h"
#include "cli/RecordCommands.h"
#include "cli/SignatureFile.h"
#include "core/AppConfig.h"
#include "core/DebugLog.h"
#include "core/FileText.h"
#include "core/PhoneRegion.h"
#include "core/ProjectVersion.h"
#include "render/LinkNormalizer.h"

#ifdef INKVANE_CLI_ACCOUNTS
#include "cli/AccountCommands.h"
#include "cli/AccountOptions.h"
#include "cli/InstallCommands.h"
#include "cli/InstallOptions.h"
#include "cloud/RecipientReachability.h"
#endif

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace inkvane {
namespace {

// The braces pick the vector's range constructor, which converts each string to a path; an empty
// range gives an empty list.
std::vector<std::filesystem::path> toPaths(std::vector<std::string>::const_iterator first,
                                           std::vector<std::string>::const_iterator last)
{
    return {first, last};
}

// Both bounds are inclusive. Commands that accept any number of files pass SIZE_MAX as the
// maximum, which leaves just the lower bound in force.
void requireOperands(const std::vector<std::string>& operands, std::size_t minimum, std::size_t maximum,
                     const std::string& command)
{
    if (operands.size() < minimum || operands.size() > maximum) {
        throw CliError("wrong number of arguments for '" + command + "' (see inkvane-cli -h)", 2);
    }
}

// Matches the whole word with its case, so `html` is found while `HTML` and `htm` end in the
// error. A new target needs an entry in this table and a mention in the message below, in
// runCheck's message and in the usage text.
RecordCommands::CheckTarget checkTarget(const std::string& name)
{
    using Target = RecordCommands::CheckTarget;
    for (const auto& [known, target] : {std::pair("installed", Target::installed), std::pair("html", Target::html),
                                        std::pair("mail", Target::mail), std::pair("formatted", Target::formatted)}) {
        if (name == known) {
            return target;
        }
    }
    throw CliError("unknown --for '" + name + "': use installed, html, mail or formatted", 2);
}

}  // namespace

// The account and mail client sections depend on the same macro as their dispatch, so the help
// offers them just where the commands exist. A command added to dispatch needs its lines here too.
std::string CliApplication::usage()
{
    return "Usage: inkvane-cli [--verbose] COMMAND [ARGUMENTS]\n"
           "\n"
           "Signature records (JSON files as exported by Inkvane):\n"
           "  render FILE              write the signature's HTML document to standard output\n"
           "                           (FILE may be - for standard input)\n"
           "  render -o DIR FILE...    render many files, one NAME.html each in DIR\n"
           "  render --email-safe ...  the same in the form for mail programs: the layout\n"
           "                           also on every element, so it holds without <style>\n"
           "  render --fill PEOPLE.csv TEMPLATE.json -o DIR\n"
           "                           mail merge: fill the template's {{Field}} fields for\n"
           "                           each person of the list (a header line naming the\n"
           "                           fields, E-mail among them), EMAIL.json and EMAIL.html\n"
           "                           each in DIR\n"
           "  validate FILE...         check each file; prints OK or the problem, one line each\n"
           "  check FILE [--for installed|html|mail|formatted] [--json]\n"
           "                           what the major mail clients (Gmail, Outlook, Apple Mail,\n"
           "                           Yahoo, Thunderbird) will do with the signature as it is\n"
           "                           installed (the default), copied as HTML, copied for mail\n"
           "                           or copied formatted; exit status 1 when something breaks\n"
           "  normalize FILE           print the record in the export file's JSON form\n"
           "  new                      print a brand-new signature\n"
           "  link TEXT                print the link the HTML uses for TEXT\n"
           "\n"
#ifdef INKVANE_CLI_ACCOUNTS
           "Account (with no server configured, this computer's local profile, at once\n"
           "and shared with the application; with the server of services.json or the\n"
           "FIREBASE_*_EMULATOR_HOST variables, its account after login, the password\n"
           "read without echo from the terminal, or from --password-file FILE, - for\n"
           "standard input):\n"
           "  signup --email EMAIL [--password-file FILE]   create an account on the server\n"
           "  login --email EMAIL [--password-file FILE]    sign in to the server\n"
           "  logout                   sign out of the server\n"
           "  whoami                   print the local profile, or the signed-in e-mail\n"
           "                           address and user id\n"
           "  pull DIR                 write the account's signatures to DIR, one ID.json each\n"
           "  push FILE...             store each signature record under its id\n"
           "  templates pull DIR       write the shared templates to DIR\n"
           "  company pull DIR         write your company signature (the company's template\n"
           "                           filled with your details) to DIR/company-signature.json\n"
           "  company refresh          install the company signature again wherever it is\n"
           "                           installed (the application does it at every start)\n"
           "  upload IMAGE             compress and upload an image, print its public address\n"
           "  account delete --yes     delete the account with its images, signatures and\n"
           "                           user record; prints what it deleted\n"
           "\n"
           "Mail clients (the signature becomes an identity's signature; images that\n"
           "recipients could not load from where they are go into the signature):\n"
           "  install thunderbird|evolution SIGNATURE.json [--profile DIR] [--identity EMAIL]\n"
           "          [--fill PEOPLE.csv]\n"
           "                           install a signature for an identity; with --fill, the\n"
           "                           template filled with that identity's line of the list\n"
           "  install --list           show the profiles and identities found\n"
           "  uninstall thunderbird|evolution [--profile DIR] [--identity EMAIL]\n"
           "                           remove it and restore what the identity had\n"
           "\n"
#endif
           "Options:\n"
           "  --verbose                show the debug log on standard error\n"
           "  -h, --help               show this help\n"
           "  --version                show the version\n";
}

int CliApplication::run(std::vector<std::string> arguments)
{
    // Accepted at any position, before or after the command, and removed so that no command counts
    // it as an operand. One occurrence is removed; a second one stays in the list and is treated
    // like any other argument.
    const auto verbose = std::find(arguments.begin(), arguments.end(), "--verbose");
    if (verbose != arguments.end()) {
        DebugLog::setEnabled(true);
        arguments.erase(verbose);
    }
    // Reached for `inkvane-cli --verbose` too, as the list is empty once that option is gone. Help
    // nobody asked for goes to standard error with status 2, while -h prints the same text to
    // standard output with status 0.
    if (arguments.empty()) {
        err_ << usage();
        return 2;
    }
    if (arguments.front() == "-h" || arguments.front() == "--help") {
        out_ << usage();
        return 0;
    }
    if (arguments.front() == "--version") {
        out_ << ProjectVersion::versionLine("inkvane-cli") << '\n';
        return 0;
    }
    // A static setting on LinkNormalizer, made before dispatch so that whichever command runs
    // finds the user's region in place. Help and version have returned by now and don't load the
    // configuration.
    LinkNormalizer::setPhoneRegion(PhoneRegion::forUser(AppConfig::load()));
    const std::string command = arguments.front();
    const std::vector<std::string> operands(arguments.begin() + 1, arguments.end());
    // CliError is itself a std::exception, so its handler has to come first. In the other order a
    // wrong command line would end with status 1 instead of the 2 it carries.
    try {
        return dispatch(command, operands);
    } catch (const CliError& error) {
        err_ << "inkvane-cli: " << error.what() << '\n';
        return error.exitCode();
    } catch (const std::exception& error) {
        err_ << "inkvane-cli: " << error.what() << '\n';
        return 1;
    }
}

// Compares the names one after another and returns from the first match. Render and check get the
// raw operands because they have options of their own to take out; the others have a fixed shape
// that requireOperands can test by count.
int CliApplication::dispatch(const std::string& command, const std::vector<std::string>& operands)
{
    RecordCommands records(out_, err_);
    if (command == "render") {
        return runRender(operands);
    }
    if (command == "check") {
        return runCheck(operands);
    }
    if (command == "validate") {
        requireOperands(operands, 1, SIZE_MAX, command);
        return records.validate(toPaths(operands.begin(), operands.end()));
    }
    if (command == "normalize") {
        requireOperands(operands, 1, 1, command);
        return records.normalize(operands[0]);
    }
    if (command == "new") {
        requireOperands(operands, 0, 0, command);
        return records.newSignature();
    }
    if (command == "link") {
        requireOperands(operands, 1, 1, command);
        return records.link(operands[0]);
    }
#ifdef INKVANE_CLI_ACCOUNTS
    // Tests whether a status is present, not its value: a successful command returns an optional
    // holding 0, which still counts as true here. An empty optional falls through to the unknown
    // command error.
    if (const auto status = dispatchAccountCommand(command, operands)) {
        return *status;
    }
#endif
    throw CliError("unknown command '" + command + "' (see inkvane-cli -h)", 2);
}

#ifdef INKVANE_CLI_ACCOUNTS
// Nothing when `command` is not an account command.
std::optional<int> CliApplication::dispatchAccountCommand(const std::string& command,
                                                          const std::vector<std::string>& operands)
{
    // An empty std::function converts to false, so the application's own set-up is used unless
    // setAccountServicesSetUp was given another. It is passed on here, not called.
    const auto setUp = accountServicesSetUp_ ? accountServicesSetUp_ : AccountCommands::setUpApplicationServices;
    if (command == "signup" || command == "login") {
        // Parsed before AccountCommands is constructed, so a malformed command line is refused
        // without involving the account code.
        const auto options = AccountOptions::parse(command, operands);
        AccountCommands accounts(out_, err_, setUp);
        return command == "signup" ? accounts.signUp(options.email, options.passwordFile)
                                   : accounts.logIn(options.email, options.passwordFile);
    }
    if (command == "logout" || command == "whoami") {
        requireOperands(operands, 0, 0, command);
        AccountCommands accounts(out_, err_, setUp);
        return command == "logout" ? accounts.logOut() : accounts.whoAmI();
    }
    if (command == "pull") {
        requireOperands(operands, 1, 1, command);
        return AccountCommands(out_, err_, setUp).pullSignatures(operands[0]);
    }
    if (command == "push") {
        requireOperands(operands, 1, SIZE_MAX, command);
        return AccountCommands(out_, err_, setUp).pushSignatures(toPaths(operands.begin(), operands.end()));
    }
    if (command == "templates") {
        requireOperands(operands, 2, 2, command);
        if (operands[0] != "pull") {
            throw CliError("unknown templates command '" + operands[0] + "' (see inkvane-cli -h)", 2);
        }
        return AccountCommands(out_, err_, setUp).pullTemplates(operands[1]);
    }
    if (command == "company") {
        // The two forms differ in length, two operands for pull and one for refresh, so each is
        // matched by count and word together. `company pull` without a directory matches neither
        // and gets the message below.
        if (operands.size() == 2 && operands[0] == "pull") {
            return AccountCommands(out_, err_, setUp).pullCompanySignature(operands[1]);
        }
        if (operands.size() == 1 && operands[0] == "refresh") {
            return AccountCommands(out_, err_, setUp).refreshCompanySignature();
        }
        throw CliError("use company pull DIR or company refresh (see inkvane-cli -h)", 2);
    }
    if (command == "upload") {
        requireOperands(operands, 1, 1, command);
        return AccountCommands(out_, err_, setUp).uploadImage(operands[0]);
    }
    if (command == "install" || command == "uninstall") {
        const InstallOptions options = InstallOptions::parse(command, operands);
        InstallCommands installs(out_, setUp);
        // The list flag is tested before the command word, so when it is set neither install nor
        // uninstall runs.
        return options.list ? installs.list()
                            : (command == "install" ? installs.install(options) : installs.uninstall(options));
    }
    if (command == "account") {
        // One operand is let through on purpose: `account delete` then reaches the message that
        // asks for --yes, rather than a complaint about the number of arguments. Deletion needs
        // exactly `delete --yes`; any other second word is refused just below.
        requireOperands(operands, 1, 2, command);
        if (operands[0] != "delete" || (operands.size() == 2 && operands[1] != "--yes")) {
            throw CliError("unknown account command (see inkvane-cli -h)", 2);
        }
        if (operands.size() == 1) {
            throw CliError("account delete removes the account and everything stored for it; add --yes to do it", 2);
        }
        return AccountCommands(out_, err_, setUp).deleteAccount();
    }
    // No name matched; dispatch reports the unknown command.
    return std::nullopt;
}
#endif

// Takes --json and --for out of the operands wherever they stand, after which exactly one must be
// left. `sig.json --for mail --json` shrinks to `sig.json --for mail` and then to `sig.json`.
int CliApplication::runCheck(std::vector<std::string> operands)
{
    const auto json = std::find(operands.begin(), operands.end(), "--json");
    // Remembered before the erase, which invalidates the iterator and would make a later
    // comparison with end() meaningless.
    const bool asJson = json != operands.end();
    if (asJson) {
        operands.erase(json);
    }
    RecordCommands::CheckTarget target = RecordCommands::CheckTarget::installed;
    // Searched after --json is gone, so that word can't be taken as the target: `sig.json --for
    // --json` has become `sig.json --for`, and the missing value is reported.
    if (const auto option = std::find(operands.begin(), operands.end(), "--for"); option != operands.end()) {
        if (option + 1 == operands.end()) {
            throw CliError("--for needs one of installed, html, mail, formatted", 2);
        }
        target = checkTarget(*(option + 1));
        // The end of an erased range is exclusive, so +2 removes the option and its value. The
        // value was read on the line above because erasing invalidates the iterator.
        operands.erase(option, option + 2);
    }
    requireOperands(operands, 1, 1, "check");
    Signature signature = SignatureFile::read(operands[0]);
#ifdef INKVANE_CLI_ACCOUNTS
    // Installing puts images that recipients can't load into the signature, so the check for that
    // target has to judge the signature in the same state. The copied forms are checked as read
    // from the file.
    if (target == RecordCommands::CheckTarget::installed) {
        signature = RecipientReachability::withUnreachableImagesEmbedded(std::move(signature));
    }
#endif
    return RecordCommands(out_, err_).check(signature, target, asJson);
}

// render --fill PEOPLE.csv TEMPLATE.json -o DIR, in any order.
int CliApplication::runRenderFilled(std::vector<std::string> operands, bool emailSafe)
{
    // Removes the named option with its value from the operands and returns the value. A missing
    // option and one in last place, with nothing after it, both end in the usage message.
    const auto takeOption = [&](const std::string& name) {
        const auto option = std::find(operands.begin(), operands.end(), name);
        if (option == operands.end() || option + 1 == operands.end()) {
            throw CliError("usage: inkvane-cli render --fill PEOPLE.csv TEMPLATE.json -o DIR", 2);
        }
        // A copy, because the erase below destroys or moves the string the iterator points to.
        std::string value = *(option + 1);
        operands.erase(option, option + 2);
        return value;
    };
    // Each call shortens the list the next one searches. From `--fill p.csv t.json -o out` the
    // first leaves `t.json -o out` and the second leaves `t.json`, the one operand required below.
    const std::string peopleFile = takeOption("--fill");
    const std::string outputDirectory = takeOption("-o");
    requireOperands(operands, 1, 1, "render --fill");
    return RecordCommands(out_, err_).renderFilled(MailMerge(operands[0], peopleFile), outputDirectory, emailSafe);
}

// Chooses between three forms: mail merge, many files into a directory, and one file to standard
// output. The flag for mail programs is removed first, so it may stand anywhere without disturbing
// the tests on position and count.
int CliApplication::runRender(std::vector<std::string> operands)
{
    RecordCommands records(out_, err_);
    const auto emailSafeOption = std::find(operands.begin(), operands.end(), "--email-safe");
    const bool emailSafe = emailSafeOption != operands.end();
    if (emailSafe) {
        operands.erase(emailSafeOption);
    }
    // Has to come before the -o test, since a mail merge may begin with -o. Otherwise `-o out
    // --fill p.csv t.json` would count as rendering three files, the first of them named --fill.
    if (std::find(operands.begin(), operands.end(), "--fill") != operands.end()) {
        return runRenderFilled(std::move(operands), emailSafe);
    }
    // For many files -o must be the first operand. `a.json -o out` isn't matched here and fails
    // the one-operand check below.
    if (!operands.empty() && operands[0] == "-o") {
        // Three is the option, its directory and at least one file.
        requireOperands(operands, 3, SIZE_MAX, "render -o");
        return records.renderMany(operands[1], toPaths(operands.begin() + 2, operands.end()), emailSafe);
    }
    requireOperands(operands, 1, 1, "render");
    return records.render(operands[0], emailSafe);
}

}  // namespace inkvane
