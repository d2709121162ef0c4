// Rendering and decoding of a large signature: 100 entries spread over the
// three bands and 30 rows, with the usual mix of texts, links and icons.

#include "model/SignatureDecoder.h"
#include "model/SignatureEncoder.h"
#include "render/HtmlGenerator.h"
#include "render/LinkNormalizer.h"

#include <benchmark/benchmark.h>

namespace inkvane {
namespace {

// Times the HTML generators, the JSON encoder and decoder and the link normalizer, each in its own
// benchmark loop. The signature benchmarks call this builder before their loop starts, so its cost
// stays out of the figures. Results go through DoNotOptimize, which keeps the compiler from
// dropping a call whose value nobody reads. The phone number benchmark alone makes its own input.
Signature largeSignature()
{
    Signature signature = Signature::makeBlank("https://example.com/logo.png");
    signature.logoLink = "https://example.com";
    signature.backgroundColor = "#fdfdfe";
    const char* links[] = {"+1 555 123 4567", "ada@example.com", "https://example.com/profile", "example.com", ""};
    for (int i = 0; i < 100; ++i) {
        SignatureEntry entry = SignatureEntry::makeNew();
        entry.detailText = "Entry number " + std::to_string(i) + " with some text";
        entry.url = links[i % 5];
        entry.fontFamily = i % 2 ? "Georgia" : "Open Sans";
        // Gives each band ten rows of its own: i % 3 picks the block of ten and the rest a row of
        // 0 to 9 in it. Entry 50 has 50 / 3 = 16, 16 / 3 = 5 and 50 % 3 = 2, so it lands in row
        // 25.
        entry.row = (i / 3) % 30 / 3 + (i % 3) * 10;
        entry.column = i % 4;
        // Remainder 0 is top and 1 is bottom; remainder 2 sets neither flag and makes up the third
        // band.
        entry.isTopEntry = i % 3 == 0;
        entry.isBottomEntry = i % 3 == 1;
        entry.textIsBold = i % 7 == 0;
        entry.textIsUnderlined = i % 5 == 0;
        entry.verticalSpacing = i % 6;
        entry.rowDividerEnabled = i % 10 == 0;
        if (i % 4 == 0) {
            entry.iconUrl = "https://example.com/icons/" + std::to_string(i) + ".jpeg";
        }
        signature.entries.push_back(entry);
    }
    return signature;
}

void BM_generateHtml(benchmark::State& state)
{
    const Signature signature = largeSignature();
    for (auto _ : state) {
        benchmark::DoNotOptimize(HtmlGenerator::generateHtml(signature));
    }
}
BENCHMARK(BM_generateHtml)->Unit(benchmark::kMicrosecond);

void BM_generateEmailSafeHtml(benchmark::State& state)
{
    const Signature signature = largeSignature();
    for (auto _ : state) {
        benchmark::DoNotOptimize(HtmlGenerator::generateEmailSafeHtml(signature));
    }
}
BENCHMARK(BM_generateEmailSafeHtml)->Unit(benchmark::kMicrosecond);

// A phone number never seen before: the detector runs in full.
void BM_normalizedLinkNewPhoneNumber(benchmark::State& state)
{
    std::int64_t number = 5551000000;
    for (auto _ : state) {
        // The number grows with each iteration, so no text repeats within a run. Building the
        // string is part of the measured time.
        const std::string text = "+1 " + std::to_string(number++);
        benchmark::DoNotOptimize(LinkNormalizer::normalizedLink(text));
    }
}
BENCHMARK(BM_normalizedLinkNewPhoneNumber)->Unit(benchmark::kMicrosecond);

void BM_decodeSignature(benchmark::State& state)
{
    // Encoded once, ahead of the loop, so that only decoding is timed.
    const std::string json = SignatureEncoder::toJsonText(largeSignature());
    state.SetBytesProcessed(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SignatureDecoder::decode(json));
    }
    // The total is known only after the loop: iterations times the length of the text, from which
    // the library derives a throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_decodeSignature)->Unit(benchmark::kMicrosecond);

void BM_encodeSignature(benchmark::State& state)
{
    const Signature signature = largeSignature();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SignatureEncoder::toJsonText(signature));
    }
}
BENCHMARK(BM_encodeSignature)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace inkvane

BENCHMARK_MAIN();
