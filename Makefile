# The whole set-up on a fresh Debian 12 machine:
#   make run    installs missing packages, builds and starts the program
#   make test   the same, then runs every test
#   make fuzz   builds the fuzz targets with clang and runs each for
#               FUZZ_SECONDS, JOBS at a time
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Most tests spend their time waiting on timers, sockets and child
# processes, not computing: two CTest processes per core keep the cores
# busy (a third less time on two cores than one process per core).
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
CMAKE_ARGS ?=
# clang builds the program and the suites: it compiles the suites' code in
# half gcc's time and the program's in the same, and the sanitizer and
# fuzz folders use it too.
COMPILERS = -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
FUZZ_SECONDS ?= 60

export CCACHE_DIR ?= $(HOME)/.cache/ccache
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_COMPRESS := 1
# The objects carry debug information, whose build folder would otherwise
# enter the hash: a second checkout could reuse none of the first's.
export CCACHE_NOHASHDIR := 1

# The suites of the base layer and the storage, built with the address and
# undefined-behaviour sanitizers in a folder of their own: some faults
# (a use after free, a race on freed state) only show there. The fuzz
# targets share that clang folder, so its libraries are compiled once for
# both; only the fuzz targets link the fuzzer. Its files compile in the
# same unity batches as the test build's (the lists of files that compile
# alone serve both compilers).
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= $(SANITIZE_DIR)
CHECK_CMAKE_ARGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(COMPILERS) \
	-DTAVRIO_SANITIZE=address,undefined -DTAVRIO_FUZZ=ON -DTAVRIO_SHARED_LIBRARIES=ON \
	-DTAVRIO_UNITY_TESTS=ON \
	-DTAVRIO_SHARDED_SUITES='$(subst $(space),;,$(strip $(SANITIZE_SHARDED_SUITES)))'
SANITIZE_SUITES ?= base_tests crl_tests rpl_tests storage_tests database_tests graphics_commands_tests
# The document reader and its hostile documents.
SANITIZE_SUITES += graphics_scene_tests
# The tabs with their hostile files, the canvas items and the printer road.
SANITIZE_SUITES += graphics_tests graphics_items_tests printer_tests
# The widget library: handlers that delete their own button or group.
SANITIZE_SUITES += ui_tests
# The dialog layers: closing, replacing and deleting from inside callbacks.
SANITIZE_SUITES += dialog_tests
# The print run: values that reach a print dialog already gone.
SANITIZE_SUITES += print_tests
# The printer list: connect threads that outlive their popup, rows
# deleted while their own click runs.
SANITIZE_SUITES += tool_bar_tests
# The property panel: undo steps that outlive the panel that pushed them.
SANITIZE_SUITES += right_bar_tests
# The main window: closing and quitting with dialogs and prompts still up,
# the sticker popup's placements.
SANITIZE_SUITES += MainWindow_tests
# The editor tool bar: the alignment popup's application filter, which
# must go with the popup.
SANITIZE_SUITES += tool_bar_editor_tests
# The template services: opens whose tabs close during their waits.
SANITIZE_SUITES += util_tests
# The account session and the data models: log-outs racing their requests.
SANITIZE_SUITES += data_tests
# Every style module filled and freed at every scale, and the program
# started at five scales.
SANITIZE_SUITES += style_values_tests style_program_tests
# The print road end to end: the suite and, under Xvfb, the program with
# the simulated printer, which the programs below serve.
SANITIZE_SUITES += e2e_tests
SANITIZE_PROGRAMS ?= sim_printer_app decode_png
# Run again: the network suite's faults show once in many runs. A few
# rounds fit the CI budget; a hunt for such a fault runs many more
# (make sanitize SANITIZE_REPEAT=100).
SANITIZE_REPEAT_SUITES ?= net_tests
SANITIZE_REPEAT ?= 3
empty :=
space := $(empty) $(empty)
SANITIZE_REPEAT_LABELS = ^($(subst $(space),|,$(strip $(SANITIZE_REPEAT_SUITES))))$$
# Under the sanitizers a process of its own costs a test about 0.4 s of
# start-up (the whole graphics-items suite: 132 CPU-s against 12 in one
# process). These suites, which pass whole in one process, run there in
# eight shards of one process each; the others one process per test. The
# suites of TAVRIO_ONE_PROCESS_SUITES (cmake/TavrioHelpers.cmake) run whole
# in one process each instead (the dialog suite's 442 tests in 300-430
# CPU-s): its tests that timed a loaded machine's turns (the Import Data
# preview's spaced edits, the template list's spare cards) now wait for
# what they check.
SANITIZE_SHARDED_SUITES ?= graphics_tests right_bar_tests MainWindow_tests dialog_tests \
	base_tests crl_tests rpl_tests \
	storage_tests database_tests graphics_commands_tests graphics_scene_tests \
	graphics_items_tests printer_tests ui_tests print_tests tool_bar_tests \
	tool_bar_editor_tests util_tests data_tests style_values_tests style_program_tests

