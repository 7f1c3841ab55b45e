// pcb.cpp - fuzzes the reader of PCBoard codes (see bbscodes.h).
#include "bbscodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz_bbs_codes(BbsCodes::PCBoard, "pcb", data, size);
}
