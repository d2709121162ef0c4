// Compiles, with MJML, a signature laid out like the generator benchmark's:
// 100 entries over a top band, a logo row with a side band and a bottom
// band (30 rows), with links, icons, spacing and dividers. Prints the
// median compile time in microseconds of each repetition.
//
// Usage: node compile-benchmark.js [REPETITIONS] [ITERATIONS]
'use strict';
const mjml = require('mjml');

const links = ['tel:+15551234567', 'mailto:ada@example.com', 'https://example.com/profile', 'https://example.com', ''];

function entryText(i) {
    const style = [`font-family="${i % 2 ? 'Georgia' : 'Open Sans'}"`, 'font-size="12px"', 'color="#000000"',
        'padding="0 5px 0 0"'];
    if (i % 5 === 0) style.push('text-decoration="underline"');
    if (i % 7 === 0) style.push('font-weight="bold"');
    let text = `Entry number ${i} with some text`;
    if (links[i % 5]) text = `<a href="${links[i % 5]}" style="text-decoration: none;">${text}</a>`;
    const icon = i % 4 === 0 ? `<img src="https://example.com/icons/${i}.jpeg" width="24" alt="">` : '';
    return `<mj-text ${style.join(' ')}>${icon}${text}</mj-text>`;
}

// The entries of one band, grouped by row and ordered by column, as
// sections of one column per entry.
function bandRows(entries) {
    const rows = new Map();
    for (const entry of entries) {
        if (!rows.has(entry.row)) rows.set(entry.row, []);
        rows.get(entry.row).push(entry);
    }
    return [...rows.keys()].sort((a, b) => a - b).map((row) => {
        const cells = rows.get(row).sort((a, b) => a.column - b.column);
        const spacing = Math.max(...cells.map((e) => e.spacing));
        const divider = cells.some((e) => e.divider)
            ? '<mj-divider border-width="1px" border-color="#000000" width="250px" padding="0"/>' : '';
        const columns = cells.map((e) => `<mj-column>${entryText(e.index)}${divider}</mj-column>`).join('');
        return `<mj-section padding="0 0 ${spacing}px 0">${columns}</mj-section>`;
    });
}

function signatureDocument() {
    const entries = [];
    for (let i = 0; i < 100; ++i) {
        entries.push({
            index: i, row: Math.floor(Math.floor(i / 3) % 30 / 3) + (i % 3) * 10, column: i % 4,
            band: i % 3 === 0 ? 'top' : i % 3 === 1 ? 'bottom' : 'side', spacing: i % 6, divider: i % 10 === 0,
        });
    }
    const band = (name) => bandRows(entries.filter((e) => e.band === name)).join('\n');
    const side = bandRows(entries.filter((e) => e.band === 'side'))
        .map((section) => section.replace(/<\/?mj-section[^>]*>/g, '').replace(/<\/?mj-column>/g, '')).join('');
    return `<mjml><mj-body background-color="#fdfdfe">
${band('top')}
<mj-section padding="0"><mj-group>
<mj-column width="80px"><mj-image src="https://example.com/logo.png" href="https://example.com" width="75px" padding="0 5px 0 0"/></mj-column>
<mj-column width="1px" background-color="#000000"><mj-spacer height="80px"/></mj-column>
<mj-column>${side}</mj-column>
</mj-group></mj-section>
${band('bottom')}
</mj-body></mjml>`;
}

async function main() {
    const repetitions = Number(process.argv[2] || 5);
    const iterations = Number(process.argv[3] || 50);
    const source = signatureDocument();
    const options = { validationLevel: 'skip', minify: false, beautify: false };
    const first = await mjml(source, options);
    if (first.errors.length) throw new Error(JSON.stringify(first.errors));
    for (let warm = 0; warm < 10; ++warm) await mjml(source, options);
    for (let r = 0; r < repetitions; ++r) {
        const times = [];
        for (let i = 0; i < iterations; ++i) {
            const start = process.hrtime.bigint();
            await mjml(source, options);
            times.push(Number(process.hrtime.bigint() - start) / 1000);
        }
        times.sort((a, b) => a - b);
        console.log(`mjml_compile_median_us ${times[Math.floor(times.length / 2)].toFixed(1)} (${first.html.length} bytes)`);
    }
}

main().catch((error) => { console.error(error); process.exit(1); });
