#!/usr/bin/env python3
"""Runs tools/check-layers over small trees on the real floor table: one
include per case."""

import os
import shutil
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]
TABLE = os.path.join(os.path.dirname(os.path.abspath(SCRIPT)), "..",
                     "cmake", "floors.txt")
# The style modules as lib_ui/CMakeLists.txt names them: by name, not by
# the file's stem.
STYLE_MODULES = """tavrio_add_styles(TARGET tavrio_ui
    MODULES
        widgets=${CMAKE_CURRENT_SOURCE_DIR}/ui/widgets/widgets.style
        Graphics=${CMAKE_SOURCE_DIR}/SourceFiles/Graphics/items/graphics.style
        RightBar=${CMAKE_SOURCE_DIR}/SourceFiles/RightBar/right_bar.style
    START_ORDER Graphics RightBar widgets)
"""

# (including file, include text, refused)
CASES = [
    ("SourceFiles/Graphics/widgets/view.cpp", "Data/data_label.h", False),
    ("SourceFiles/Net/net_client.cpp", "Data/data_label.h", False),
    ("SourceFiles/Data/data_label.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/Data/data_label.cpp", "application/application.h", True),
    ("SourceFiles/Data/data_label.cpp", "core/core_settings.h", False),
    ("SourceFiles/Dialog/tip_box.cpp", "Printer/usb_printer.h", False),
    ("SourceFiles/Printer/usb_printer.cpp", "Dialog/tip_box.h", True),
    # The items and the printer are siblings on the foundation; the editor
    # stands on both.
    ("SourceFiles/Printer/printer_raster.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/Printer/printer_raster.cpp", "Graphics/items/item_text.h", True),
    ("SourceFiles/Graphics/items/item_text.cpp", "Printer/usb_printer.h", True),
    ("SourceFiles/Graphics/widgets/view.cpp", "Printer/usb_printer.h", False),
    ("SourceFiles/Workspace/editor_host.cpp", "Printer/usb_printer.h", False),
    # Inside the interface: the panels and bars, then the dialogs, then the
    # window.
    ("SourceFiles/Dialog/tip_box.cpp", "MainWindow/main_widget.h", True),
    ("SourceFiles/Dialog/tip_box.cpp", "window/window_controller.h", True),
    ("SourceFiles/MainWindow/main_widget.cpp", "Dialog/tip_box.h", False),
    ("SourceFiles/Dialog/tip_box.cpp", "RightBar/right_bar.h", False),
    ("SourceFiles/RightBar/right_bar.cpp", "Dialog/tip_box.h", True),
    ("SourceFiles/ToolBar/tool_bar.cpp", "MainWindow/main_widget.h", True),
    ("SourceFiles/MainWindow/main_widget.cpp", "RightBar/right_bar.h", False),
    ("SourceFiles/RightBar/right_bar.cpp", "Graphics/widgets/view.h", False),
    ("SourceFiles/Graphics/widgets/view.cpp", "RightBar/right_bar.h", True),
    ("SourceFiles/Graphics/items/item_text.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/Graphics/widgets/view.cpp", "Graphics/items/item_text.h", False),
    ("SourceFiles/ui/widgets/label.cpp", "lang/lang_keys.h", False),
    ("SourceFiles/lang/lang_keys.cpp", "ui/widgets/label.h", True),
    ("SourceFiles/ui/widgets/label.cpp", "Data/data_label.h", True),
    ("SourceFiles/application/application.cpp", "MainWindow/main_widget.h", False),
    # The program's entry stands on the application, by its folder.
    ("SourceFiles/program/main.cpp", "application/application.h", False),
    ("SourceFiles/application/application.cpp", "program/entry.h", True),
    # The widget library, its platform helpers included, stays below the
    # items; the menu bar that reads the canvas is a window part.
    ("SourceFiles/ui/platform/rp_window.cpp", "Graphics/widgets/view.h", True),
    ("SourceFiles/MainWindow/menu_bar.cpp", "Graphics/widgets/view.h", False),
    ("SourceFiles/ui/widgets/tooltip.cpp", "Graphics/items/item_editor_context.h", True),
    ("SourceFiles/LeftBar/general_left_bar.cpp", "Dialog/tip_box.h", True),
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
    ("SourceFiles/Dialog/tip_box.cpp", "styles/style_RightBar.h", False),
    ("SourceFiles/Graphics/items/item_text.cpp", "styles/style_RightBar.h", True),
    # A style header of no module is refused, not let through unchecked.
    ("SourceFiles/Dialog/tip_box.cpp", "styles/style_right_bar.h", True),
    ("SourceFiles/ui/widgets/label.cpp", "lang_auto.h", False),
    ("lib_ui/ui/style/style_core.cpp", "lang_auto.h", True),
    # Headers from outside the tree are not the check's business.
    ("lib_base/base/timer.cpp", "QtCore/QTimer", False),
]

