#!/usr/bin/python3
"""The print road beside a desktop label program, in one run.

The same label merged with the same 1,000 rows: a bold text, a bound text
of three lines, a Code 128 of the row's lot and a QR code of its link, on a
50 x 30 mm label at 300 dpi. The peer is gLabels 3: glabels-3-batch merges
the rows into a PDF, pdftoppm makes a one-bit page of each at 300 dpi, as a
thermal printer takes it. The program's road is print_road_bench's
BM_PeerLabel: document, 300 dpi page, one-bit raster, bands and frames, the
codes encoded again for every row, on one core and on every core the
process may use. Prints labels a second of each and their ratios.

    print_road_peer.py BUILD_BENCH_DIR [ROUNDS]

The peer's time is the best of ROUNDS (3) runs of both its steps. gLabels
and pdftoppm come from Debian's glabels and poppler-utils, which
`make bench` installs; only this script needs them.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROWS = 1000


def rows():
    """The rows of print_road_bench's workbook: Code, Link, Text."""
    for row in range(1, ROWS + 1):
        lot = '%06d' % row
        yield (
            'LOT-' + lot,
            'https://example.invalid/lot/' + lot,
            'Batch %s\nShelf %d\nBest before 2027-0%d' % (
                lot, row % 40, 1 + row % 9),
        )


def write_csv(path):
    with open(path, 'w', encoding='utf-8') as f:
        f.write('Code,Link,Text\n')
        for code, link, text in rows():
            f.write('%s,%s,"%s"\n' % (code, link, text))


# The bench label's elements where print_road_bench puts them: its scene
# units are 8 a millimetre.
def mm(units):
    return '%gmm' % (units / 8.)


def write_document(path, csv):
    text = ('x="%s" y="%s" w="%s" h="%s" justify="Left" valign="Top" '
            'auto_shrink="False" lock_aspect_ratio="False" shadow="False" '
            'a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"')
    code = ('x="%s" y="%s" w="%s" h="%s" color="0x000000ff" '
            'lock_aspect_ratio="False" shadow="False" '
            'a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"')
    document = '''<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="B5030" size="Other" width="50mm" height="30mm" description="Bench 50 x 30">
    <Meta category="label"/>
    <Label-rectangle id="0" width="50mm" height="30mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="0mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="50mm" dy="30mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text %s>
      <Span color="0x000000ff" font_family="DejaVu Sans" font_size="7" font_weight="Bold" font_italic="False" line_spacing="1">Batch: A-20261217</Span>
    </Object-text>
    <Object-barcode %s backend="gnu-barcode" style="Code128" text="True" checksum="True" format_digits="10" field="Code"/>
    <Object-barcode %s backend="libqrencode" style="IEC18004" text="False" checksum="False" format_digits="10" field="Link"/>
    <Object-text %s>
      <Span color="0x000000ff" font_family="DejaVu Sans" font_size="4" font_weight="Regular" font_italic="False" line_spacing="1"><Field name="Text"/></Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="%s"/>
</Glabels-document>
''' % (
        text % (mm(8), mm(6), mm(220), mm(34)),
        code % (mm(8), mm(48), mm(220), mm(80)),
        code % (mm(250), mm(8), mm(120), mm(120)),
        text % (mm(8), mm(186), mm(120), mm(50)),
        csv)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(document)


def peer_rate(folder, rounds):
    """Labels a second of the peer's merge and rasterising, best of
    `rounds`, and the one-bit pages of the last round."""
    csv = os.path.join(folder, 'rows.csv')
    document = os.path.join(folder, 'bench.glabels')
    pdf = os.path.join(folder, 'labels.pdf')
    pages = os.path.join(folder, 'pages')
    write_csv(csv)
    write_document(document, csv)
    best = None
    for _ in range(rounds):
        shutil.rmtree(pages, ignore_errors=True)
        os.makedirs(pages)
        start = time.perf_counter()
        subprocess.run(
            ['glabels-3-batch', '-o', pdf, document],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(
            ['pdftoppm', '-mono', '-r', '300', pdf,
             os.path.join(pages, 'page')],
            check=True)
        spent = time.perf_counter() - start
        best = spent if best is None else min(best, spent)
    made = sorted(os.listdir(pages))
    if len(made) != ROWS:
        sys.exit('the peer made %d pages of %d rows' % (len(made), ROWS))
    return ROWS / best, [os.path.join(pages, made[0]), os.path.join(pages, made[-1])]


def check_pages(pages):
    """Both codes of the first and last page read as their rows', when
    zbarimg is there to read them."""
    if not shutil.which('zbarimg'):
        return
    expected = list(rows())
    for path, (code, link, _) in zip(pages, (expected[0], expected[-1])):
        read = subprocess.run(
            ['zbarimg', '-q', '--raw', path],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True).stdout.split()
        if sorted(read) != sorted([code, link]):
            sys.exit('the peer\'s page %s reads %s, not %s and %s' % (
                path, read, code, link))


def road_rates(build):
    bench = os.path.join(build, 'bin', 'print_road_bench')
    out = subprocess.run(
        [bench, '--benchmark_filter=^BM_PeerLabel/',
         '--benchmark_format=json'],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    result = json.loads(out)['benchmarks'][0]
    if result.get('error_occurred'):
        sys.exit('print_road_bench: ' + result.get('error_message', ''))
    if result.get('overruns'):
        sys.exit('print_road_bench: %d pages overran their frames' % result['overruns'])
    return (result['one_core_labels/s'], result['cores_labels/s'],
            int(result['workers']))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 3
    for tool in ('glabels-3-batch', 'pdftoppm'):
        if not shutil.which(tool):
            sys.exit(tool + ' is missing: TAVRIO_BENCH=1 tools/install-deps.sh installs it')
    with tempfile.TemporaryDirectory() as folder:
        peer, pages = peer_rate(folder, rounds)
        check_pages(pages)
    one, cores, workers = road_rates(build)
    print('%d labels of 50 x 30 mm at 300 dpi: two texts, a Code 128, a QR code' % ROWS)
    print('%-44s %10.0f labels/s' % ('gLabels 3 merge to PDF + pdftoppm -mono', peer))
    print('%-44s %10.0f labels/s  %6.1f x the peer' % (
        'print road, one core', one, one / peer))
    print('%-44s %10.0f labels/s  %6.1f x the peer' % (
        'print road, %d cores' % workers, cores, cores / peer))


if __name__ == '__main__':
    main()
