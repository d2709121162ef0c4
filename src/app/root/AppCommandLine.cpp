/*
 * Turns command-line words into a LaunchRequest and back. answerInformational looks for help and
 * version on plain strings, while parse reads the other options and files and throws on an unknown
 * one. arguments writes a request in a form that parse accepts, so both directions share the same
 * option constants. A "--" ends the options in both readers.
 */
#include "app/root/AppCommandLine.h"

#include "core/ProjectVersion.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace inkvane {

namespace {

const QString verboseOption = QStringLiteral("--verbose");
const QString newSignatureOption = QStringLiteral("--new-signature");
const QString importOption = QStringLiteral("--import");
const QString endOfOptions = QStringLiteral("--");

QUrl fileUrl(const QString& argument, const QDir& workingDirectory)
{
    // A file: URL is taken as it stands. A path is resolved first: ../a.json from /home/ann
    // becomes /home/a.json.
    if (argument.startsWith(QLatin1String("file:")))
        return QUrl(argument);
    return QUrl::fromLocalFile(QDir::cleanPath(workingDirectory.absoluteFilePath(argument)));
}

}  // namespace

std::string AppCommandLine::usage()
{
    return "Usage: inkvane [OPTIONS] [FILE...]\n"
           "\n"
           "Design HTML e-mail signatures with a live preview.\n"
           "\n"
           "Each FILE, a signature's JSON file, is imported into the signature list as\n"
           "File > Import JSON... does. When Inkvane is running already, the files and\n"
           "the options below go to its window.\n"
           "\n"
           "Options:\n"
           "  --new-signature          open the editor on a new signature\n"
           "  --import                 choose a signature's JSON file to import\n"
           "  --verbose                write the debug log to standard error\n"
           "  -h, --help               show this help\n"
           "  --version                show the version\n"
           "\n"
           "Qt's own options (-platform, -style, -display and the like) are accepted too.\n";
}

std::optional<int> AppCommandLine::answerInformational(const std::vector<std::string>& arguments, std::ostream& out)
{
    static const std::string helpOptions[] = {"-h", "--help"};
    // The search stops at "--", so in "-- --help" the last word is a file name. When both are
    // asked for, help wins over the version.
    const auto options = std::find(arguments.begin(), arguments.end(), "--");
    if (std::find_first_of(arguments.begin(), options, std::begin(helpOptions), std::end(helpOptions)) != options) {
        out << usage();
        return 0;
    }
    if (std::find(arguments.begin(), options, "--version") != options) {
        out << ProjectVersion::versionLine("inkvane") << '\n';
        return 0;
    }
    return std::nullopt;
}

// The program name must already be off the list, as it would otherwise be read as a file. Options
// and files may be mixed until "--" appears.
AppCommandLine::Parsed AppCommandLine::parse(const QStringList& arguments, const QDir& workingDirectory)
{
    Parsed parsed;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // After "--", a name such as -draft.json counts as a file. Before it, any leading dash,
        // even a lone "-", means an option.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-'))) {
            parsed.request.files << fileUrl(argument, workingDirectory);
        } else if (argument == endOfOptions) {
            optionsEnded = true;
        } else if (argument == verboseOption) {
            parsed.verbose = true;
        } else if (argument == newSignatureOption) {
            parsed.request.newSignature = true;
        } else if (argument == importOption) {
            parsed.request.chooseImport = true;
        } else {
            throw std::invalid_argument("unknown option " + argument.toStdString());
        }
    }
    return parsed;
}

QStringList AppCommandLine::arguments(const LaunchRequest& request)
{
    QStringList arguments;
    if (request.newSignature)
        arguments << newSignatureOption;
    if (request.chooseImport)
        arguments << importOption;
    // The separator is written only when files follow. They go out fully encoded, so 50%.json
    // travels as 50%25.json and QUrl decodes it correctly in parse. The verbose flag is not part
    // of a request and is not passed on.
    if (!request.files.isEmpty())
        arguments << endOfOptions;
    for (const QUrl& file : request.files)
        arguments << file.toString(QUrl::FullyEncoded);
    return arguments;
}

}  // namespace inkvane
