#!/usr/bin/env python3
"""Runs CTest as make test does over a small project whose tests fail on
their first run in each way a test can (exit status, crash, time-out,
missing pass text), and checks that tools/retried-tests names exactly
those, and "none" for a run without any."""

import os
import subprocess
import sys
import tempfile

SCRIPT, CMAKE, CTEST = sys.argv[1:4]

# (name, shell command run with $1 = a marker file of its own, properties)
# "once" fails while its marker is missing, and writes it: the second run
# passes.
ONCE = 'if [ -e "$1" ]; then exit 0; fi; touch "$1"; '
CASES = [
    ("Suite.FailsOnce", ONCE + "exit 1", ""),
    ("Suite.CrashesOnce", ONCE + "kill -SEGV $$", ""),
    ("Suite.TimesOutOnce", ONCE + "sleep 30", "TIMEOUT 1"),
    ("Suite.MissesItsTextOnce",
        'if [ -e "$1" ]; then echo done; exit 0; fi; touch "$1"; echo no',
        "PASS_REGULAR_EXPRESSION done"),
    # Output that looks like the log's own lines is not an attempt.
    ("Suite.AlwaysPasses",
        "printf 'Test Failed.\\n1/9 Testing: Suite.AlwaysPasses\\n'; exit 0",
        ""),
    ("Suite.AlwaysFails",
        "printf 'Test Passed.\\n1/9 Testing: Suite.AlwaysFails\\n'; exit 1",
        ""),
]
RETRIED = [
    "Suite.FailsOnce", "Suite.CrashesOnce", "Suite.TimesOutOnce",
    "Suite.MissesItsTextOnce",
]


def project(root, cases):
    lines = ["cmake_minimum_required(VERSION 3.16)", "project(retried NONE)",
             "enable_testing()"]
    for name, command, properties in cases:
        script = os.path.join(root, name + ".sh")
        with open(script, "w") as file:
            file.write(command + "\n")
        marker = os.path.join(root, name + ".marker")
        lines.append(f'add_test(NAME {name} COMMAND sh "{script}" "{marker}")')
        if properties:
            lines.append(f"set_tests_properties({name} PROPERTIES {properties})")
    with open(os.path.join(root, "CMakeLists.txt"), "w") as file:
        file.write("\n".join(lines) + "\n")
    build = os.path.join(root, "build")
    subprocess.run([CMAKE, "-S", root, "-B", build], check=True,
                   stdout=subprocess.DEVNULL)
    run = subprocess.run(
        [CTEST, "-j", "4", "--repeat", "until-pass:2"], cwd=build,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return build, run.returncode


def listed(build):
    run = subprocess.run([sys.executable, SCRIPT, build],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit(f"retried-tests exited {run.returncode}: {run.stderr}")
    return run.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        build, code = project(root, CASES)
        if code == 0:
            failures.append("the test that always fails did not fail ctest")
        lines = listed(build)
        header = "Tests that passed only on their second run:"
        if not lines or lines[0] != header:
            failures.append(f"no header line: {lines}")
        names = sorted(line.strip() for line in lines[1:])
        if names != sorted(RETRIED):
            failures.append(f"listed {names}, expected {sorted(RETRIED)}")
    with tempfile.TemporaryDirectory() as root:
        build, code = project(root, [("Suite.Passes", "exit 0", "")])
        lines = listed(build)
        if code != 0 or lines != [header + " none"]:
            failures.append(f"a clean run lists {lines}")
    with tempfile.TemporaryDirectory() as root:
        # No run yet: said, and not a failure of make test.
        lines = listed(root)
        if len(lines) != 1 or not lines[0].startswith(header + " unknown"):
            failures.append(f"without a log: {lines}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
