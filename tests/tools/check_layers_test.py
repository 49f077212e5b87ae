#!/usr/bin/env python3
"""Runs tools/check-layers over small trees: one include per case."""

import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]

# (including file, include text, refused)
CASES = [
    ("SourceFiles/Graphics/widgets/view.cpp", "Data/data_label.h", False),
    ("SourceFiles/Net/net_client.cpp", "Data/data_label.h", False),
    ("SourceFiles/Data/data_label.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/Data/data_label.cpp", "core/application.h", True),
    ("SourceFiles/Data/data_label.cpp", "core/core_settings.h", False),
    ("SourceFiles/Dialog/tip_box.cpp", "Printer/usb_printer.h", False),
    ("SourceFiles/Printer/usb_printer.cpp", "Dialog/tip_box.h", True),
    ("SourceFiles/Graphics/items/item_text.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/Graphics/widgets/view.cpp", "Graphics/items/item_text.h", False),
    ("SourceFiles/ui/widgets/label.cpp", "lang/lang_keys.h", False),
    ("SourceFiles/lang/lang_keys.cpp", "ui/widgets/label.h", True),
    ("SourceFiles/ui/widgets/label.cpp", "Data/data_label.h", True),
    ("SourceFiles/core/application.cpp", "MainWindow/main_widget.h", False),
    # The application's menu bar is a window part; the rest of the widget
    # library stays below the items.
    ("SourceFiles/ui/platform/menu_bar.cpp", "Graphics/widgets/view.h", False),
    ("SourceFiles/ui/widgets/tooltip.cpp", "Graphics/items/item_editor_context.h", True),
    ("SourceFiles/LeftBar/general_left_bar.cpp", "Dialog/tip_box.h", False),
    ("SourceFiles/Graphics/items/item_text.cpp", "LeftBar/general_left_bar.h", True),
    ("lib_base/base/timer.cpp", "rpl/producer.h", True),
    ("lib_rpl/rpl/producer.h", "base/timer.h", False),
    ("lib_crl/crl/crl.h", "base/timer.h", False),
    # Relative to the including file's folder.
    ("SourceFiles/Data/data_label.cpp", "../Graphics/widgets/view.h", True),
    ("SourceFiles/Graphics/widgets/view.cpp", "../../Data/data_label.h", False),
    # Generated headers take the floor of their source.
    ("SourceFiles/Graphics/items/item_text.cpp", "styles/style_Graphics.h", False),
    ("lib_ui/ui/style/style_core.cpp", "styles/style_Graphics.h", True),
    ("SourceFiles/ui/widgets/label.cpp", "styles/style_widgets.h", False),
    ("SourceFiles/ui/widgets/label.cpp", "lang_auto.h", False),
    ("lib_ui/ui/style/style_core.cpp", "lang_auto.h", True),
    # Headers from outside the tree are not the check's business.
    ("lib_base/base/timer.cpp", "QtCore/QTimer", False),
]

TREE = sorted({
    "SourceFiles/Data/data_label.h", "SourceFiles/Graphics/widgets/view.h",
    "SourceFiles/core/application.h", "SourceFiles/core/core_settings.h",
    "SourceFiles/Printer/usb_printer.h", "SourceFiles/Dialog/tip_box.h",
    "SourceFiles/Graphics/items/item_text.h", "SourceFiles/lang/lang_keys.h",
    "SourceFiles/ui/widgets/label.h",
    "SourceFiles/MainWindow/main_widget.h", "lib_rpl/rpl/producer.h",
    "lib_base/base/timer.h", "SourceFiles/Graphics/graphics.style",
    "lib_ui/ui/widgets/widgets.style",
    "SourceFiles/Graphics/items/item_editor_context.h",
    "SourceFiles/LeftBar/general_left_bar.h",
})


def run(root):
    result = subprocess.run(
        [sys.executable, SCRIPT, "--root", root, "--ignore-known"],
        capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = []
    for including, name, refused in CASES:
        with tempfile.TemporaryDirectory() as root:
            for path in TREE + [including]:
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "a") as f:
                    pass
            with open(os.path.join(root, including), "w") as f:
                f.write('#include <vector>\n\n#include "%s"\n' % name)
            code, out = run(root)
            line = f"{including}:3 includes "
            if refused and (code != 1 or line not in out
                            or "may not include floor" not in out):
                failures.append(f"{including} -> {name}: not refused: {out}")
            elif not refused and (code != 0 or line in out):
                failures.append(f"{including} -> {name}: refused: {out}")
    # The message names both floors.
    with tempfile.TemporaryDirectory() as root:
        for path in ("SourceFiles/Graphics/widgets/view.h",
                     "SourceFiles/Data/data_label.cpp"):
            os.makedirs(os.path.join(root, os.path.dirname(path)),
                        exist_ok=True)
            open(os.path.join(root, path), "w").close()
        with open(os.path.join(root, "SourceFiles/Data/data_label.cpp"),
                  "w") as f:
            f.write('#include "Graphics/widgets/view.h"\n')
        code, out = run(root)
        expected = ("SourceFiles/Data/data_label.cpp:1 includes "
                    "SourceFiles/Graphics/widgets/view.h (floor foundation "
                    "may not include floor editor)")
        if code != 1 or expected not in out:
            failures.append(f"message: {out!r}")
    # The build's library table must put each source in its floor's library.
    for table, refused in (('"Data=foundation" "Graphics/items=items"', False),
                           ('"Data=items" "Graphics/items=items"', True),
                           ('"Data=foundation"', True)):
        with tempfile.TemporaryDirectory() as root:
            for path in ("SourceFiles/Data/data_label.cpp",
                         "SourceFiles/Graphics/items/item_text.cpp"):
                os.makedirs(os.path.join(root, os.path.dirname(path)),
                            exist_ok=True)
                open(os.path.join(root, path), "w").close()
            with open(os.path.join(root, "SourceFiles/CMakeLists.txt"),
                      "w") as f:
                f.write('set(TAVRIO_FLOOR_FILES)\n'
                        'set(TAVRIO_FLOOR_FOLDERS %s)\n' % table)
            code, out = run(root)
            if refused != (code == 1 and "belongs in library" in out):
                failures.append(f"library table {table}: {out!r}")
    # Without --ignore-known, a listed climb that no longer climbs fails.
    with tempfile.TemporaryDirectory() as root:
        result = subprocess.run([sys.executable, SCRIPT, "--root", root],
                                capture_output=True, text=True)
        if result.returncode != 1 or "no longer climbs" not in result.stdout:
            failures.append(f"stale list not reported: {result.stdout!r}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) + 5} cases, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
