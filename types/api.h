#pragma once
// Symbol visibility of the model library's own classes. Everything is hidden by default;
// classes that tests, the host or other libraries reach by name carry VESSMOD_API.

#ifndef VESSMOD_API
#  if defined(_WIN32)
#    if defined(vessmod_EXPORTS)
#      define VESSMOD_API __declspec(dllexport)
#    else
#      define VESSMOD_API __declspec(dllimport)
#    endif
#  else
#    define VESSMOD_API __attribute__((visibility("default")))
#  endif
#endif
