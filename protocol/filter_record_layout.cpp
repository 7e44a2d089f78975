// Every field of FilterRecord at the offset the protocol publishes, for the
// pointer size of the toolchain compiling this file. A wrong type or a lost
// packing pragma in pi_filter.h stops the build here.
#include <cstddef>

#include "pi_filter.h"

#define LAYOUT_FIELD(field, offset32, offset64)                                        \
    static_assert(offsetof(ps::FilterRecord, field) ==                                 \
                      (sizeof(void*) == 4 ? (offset32) : (offset64)),                  \
                  "FilterRecord::" #field " is not at its published offset");
#define LAYOUT_SIZE(size32, size64)                                                    \
    static_assert(sizeof(ps::FilterRecord) == (sizeof(void*) == 4 ? (size32) : (size64)), \
                  "FilterRecord has not its published size");

#include "filter_record_layout.inc"
