// Marks the plug-in's entry points: the only symbols the library exports,
// under their plain C names.
#pragma once

#if defined(_WIN32)
#define KALVOR_EXPORT extern "C" __declspec(dllexport)
#else
#define KALVOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif
