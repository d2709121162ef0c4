#include "CliApplication.h"

#include "CliError.h"
#include "DebugLog.h"
#include "FileText.h"
#include "RecordCommands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

namespace inkvane {
namespace {

std::vector<std::filesystem::path> toPaths(std::vector<std::string>::const_iterator first,
                                           std::vector<std::string>::const_iterator last)
{
    return {first, last};
}

void requireOperands(const std::vector<std::string>& operands, std::size_t minimum, std::size_t maximum,
                     const std::string& command)
{
    if (operands.size() < minimum || operands.size() > maximum) {
        throw CliError("wrong number of arguments for '" + command + "' (see inkvane-cli -h)", 2);
    }
}

}  // namespace

std::string CliApplication::usage()
{
    return "Usage: inkvane-cli [--verbose] COMMAND [ARGUMENTS]\n"
           "\n"
           "Signature records (JSON files as exported by Inkvane):\n"
           "  render FILE              write the signature's HTML document to standard output\n"
           "                           (FILE may be - for standard input)\n"
           "  render -o DIR FILE...    render many files, one NAME.html each in DIR\n"
           "  validate FILE...         check each file; prints OK or the problem, one line each\n"
           "  normalize FILE           print the record in the export file's JSON form\n"
           "  new                      print a brand-new signature\n"
           "  link TEXT                print the link the HTML uses for TEXT\n"
           "\n"
           "Options:\n"
           "  --verbose                show the debug log on standard error\n"
           "  -h, --help               show this help\n";
}

int CliApplication::run(std::vector<std::string> arguments)
{
    const auto verbose = std::find(arguments.begin(), arguments.end(), "--verbose");
    if (verbose != arguments.end()) {
        DebugLog::setEnabled(true);
        arguments.erase(verbose);
    }
    if (arguments.empty()) {
        err_ << usage();
        return 2;
    }
    if (arguments.front() == "-h" || arguments.front() == "--help") {
        out_ << usage();
        return 0;
    }
    const std::string command = arguments.front();
    const std::vector<std::string> operands(arguments.begin() + 1, arguments.end());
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

int CliApplication::dispatch(const std::string& command, const std::vector<std::string>& operands)
{
    RecordCommands records(out_, err_);
    if (command == "render") {
        return runRender(operands);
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
    throw CliError("unknown command '" + command + "' (see inkvane-cli -h)", 2);
}

int CliApplication::runRender(const std::vector<std::string>& operands)
{
    RecordCommands records(out_, err_);
    if (!operands.empty() && operands[0] == "-o") {
        requireOperands(operands, 3, SIZE_MAX, "render -o");
        return records.renderMany(operands[1], toPaths(operands.begin() + 2, operands.end()));
    }
    requireOperands(operands, 1, 1, "render");
    return records.render(operands[0]);
}

}  // namespace inkvane
