#include "cli/RecordCommands.h"

#include "cli/CliError.h"
#include "core/AppConfig.h"
#include "core/FileText.h"
#include "model/DecodingError.h"
#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "render/HtmlGenerator.h"
#include "render/LinkNormalizer.h"

#include <algorithm>
#include <atomic>
#include <ostream>
#include <thread>

namespace inkvane {
namespace {

std::string displayName(const std::filesystem::path& file)
{
    return file == "-" ? std::string("<stdin>") : file.string();
}

Signature readSignature(const std::filesystem::path& file)
{
    const std::string text = FileText::read(file);
    try {
        return SignatureDecoder::decode(text);
    } catch (const DecodingError& error) {
        throw CliError(displayName(file) + ": " + error.what());
    }
}

// Renders one file to DIR/NAME.html; returns the problem, or an empty text.
std::string renderFileInto(const std::filesystem::path& file, const std::filesystem::path& outputDirectory)
{
    try {
        const Signature signature = readSignature(file);
        std::filesystem::path target = outputDirectory / file.filename();
        target.replace_extension(".html");
        FileText::writeAtomically(target, HtmlGenerator::generateHtml(signature));
        return {};
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

int RecordCommands::render(const std::filesystem::path& file)
{
    out_ << HtmlGenerator::generateHtml(readSignature(file));
    return 0;
}

int RecordCommands::renderMany(const std::filesystem::path& outputDirectory,
                               const std::vector<std::filesystem::path>& files)
{
    std::error_code error;
    if (!std::filesystem::is_directory(outputDirectory, error)) {
        throw CliError("not a directory: " + outputDirectory.string());
    }
    std::vector<std::string> problems(files.size());
    std::atomic<std::size_t> nextFile{0};
    const auto worker = [&] {
        for (std::size_t i = nextFile++; i < files.size(); i = nextFile++) {
            problems[i] = renderFileInto(files[i], outputDirectory);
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

int RecordCommands::validate(const std::vector<std::filesystem::path>& files)
{
    int status = 0;
    for (const auto& file : files) {
        try {
            readSignature(file);
            out_ << displayName(file) << ": OK\n";
        } catch (const CliError& error) {
            out_ << error.what() << '\n';
            status = 1;
        } catch (const FileError& error) {
            out_ << displayName(file) << ": " << error.what() << '\n';
            status = 1;
        }
    }
    return status;
}

int RecordCommands::normalize(const std::filesystem::path& file)
{
    try {
        out_ << SignatureEncoder::toJsonText(readSignature(file), true) << '\n';
    } catch (const EncodingError& error) {
        throw CliError(displayName(file) + ": " + error.what());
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
