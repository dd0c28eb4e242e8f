// Ends one expansion of a row file in frame/rows.h (no include guard: included after each).

#undef MEMBER
#undef PORT
#undef GLOBAL
#undef EXTERNAL
#undef REF
#undef ARRAY
#undef ARRAY2
#undef HIDDEN
#undef DEFER
#undef REGISTER
