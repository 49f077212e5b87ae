/*
 * Measures what it costs to deliver a value through rpl streams and variables, and to add and end
 * a subscription. The two fire benchmarks attach as many consumers as their argument says before
 * timing starts, then time only the fires. The last benchmark subscribes inside the timed loop
 * instead.
 */
#include "rpl/event_stream.h"
#include "rpl/variable.h"
#include "rpl/with_next.h"

#include <benchmark/benchmark.h>

#include <QtCore/QString>

namespace {

void FireInt(benchmark::State &state) {
	auto stream = rpl::event_stream<int>();
	auto alive = rpl::lifetime();
	auto sum = 0;
	for (auto i = 0; i != state.range(0); ++i) {
		stream.events() | rpl::with_next([&](int value) {
			sum += value;
		}, alive);
	}
	auto value = 0;
	for (auto _ : state) {
		stream.fire(++value);
		benchmark::DoNotOptimize(sum);
	}
	// Items are deliveries, not fires: 100 consumers give 100 items an iteration, and Arg(0)
	// reports none.
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Zero consumers: the stream never got a record, so the fire is one null
// check.
BENCHMARK(FireInt)->Arg(0)->Arg(1)->Arg(100);

// A shared, non-trivial value: copies for all but the last consumer.
void FireString(benchmark::State &state) {
	auto stream = rpl::event_stream<QString>();
	auto alive = rpl::lifetime();
	auto length = 0;
	for (auto i = 0; i != state.range(0); ++i) {
		stream.events() | rpl::with_next([&](const QString &value) {
			length += value.size();
		}, alive);
	}
	const auto text = QString("label");
	for (auto _ : state) {
		stream.fire_copy(text);
		benchmark::DoNotOptimize(length);
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FireString)->Arg(0)->Arg(1)->Arg(100);

void VariableAssign(benchmark::State &state) {
	auto variable = rpl::variable<int>(0);
	auto alive = rpl::lifetime();
	auto sum = 0;
	variable.changes() | rpl::with_next([&](int value) {
		sum += value;
	}, alive);
	auto value = 0;
	for (auto _ : state) {
		// Each assigned value differs from the held one, 1 after the initial 0, then 2, so no
		// assignment is a repeat.
		variable = ++value;
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(VariableAssign);

void SubscribeAndEnd(benchmark::State &state) {
	auto stream = rpl::event_stream<int>();
	for (auto _ : state) {
		// Lives for one iteration, so the unsubscribing is timed too and consumers don't pile up
		// on the stream.
		auto alive = rpl::lifetime();
		stream.events() | rpl::with_next([](int) {}, alive);
	}
}
BENCHMARK(SubscribeAndEnd);

} // namespace
