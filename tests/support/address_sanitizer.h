#pragma once

// gcc names the address sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIO_TEST_ASAN
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIO_TEST_ASAN
#endif
#endif
