#!/usr/bin/env python3
"""Runs tools/install-deps.sh, and `make configure` on top of it, against a
fake dpkg-query, apt-get, sudo and id on a PATH of their own: no root, no
network, and no real package is touched.

install_deps_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = sys.argv[1]
SCRIPT = os.path.join(SOURCE, "tools", "install-deps.sh")

# dpkg-query reports every package installed except those named in
# $FAKE/missing; apt-get logs its calls to $FAKE/calls and, by
# $FAKE/apt_mode, installs ("ok"), fails as apt does ("fail"), or ends
# well while installing nothing ("noop").
FAKES = {
    "dpkg-query": r"""#!/bin/bash
pkg=${@: -1}
if grep -qx "$pkg" "$FAKE/missing"; then
  echo "dpkg-query: no packages found matching $pkg" >&2; exit 1
fi
printf 'install ok installed'
""",
    "apt-get": r"""#!/bin/bash
echo "apt-get $*" >> "$FAKE/calls"
[ "$1" = update ] && exit 0
mode=$(cat "$FAKE/apt_mode")
if [ "$mode" = fail ]; then
  echo "E: Unable to locate package ${@: -1}" >&2; exit 100
fi
if [ "$mode" = ok ]; then
  for p in "$@"; do grep -vx -- "$p" "$FAKE/missing" > "$FAKE/m"; mv "$FAKE/m" "$FAKE/missing"; done
fi
exit 0
""",
    "sudo": r"""#!/bin/bash
echo "sudo $*" >> "$FAKE/calls"
exec "$@"
""",
    "id": r"""#!/bin/bash
cat "$FAKE/uid"
""",
    # Reached only when the packages are in place.
    "cmake": r"""#!/bin/bash
echo "cmake $*" >> "$FAKE/calls"
""",
}
REAL = ["bash", "grep", "cat", "mv", "make", "rm", "mkdir"]

# (name, uid, sudo present, apt mode, missing, expected exit != 0,
#  texts the output holds, calls expected in order (prefixes))
CASES = [
    ("nothing missing", "0", True, "ok", [], False, [], []),
    ("root installs the missing", "0", True, "ok", ["libzint-dev", "mold"],
     False, ["Installing missing packages: mold libzint-dev"],
     ["apt-get update", "apt-get install -y -q --no-install-recommends mold libzint-dev"]),
    ("a user installs through sudo", "1000", True, "ok", ["mold"], False, [],
     ["sudo apt-get update", "apt-get update", "sudo apt-get install", "apt-get install"]),
    ("apt fails", "0", True, "fail", ["mold"], True,
     ["E: Unable to locate package mold", "apt-get install failed for: mold"],
     ["apt-get update", "apt-get install"]),
    ("apt ends well but installs nothing", "0", True, "noop", ["mold"], True,
     ["still not installed after apt-get: mold"],
     ["apt-get update", "apt-get install"]),
    ("a user without sudo", "1000", False, "ok", ["mold"], True,
     ["needs root or sudo; missing: mold"], []),
]


def make_fake_bin(fake, with_sudo):
    bin_dir = os.path.join(fake, "bin")
    os.makedirs(bin_dir)
    for name, text in FAKES.items():
        if name == "sudo" and not with_sudo:
            continue
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    for name in REAL:
        os.symlink(shutil.which(name), os.path.join(bin_dir, name))
    return bin_dir


def run(fake, bin_dir, command):
    env = {"PATH": bin_dir, "FAKE": fake, "HOME": fake}
    result = subprocess.run(command, env=env, capture_output=True, text=True,
                            timeout=30)
    return result.returncode, result.stdout + result.stderr


def calls(fake):
    path = os.path.join(fake, "calls")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return f.read().splitlines()


def prepare(fake, uid, apt_mode, missing):
    for name, text in (("uid", uid), ("apt_mode", apt_mode),
                       ("missing", "".join(p + "\n" for p in missing))):
        with open(os.path.join(fake, name), "w") as f:
            f.write(text)
    if os.path.exists(os.path.join(fake, "calls")):
        os.remove(os.path.join(fake, "calls"))


def main():
    failures = []
    for name, uid, with_sudo, apt_mode, missing, fails, texts, expected in CASES:
        with tempfile.TemporaryDirectory() as fake:
            bin_dir = make_fake_bin(fake, with_sudo)
            prepare(fake, uid, apt_mode, missing)
            code, output = run(fake, bin_dir, ["bash", SCRIPT])
            problems = []
            if (code != 0) != fails:
                problems.append(f"exit {code}")
            problems += [f"no {t!r}" for t in texts if t not in output]
            got = calls(fake)
            if len(got) != len(expected) or not all(
                    g.startswith(e) for g, e in zip(got, expected)):
                problems.append(f"calls {got}")
            if problems:
                failures.append(f"{name}: {'; '.join(problems)}\n{output}")

            # make stops on a failed install, before configuring.
            if fails:
                prepare(fake, uid, apt_mode, missing)
                build = os.path.join(fake, "build")
                code, output = run(fake, bin_dir, [
                    "make", "-C", SOURCE, "configure", f"BUILD_DIR={build}"])
                if code == 0 or any(c.startswith("cmake") for c in calls(fake)):
                    failures.append(f"{name}: make went on (exit {code}, "
                                    f"calls {calls(fake)})\n{output}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} cases as expected"
          if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
