#pragma once
// An option type for test models: a string parameter with its default and its valid list
// (items each closed by a double quote), and a type name of its own.

#include "eqxcore/model.h"

template <const char* TypeNameText, const char* DefaultText, const char* ValidText>
class TestOption : public ZQ_STRINGPARAMETER {
public:
    explicit TestOption(bool initialise) : ZQ_STRINGPARAMETER(false) {
        if (initialise) InitializeSystemAttributes();
    }
    ZQ_Value* ZQ_DefaultVALUE() const override {
        static ZQ_Value v(DefaultText, 0u);
        return &v;
    }
    ZQ_Value* ZQ_DefaultVALID() const override {
        static ZQ_Value v{ZQ_StrSetValue(ValidText), 0u};
        return &v;
    }
    const char* TypeName() const override { return TypeNameText; }
};
