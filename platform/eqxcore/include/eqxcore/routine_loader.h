#pragma once
// Routine libraries, loaded by name. A library name matches ignoring case and maps to a
// lower-case file (librigorix.so, rigorix.dll) searched in EQX_ROUTINE_PATH, then in the
// host executable's folder. A test registry of fake routines is consulted first.

#include <string>

#include "eqxcore/export.h"
#include "eqxcore/procedure.h"

namespace eqx::routines {

using RawFunction = void (*)();

// Resolves (library, routine). Returns 0 and a record that lives as long as the process,
// ZQ_ProcedureType::kLibraryMissing (no folder holds the file), kLibraryUnloadable (the first
// folder that holds it holds a file that is not a regular, complete library, or that the
// loader refused: lastError() gives the loader's reason) or kRoutineMissing. Failures are not
// remembered, so a library or fake that appears later is found.
EQX_API int resolve(const char* library, const char* routine, DLLFunction** out);

// Fakes: (library, routine) -> function, library matched ignoring case. A null function
// resolves successfully to a null address.
EQX_API void installFake(const char* library, const char* routine, RawFunction f);
EQX_API void removeFake(const char* library, const char* routine);
EQX_API void clearFakes();

template <class F>
void installFake(const char* library, const char* routine, F* f) {
    installFake(library, routine, reinterpret_cast<RawFunction>(f));
}

// The file name of a library on this platform ("Thermix" -> "libthermix.so").
EQX_API std::string libraryFileName(const char* library);
// Why the last resolution failed ("" after a success).
EQX_API std::string lastError();

// What a routine library says about a failure it is about to flag ("unknown component X"), so
// that the framework's report of the failure can name the cause. Cleared before each
// evaluation request.
EQX_API void reportFailureCause(const std::string& cause);
EQX_API std::string failureCause();
EQX_API void clearFailureCause();

}  // namespace eqx::routines
