// Marks what the stand-in libraries export: the host API functions under
// their C names (STANDIN_API), and the host's own state and services that
// libufun shares with libugopenint and the host program (STANDIN_SHARED).
#pragma once

#if defined(_WIN32)
#define STANDIN_API extern "C" __declspec(dllexport)
#if defined(STANDIN_BUILDING_UFUN)
#define STANDIN_SHARED __declspec(dllexport)
#else
#define STANDIN_SHARED __declspec(dllimport)
#endif
#else
#define STANDIN_API extern "C" __attribute__((visibility("default")))
#define STANDIN_SHARED __attribute__((visibility("default")))
#endif
