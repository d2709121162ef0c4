#include "cli/RecordCommands.h"

#include "cli/CliError.h"
#include "cli/MailMerge.h"
#include "cli/SignatureFile.h"
#include "core/AppConfig.h"
#include "core/FileText.h"
#include "model/DecodingError.h"
#include "model/SignatureEncoder.h"
#include "render/CompatibilityReport.h"
#include "render/HtmlGenerator.h"
#include "render/LinkNormalizer.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <thread>

#include <sys/stat.h>

namespace inkvane {
namespace {

// DIR/NAME.html for the input NAME.json.
std::filesystem::path outputFor(const std::filesystem::path& file, const std::filesystem::path& outputDirectory)
{
    std::filesystem::path target = outputDirectory / file.filename();
    target.replace_extension(".html");
    return target;
}

// A file's identity on disk (device and inode), so that two names of one
// file (links, "./x" and "x") are told to be the same; none when there is
// no such file.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::pair(status.st_dev, status.st_ino);
}

// The output of every input, refusing before anything is written a
// command line that would read standard input twice, give two inputs one
// output or write an output over an input.
std::vector<std::filesystem::path> plannedOutputs(const std::filesystem::path& outputDirectory,
                                                  const std::vector<std::filesystem::path>& files)
{
    if (std::count(files.begin(), files.end(), std::filesystem::path("-")) > 1) {
        throw CliError("standard input (-) can be rendered only once", 2);
    }
    std::map<std::pair<dev_t, ino_t>, std::filesystem::path> inputs;
    for (const auto& file : files) {
        if (const auto identity = file == "-" ? std::nullopt : fileIdentity(file)) {
            inputs.emplace(*identity, file);
        }
    }
    std::map<std::filesystem::path, std::filesystem::path> inputOfOutput;
    std::vector<std::filesystem::path> targets;
    for (const auto& file : files) {
        const auto target = outputFor(file, outputDirectory);
        if (const auto [clash, added] = inputOfOutput.emplace(target, file); !added) {
            throw CliError(SignatureFile::displayName(clash->second) + " and " + SignatureFile::displayName(file) + " would both be written to " +
                               target.string() + "; nothing was written",
                           2);
        }
        if (const auto identity = fileIdentity(target); identity && inputs.contains(*identity)) {
            throw CliError("the output of " + SignatureFile::displayName(file) + " would overwrite the input " +
                               inputs.at(*identity).string() + "; nothing was written",
                           2);
        }
        targets.push_back(target);
    }
    return targets;
}

std::string documentOf(const Signature& signature, bool emailSafe)
{
    return emailSafe ? HtmlGenerator::generateEmailSafeHtml(signature) : HtmlGenerator::generateHtml(signature);
}

std::string documentOf(const std::filesystem::path& file, bool emailSafe)
{
    return documentOf(SignatureFile::read(file), emailSafe);
}

void requireDirectory(const std::filesystem::path& directory)
{
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw CliError("not a directory: " + directory.string());
    }
}

// The files of one person of a merge: their name (the e-mail address, which
// the people list has checked to be a plain file name) and contents.
struct MergedFile {
    std::filesystem::path path;
    std::string contents;
};

// Refuses, before anything is written, a merge whose output would replace
// the template or the people list.
void refuseOverwritingInputs(const MailMerge& merge, const std::filesystem::path& outputDirectory)
{
    std::set<std::pair<dev_t, ino_t>> inputs;
    for (const auto& input : merge.inputFiles()) {
        if (const auto identity = input == "-" ? std::nullopt : fileIdentity(input)) {
            inputs.insert(*identity);
        }
    }
    for (const PersonDetails& person : merge.people().people) {
        for (const char* extension : {".json", ".html"}) {
            const std::filesystem::path target = outputDirectory / (person.email + extension);
            if (const auto identity = fileIdentity(target); identity && inputs.contains(*identity)) {
                throw CliError("the signature of " + person.email + " would overwrite the input " + target.string()
                                   + "; nothing was written",
                               2);
            }
        }
    }
}

std::vector<MergedFile> mergedFiles(const MailMerge& merge, const std::filesystem::path& outputDirectory,
                                    bool emailSafe)
{
    std::vector<MergedFile> files;
    for (const PersonDetails& person : merge.people().people) {
        const Signature signature = merge.signatureFor(person);
        try {
            files.push_back({outputDirectory / (person.email + ".json"),
                             SignatureEncoder::toJsonText(signature, true) + "\n"});
        } catch (const EncodingError& error) {
            throw CliError(person.email + ": " + error.what());
        }
        files.push_back({outputDirectory / (person.email + ".html"), documentOf(signature, emailSafe)});
    }
    return files;
}

