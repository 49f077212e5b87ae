#include "base/flags.h"

#include <gtest/gtest.h>

namespace Sample {

enum class State {
	Over = 0x01,
	Down = 0x02,
	Disabled = 0x04,
};
inline constexpr bool is_flag_type(State) { return true; }

enum class Plain {
	A = 1,
};

} // namespace Sample

using State = Sample::State;
using States = base::flags<State>;

static_assert(base::is_flag_type_v<State>);
static_assert(!base::is_flag_type_v<Sample::Plain>);
static_assert((State::Over | State::Down).value() == 3);
static_assert(sizeof(States) == sizeof(State));

TEST(Flags, CombineTestAndClear) {
	auto state = States();
	EXPECT_TRUE(state.empty());
	EXPECT_FALSE(state);

	state |= State::Over;
	state |= State::Disabled;
	EXPECT_EQ(state.value(), 0x05);
	EXPECT_TRUE(state & State::Over);
	EXPECT_FALSE(state & State::Down);

	state &= ~States(State::Over);
	EXPECT_EQ(state, States(State::Disabled));
	EXPECT_EQ(state ^ State::Disabled, States());

	const auto both = State::Over | State::Down;
	EXPECT_TRUE(both & State::Down);
	EXPECT_EQ(States::from_raw(3), both);
	EXPECT_NE(both, States(State::Over));
	EXPECT_EQ((~State::Over & both), States(State::Down));
}
