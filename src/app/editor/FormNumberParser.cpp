/*
 * Turns typed text into numbers in two steps: a regular expression decides which spellings count,
 * then std::from_chars converts, independent of the locale.
 */
#include "app/editor/FormNumberParser.h"

#include <QRegularExpression>

#include <charconv>
#include <string>

namespace inkvane {
namespace {

template <typename Number>
std::optional<Number> parsed(const QString& text)
{
    std::string bytes = text.toStdString();
    // std::from_chars accepts a leading minus but not a plus, so "+5" is converted as "5".
    if (!bytes.empty() && bytes.front() == '+')
        bytes.erase(0, 1);
    Number value{};
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // A number out of range sets the error, so "1e999" gives no value instead of infinity.
    if (error != std::errc() || end != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> FormNumberParser::wholeNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return parsed<std::int64_t>(text);
}

bool FormNumberParser::isDecimalLiteral(const QString& text)
{
    // Takes "5.", ".5" and "1e3" but not a lone "."; it also keeps out "inf" and "nan", which
    // std::from_chars would read.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?\\z"));
    return pattern.match(text).hasMatch();
}

std::optional<double> FormNumberParser::doubleNumber(const QString& text)
{
    if (!isDecimalLiteral(text))
        return std::nullopt;
    return parsed<double>(text);
}

std::optional<float> FormNumberParser::singleNumber(const QString& text)
{
    if (!isDecimalLiteral(text))
        return std::nullopt;
    return parsed<float>(text);
}

}  // namespace inkvane
