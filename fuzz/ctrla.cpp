// ctrla.cpp - fuzzes the reader of CtrlA codes (see bbscodes.h).
#include "bbscodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz_bbs_codes(BbsCodes::CtrlA, "ctrla", data, size);
}
