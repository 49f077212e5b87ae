#pragma once

// The program version: the text goes into crash reports, the number into
// the first line of every main log.
constexpr auto AppVersion = 1009000;
constexpr auto AppVersionStr = "1.9.0";
