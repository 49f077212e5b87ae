#!/usr/bin/python3
"""Workbook reading beside openpyxl, in one run.

Writes the books of 10k, 100k, 250k and 1M rows with openpyxl's write-only
mode (a header, then six kinds of cell, as excel_read_bench.cpp writes
them), then for each size times openpyxl's read-only mode and the
program's reader (data_excel_bench, BM_ReadRows and the old
BM_ReadRowsXmlReader), each in a process of its own so that its peak
resident memory is its own, and prints rows/s and peak memory side by side: by the clock, and by the
processor time each spent, which a shared machine disturbs less.

    excel_read_peer.py BUILD_BENCH_DIR [ROUNDS]

openpyxl comes from Debian's python3-openpyxl, which `make bench` installs;
only this script needs it.
"""
import datetime
import json
import os
import resource
import subprocess
import sys
import tempfile
import time

SIZES = (10_000, 100_000, 250_000, 1_000_000)


def write_book(path, rows):
    from openpyxl import Workbook
    book = Workbook(write_only=True)
    sheet = book.create_sheet()
    sheet.append(["Item", "Number", "Address", "Quarter", "Date", "Text"])
    first = datetime.date(2024, 1, 1)
    for i in range(1, rows + 1):
        sheet.append([
            "Item %07d" % i,
            100000000 + i,
            "https://example.com/items/%d" % i,
            i * 0.25,
            (first + datetime.timedelta(days=i % 3650)).isoformat(),
            "ünïcødé 中文",
        ])
    book.save(path)


def read_with_openpyxl(path):
    """Runs in a child: reads every row's values into a list, as the
    program keeps the sheet, and prints rows, seconds and peak MiB."""
    from openpyxl import load_workbook
    start = time.perf_counter()
    cpu = time.process_time()
    book = load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    rows = [row for row in sheet.iter_rows(values_only=True)]
    book.close()
    spent = time.perf_counter() - start
    cpu = time.process_time() - cpu
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.
    print(json.dumps({
        "rows": len(rows), "seconds": spent, "cpu": cpu, "peak": peak}))


def run_openpyxl(path):
    out = subprocess.run(
        ["taskset", "-c", "2-7", sys.executable, __file__, "--read", path],
        check=True, capture_output=True, text=True).stdout
    result = json.loads(out)
    result["rate"] = result["rows"] / result["seconds"]
    result["cpu_rate"] = result["rows"] / result["cpu"]
    return result


def run_bench(binary, name, rows, books):
    env = dict(os.environ, TAVRIO_BENCH_BOOKS=books)
    out = subprocess.run(
        ["taskset", "-c", "2-7", binary,
         "--benchmark_filter=^%s/%d$" % (name, rows),
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True, env=env).stdout
    entry = json.loads(out)["benchmarks"][0]
    if entry.get("error_occurred"):
        return {"rows": 0, "rate": 0., "cpu_rate": 0., "peak": 0.}
    cpu = entry["cpu_time"] / 1000.  # the benchmarks report milliseconds
    return {
        "rows": int(entry["rows"]),
        "rate": entry["rows_per_second"],
        "cpu_rate": entry["rows"] / cpu if cpu else 0.,
        "peak": entry["peak_rss_MiB"],
    }


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--read":
        read_with_openpyxl(sys.argv[2])
        return
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    binary = os.path.join(build, "bin", "data_excel_bench")
    if not os.path.exists(binary):
        binary = os.path.join(build, "bench", "data", "data_excel_bench")
    books = tempfile.mkdtemp(prefix="tavrio-books-")
    for rows in SIZES:
        write_book(os.path.join(books, "rows-%d.xlsx" % rows), rows)
    print("rows/s by the clock (and by processor time); peak resident MiB")
    print("%9s %5s | %20s %6s | %20s %6s | %20s %6s | %11s" % (
        "rows", "round", "ours", "MiB", "old reader", "MiB",
        "openpyxl", "MiB", "ratio"))
    for rows in SIZES:
        path = os.path.join(books, "rows-%d.xlsx" % rows)
        for round_ in range(rounds):
            ours = run_bench(binary, "BM_ReadRows", rows, books)
            old = run_bench(binary, "BM_ReadRowsXmlReader", rows, books)
            peer = run_openpyxl(path)
            ratio = ours["rate"] / peer["rate"] if peer["rate"] else 0.
            cpu_ratio = (ours["cpu_rate"] / peer["cpu_rate"]
                         if peer["cpu_rate"] else 0.)
            print("%9d %5d | %9.0f (%8.0f) %6.1f | %9.0f (%8.0f) %6.1f "
                  "| %9.0f (%8.0f) %6.1f | %4.1f (%4.1f)" % (
                      rows, round_ + 1, ours["rate"], ours["cpu_rate"],
                      ours["peak"], old["rate"], old["cpu_rate"], old["peak"],
                      peer["rate"], peer["cpu_rate"], peer["peak"], ratio,
                      cpu_ratio), flush=True)
    for name in os.listdir(books):
        os.remove(os.path.join(books, name))
    os.rmdir(books)


if __name__ == "__main__":
    main()