TREE = sorted({
    "SourceFiles/Data/data_label.h", "SourceFiles/Graphics/widgets/view.h",
    "SourceFiles/application/application.h", "SourceFiles/core/core_settings.h",
    "SourceFiles/Printer/usb_printer.h", "SourceFiles/Dialog/tip_box.h",
    "SourceFiles/Graphics/items/item_text.h", "SourceFiles/lang/lang_keys.h",
    "SourceFiles/ui/widgets/label.h",
    "SourceFiles/MainWindow/main_widget.h", "lib_rpl/rpl/producer.h",
    "lib_base/base/timer.h", "SourceFiles/Graphics/items/graphics.style",
    "lib_ui/ui/widgets/widgets.style",
    "SourceFiles/Graphics/items/item_editor_context.h",
    "SourceFiles/LeftBar/general_left_bar.h",
    "SourceFiles/RightBar/right_bar.h", "SourceFiles/RightBar/right_bar.style",
    "SourceFiles/window/window_controller.h", "SourceFiles/program/entry.h",
})


def make_tree(root, files):
    os.makedirs(os.path.join(root, "cmake"))
    shutil.copy(TABLE, os.path.join(root, "cmake", "floors.txt"))
    os.makedirs(os.path.join(root, "lib_ui"))
    with open(os.path.join(root, "lib_ui", "CMakeLists.txt"), "w") as f:
        f.write(STYLE_MODULES)
    for path in files:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        open(full, "a").close()


def run(root):
    result = subprocess.run(
        [sys.executable, SCRIPT, "--root", root],
        capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    failures = []
    for including, name, refused in CASES:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, TREE + [including])
            with open(os.path.join(root, including), "w") as f:
                f.write('#include <vector>\n\n#include "%s"\n' % name)
            code, out = run(root)
            line = f"{including}:3 includes "
            if refused and (code != 1 or line not in out):
                failures.append(f"{including} -> {name}: not refused: {out}")
            elif not refused and (code != 0 or line in out):
                failures.append(f"{including} -> {name}: refused: {out}")
    # The message names both floors.
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, ("SourceFiles/Graphics/widgets/view.h",
                         "SourceFiles/Data/data_label.cpp"))
        with open(os.path.join(root, "SourceFiles/Data/data_label.cpp"),
                  "w") as f:
            f.write('#include "Graphics/widgets/view.h"\n')
        code, out = run(root)
        expected = ("SourceFiles/Data/data_label.cpp:1 includes "
                    "SourceFiles/Graphics/widgets/view.h (floor foundation "
                    "may not include floor editor)")
        if code != 1 or expected not in out:
            failures.append(f"message: {out!r}")
    # A source in a folder with no floor, and a table that names a floor
    # it does not define, fail.
    broken_tables = (
        ("floor base - \nfloor rpl - basse\n", "not a floor listed above"),
        ("floor base - \npath lib_base/ bsae\n", "bsae is not a floor"),
        ("floor base - \nroom lib_base/ base\n", "not a floor or a path"),
    )
    # A file beside the folders has none either: no path names one file.
    for stray in ("SourceFiles/Attic/old.cpp", "SourceFiles/main.cpp"):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, (stray,))
            code, out = run(root)
            if code != 1 or f"{stray}: no floor" not in out:
                failures.append(f"file with no floor: {out!r}")
    for table, message in broken_tables:
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, ())
            with open(os.path.join(root, "cmake", "floors.txt"), "w") as f:
                f.write(table)
            code, out = run(root)
            if code != 1 or message not in out:
                failures.append(f"table {table!r}: {out!r}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) + len(broken_tables) + 3} cases, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
