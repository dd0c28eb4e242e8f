#pragma once

// Symbol visibility for the framework and for model libraries built on it.
#if defined(_WIN32)
#  if defined(EQXCORE_BUILD)
#    define EQX_API __declspec(dllexport)
#  else
#    define EQX_API __declspec(dllimport)
#  endif
#  define EQX_EXPORT_C extern "C" __declspec(dllexport)
#else
#  define EQX_API __attribute__((visibility("default")))
#  define EQX_EXPORT_C extern "C" __attribute__((visibility("default")))
#endif