// Renders one file to `target`; returns the problem, or an empty text.
std::string renderFileTo(const std::filesystem::path& file, const std::filesystem::path& target, bool emailSafe)
{
    try {
        FileText::writeAtomically(target, documentOf(file, emailSafe));
        return {};
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

int RecordCommands::render(const std::filesystem::path& file, bool emailSafe)
{
    out_ << documentOf(file, emailSafe);
    return 0;
}

int RecordCommands::renderMany(const std::filesystem::path& outputDirectory,
                               const std::vector<std::filesystem::path>& files, bool emailSafe)
{
    requireDirectory(outputDirectory);
    const std::vector<std::filesystem::path> targets = plannedOutputs(outputDirectory, files);
    std::vector<std::string> problems(files.size());
    std::atomic<std::size_t> nextFile{0};
    const auto worker = [&] {
        for (std::size_t i = nextFile++; i < files.size(); i = nextFile++) {
            problems[i] = renderFileTo(files[i], targets[i], emailSafe);
        }
    };
    const std::size_t workerCount = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, files.size());
    std::vector<std::jthread> workers;
    for (std::size_t i = 1; i < workerCount; ++i) {
        workers.emplace_back(worker);
    }
    worker();
    workers.clear();

    int status = 0;
    for (const std::string& problem : problems) {
        if (!problem.empty()) {
            err_ << "inkvane-cli: " << problem << '\n';
            status = 1;
        }
    }
    return status;
}

// Every person's signature is made before the first file is written, so
// that a list or template that cannot be merged leaves nothing behind.
int RecordCommands::renderFilled(const MailMerge& merge, const std::filesystem::path& outputDirectory,
                                 bool emailSafe)
{
    requireDirectory(outputDirectory);
    refuseOverwritingInputs(merge, outputDirectory);
    for (const MergedFile& file : mergedFiles(merge, outputDirectory, emailSafe)) {
        FileText::writeAtomically(file.path, file.contents);
    }
    for (const PersonDetails& person : merge.people().people) {
        const std::vector<std::string> missing = merge.missingFields(person);
        for (const std::string& field : missing) {
            out_ << person.email << ": no " << field << ", so what shows it was left out\n";
        }
    }
    const std::size_t count = merge.people().people.size();
    out_ << "Wrote the signature" << (count == 1 ? " of 1 person" : "s of " + std::to_string(count) + " people")
         << " to " << outputDirectory.string() << ".\n";
    return 0;
}

// Installed copies and copies for mail are the email-safe form; a
// formatted copy is the preview's rendering, which carries its styles on
// the elements as well. Copy HTML alone depends on its style sheet.
int RecordCommands::check(const Signature& signature, CheckTarget target, bool json)
{
    const bool emailSafe = target != CheckTarget::html;
    const std::string html =
        emailSafe ? HtmlGenerator::generateEmailSafeHtml(signature) : HtmlGenerator::generateHtml(signature);
    const CompatibilityReport report = CompatibilityReport::of(html, emailSafe);
    out_ << (json ? report.json() : report.text());
    return report.breaksForMajorClient() ? 1 : 0;
}

int RecordCommands::validate(const std::vector<std::filesystem::path>& files)
{
    int status = 0;
    for (const auto& file : files) {
        try {
            SignatureFile::read(file);
            out_ << SignatureFile::displayName(file) << ": OK\n";
        } catch (const CliError& error) {
            out_ << error.what() << '\n';
            status = 1;
        } catch (const FileError& error) {
            out_ << SignatureFile::displayName(file) << ": " << error.what() << '\n';
            status = 1;
        }
    }
    return status;
}

int RecordCommands::normalize(const std::filesystem::path& file)
{
    try {
        out_ << SignatureEncoder::toJsonText(SignatureFile::read(file), true) << '\n';
    } catch (const EncodingError& error) {
        throw CliError(SignatureFile::displayName(file) + ": " + error.what());
    }
    return 0;
}

int RecordCommands::newSignature()
{
    const Signature signature = Signature::makeBlank(AppConfig::load().placeholderLogoUrl);
    out_ << SignatureEncoder::toJsonText(signature, true) << '\n';
    return 0;
}

int RecordCommands::link(const std::string& text)
{
    out_ << LinkNormalizer::normalizedLink(text) << '\n';
    return 0;
}

}  // namespace inkvane
