#pragma once
// The exported symbols of one model or structure type, found by the host by name:
//   <TYPE>Factory         a new instance, built with registration and no owner, holding one
//                         reference; null (and nothing constructed) when the heap is empty
//   <TYPE>PropertyInfo    the address of a pointer-sized field, zero at load, that belongs to
//                         the host: the library never reads or writes it
//   _Compatibility<TYPE>  the interface version record {6, 0}
//   _JacData<TYPE>        a constant block for the host, never read by the library itself

#include "eqxcore/export.h"
#include "eqxcore/model.h"

#define VESSMOD_EXPORT_TYPE(TYPE, CLASS)                                    \
    EQX_EXPORT_C ZQ_Container* TYPE##Factory() {                            \
        CLASS* instance = new CLASS(true, nullptr);                         \
        if (instance) instance->AddRef();                                   \
        return instance;                                                    \
    }                                                                       \
    namespace {                                                             \
    void* TYPE##_propertyInfo = nullptr;                                    \
    }                                                                       \
    EQX_EXPORT_C void* TYPE##PropertyInfo() { return &TYPE##_propertyInfo; } \
    EQX_EXPORT_C const int _Compatibility##TYPE[2] = {6, 0};                \
    EQX_EXPORT_C const char _JacData##TYPE[] = "JACDATA " #TYPE;