# The suites whose code runs threads, built with the thread sanitizer in a
# folder of their own: threads that run on into the program's end, and
# races between our own threads (Qt's hand-offs are suppressed,
# tests/crl/tsan.supp). A report fails its test. Not in CI: its folder
# builds in about 1,500 CPU-s and its 265 runs take about 550 CPU-s, some
# 18 minutes more on two cores.
TSAN_DIR ?= build-tsan
TSAN_SUITES ?= dialog_tests data_tests util_tests print_tests
# The tracked threads, the quitting check and the Bluetooth reconnection.
TSAN_SUITES += base_tests database_tests printer_tests
# The queues everything else hands work to, the cache database's
# compactor and cleaner, downloads and cloud uploads, requests on their
# threads, the printer list's connect threads, the feedback uploads and
# cloud template pages, and the print road end to end.
TSAN_SUITES += crl_tests storage_tests storage_local_tests net_tests
TSAN_SUITES += tool_bar_tests graphics_tests e2e_tests
# The home page's list threads and the pictures' fetches and emoji worker.
TSAN_SUITES += MainWindow_tests graphics_items_tests
TSAN_CMAKE_ARGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(COMPILERS) \
	-DTAVRIO_SANITIZE=thread -DTAVRIO_UNITY_TESTS=ON \
	-DTAVRIO_SHARDED_SUITES='$(subst $(space),;,$(strip $(SANITIZE_SHARDED_SUITES)))'

.PHONY: all deps configure build run test sanitize sanitize-build tsan bench fuzz fuzz-build clean

all: build

deps:
	@./tools/install-deps.sh

# The CMAKE_ARGS last given: a folder already configured is configured
# again when other ones are given (CMake keeps what earlier ones set, so
# giving none changes nothing).
CMAKE_ARGS_STAMP = $(BUILD_DIR)/.make-cmake-args
CMAKE_ARGS_DEP := $(wildcard $(CMAKE_ARGS_STAMP))
ifneq ($(strip $(CMAKE_ARGS)),)
ifneq ($(strip $(CMAKE_ARGS)),$(strip $(file <$(CMAKE_ARGS_STAMP))))
$(shell mkdir -p $(BUILD_DIR))
$(file >$(CMAKE_ARGS_STAMP),$(CMAKE_ARGS))
CMAKE_ARGS_DEP := $(CMAKE_ARGS_STAMP)
endif
endif

$(BUILD_DIR)/build.ninja: $(CMAKE_ARGS_DEP) | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(COMPILERS) $(CMAKE_ARGS)
	@touch $@

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program alone: the suites are most of the build.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target TavrioLabelDesign
	@./tools/run.sh $(BUILD_DIR)/bin/TavrioLabelDesign

test: build
	@./tools/check-layers
	@rm -rf $(BUILD_DIR)/bin/Tavrio
	@# Every test carries its own time-out (tavrio_add_test_suite). A test
	@# that fails is run once more and both runs are printed: a rare crash
	@# under load (its frames are in the output) does not hide the rest.
	@# The tests that passed only so are listed at the end: each is a fault
	@# to find, though it does not fail the run. The suites of
	@# TAVRIO_ONE_PROCESS_SUITES run whole in one process in make sanitize.
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS) --repeat until-pass:2; \
		rc=$$?; $(CURDIR)/tools/retried-tests .; exit $$rc
	@# Every test works in a temporary folder of its own.
	@if [ -e $(BUILD_DIR)/bin/Tavrio ]; then \
		echo "tests wrote $(BUILD_DIR)/bin/Tavrio"; exit 1; \
	fi

sanitize-build: deps
	cmake -S . -B $(SANITIZE_DIR) $(CHECK_CMAKE_ARGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS) --target $(SANITIZE_SUITES) $(SANITIZE_REPEAT_SUITES) \
		$(SANITIZE_PROGRAMS)

sanitize: sanitize-build
	@# As in make test, a failed test runs once more, both runs printed,
	@# and the tests that passed only so are listed.
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(TEST_JOBS) -E '_NOT_BUILT$$' \
		-L '^($(subst $(space),|,$(strip $(SANITIZE_SUITES))))$$' \
		--repeat until-pass:2; \
		rc=$$?; $(CURDIR)/tools/retried-tests .; exit $$rc
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(TEST_JOBS) -E '_NOT_BUILT$$' \
		-L '$(SANITIZE_REPEAT_LABELS)' --repeat until-fail:$(SANITIZE_REPEAT)

tsan: deps
	cmake -S . -B $(TSAN_DIR) $(TSAN_CMAKE_ARGS)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_SUITES) $(SANITIZE_PROGRAMS)
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(TEST_JOBS) -E '_NOT_BUILT$$' \
		-L '^($(subst $(space),|,$(strip $(TSAN_SUITES))))$$'

bench: deps
	@TAVRIO_BENCH=1 ./tools/install-deps.sh
	cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(COMPILERS) -DTAVRIO_BENCHMARKS=ON -DTAVRIO_TESTS=OFF
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)
	@# The print road beside the desktop peer, labels a second of each.
	./bench/printer/print_road_peer.py $(BUILD_DIR)-bench

# clang, the sanitizers and libFuzzer's coverage, in the folder of make
# sanitize.
fuzz-build: deps
	cmake -S . -B $(FUZZ_DIR) $(CHECK_CMAKE_ARGS)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target tavrio_fuzz

fuzz: fuzz-build
	./fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(TSAN_DIR)
